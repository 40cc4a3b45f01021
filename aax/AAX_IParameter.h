#pragma once

#include <cstdint>
#include <string>

#include "aax/interface/AAX_Types.h"

class AAX_VAutomationDelegate;

// One host parameter: identifier, name, taper, display texts and the value the
// host last applied. Values are atomics: the host's update may come from its
// automation thread while the audio thread reads them. Takes no lock.
class AAX_IParameter {
 public:
  virtual ~AAX_IParameter() = default;

  virtual const char* Identifier() const = 0;
  virtual const std::string& Name() const = 0;
  // The name cut to at most length characters (no shortened names are registered).
  virtual std::string NameOfLength(std::int32_t length) const = 0;
  virtual bool Automatable() const = 0;
  virtual std::uint32_t NumberOfSteps() const = 0;
  virtual void SetNumberOfSteps(std::uint32_t steps) = 0;
  virtual std::int32_t Type() const = 0;
  virtual void SetType(std::int32_t type) = 0;
  virtual std::int32_t Orientation() const = 0;

  // Joining a parameter list hands the parameter the host's automation, which
  // registers it; null leaves it unregistered.
  virtual void SetAutomationDelegate(AAX_VAutomationDelegate* automation) = 0;

  virtual double GetNormalizedValue() const = 0;
  virtual double GetNormalizedDefaultValue() const = 0;
  // The set request: touch, request, release to the host; stored locally without automation.
  virtual void SetNormalizedValue(double normalized) = 0;
  // The host's update: stores the value and posts it back to the host.
  virtual void UpdateNormalizedValue(double normalized) = 0;
  virtual void Touch() = 0;
  virtual void Release() = 0;

  // A negative limit means none. False when the display has no text for the value.
  virtual bool GetValueString(std::int32_t maxChars, std::string* text) const = 0;
  virtual bool GetStringFromNormalizedValue(double normalized, std::int32_t maxChars,
                                            std::string* text) const = 0;
  // False when the display rejects the text.
  virtual bool GetNormalizedValueFromString(const std::string& text, double* normalized) const = 0;

  virtual std::uint32_t GetStepValue() const = 0;
  virtual double GetNormalizedValueFromStep(std::uint32_t step) const = 0;
  // The real value read as a bool: any non-zero value is true.
  virtual bool GetValueAsBool() const = 0;
};
