/*
 * Stores a parameter's real value in an atomic and converts it to and from the host's normalised
 * 0..1 scale through its own taper copy, and to and from text through its own display copy.
 * SetNormalizedValue without an automation delegate feeds UpdateNormalizedValue directly. With a
 * delegate, it sends touch, set and release posts to the host, and the value changes only when the
 * host calls UpdateNormalizedValue. That update stores the new real value and echoes the
 * normalised value back through PostCurrentValue. Step queries map the normalised value onto steps
 * - 1 equal intervals.
 */
#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>

#include "aax/AAX_IDisplayDelegate.h"
#include "aax/AAX_IParameter.h"
#include "aax/AAX_ITaperDelegate.h"
#include "aax/AAX_VAutomationDelegate.h"

// A host parameter holding a T (bool, int or double). Starts continuous with
// 128 steps at its default value, with its own copies of the two delegates.
template <typename T>
class AAX_CParameter final : public AAX_IParameter {
 public:
  AAX_CParameter(const char* identifier, const char* name, T defaultValue,
                 const AAX_ITaperDelegate<T>& taper, const AAX_IDisplayDelegate<T>& display,
                 bool automatable)
      : name(name ? name : ""),
        automatable(automatable),
        taper(taper.Clone()),
        display(display.Clone()),
        value(defaultValue),
        defaultValue(defaultValue) {
    // Longer identifiers are cut to 31 characters.
    const std::string_view given(identifier ? identifier : "");
    // copy writes no terminator; the zero-initialised array supplies it, and the cap of size minus
    // one keeps the last byte zero.
    given.copy(this->identifier, std::min(given.size(), sizeof this->identifier - 1));
  }

  const char* Identifier() const override { return identifier; }
  const std::string& Name() const override { return name; }
  std::string NameOfLength(std::int32_t length) const override {
    // A negative length gives an empty string; a length past the end returns the whole name.
    return name.substr(0, static_cast<std::size_t>(std::max(length, 0)));
  }
  bool Automatable() const override { return automatable; }
  std::uint32_t NumberOfSteps() const override { return steps; }
  void SetNumberOfSteps(std::uint32_t count) override { steps = count; }
  std::int32_t Type() const override { return type; }
  void SetType(std::int32_t kind) override { type = kind; }
  std::int32_t Orientation() const override { return 0; }

  // The old delegate is told to unregister before the new one registers, so a replaced delegate
  // does not keep the identifier.
  void SetAutomationDelegate(AAX_VAutomationDelegate* delegate) override {
    if (automation) automation->UnregisterParameter(identifier);
    automation = delegate;
    if (automation) automation->RegisterParameter(identifier);
  }

  double GetNormalizedValue() const override { return taper->RealToNormalized(value.load()); }
  double GetNormalizedDefaultValue() const override { return taper->RealToNormalized(defaultValue); }

  void SetNormalizedValue(double normalized) override {
    // The round trip through the taper snaps the request to a value T can hold; for an integer
    // taper, a normalised value between two integers becomes the normalised form of whichever
    // integer NormalizedToReal picks.
    const double request = taper->RealToNormalized(taper->NormalizedToReal(normalized));
    if (!automation) {
      // force lets the update below get past its equality check even when the real value is
      // unchanged.
      force.store(true);
      UpdateNormalizedValue(request);
      return;
    }
    // The value changes only when the host answers with its update.
    automation->PostTouchRequest(identifier);
    automation->PostSetValueRequest(identifier, request);
    automation->PostReleaseRequest(identifier);
  }

  void UpdateNormalizedValue(double normalized) override {
    const T real = taper->NormalizedToReal(normalized);
    // The comparison is in real units, so a second normalised input that maps to the same T posts
    // nothing, unless force is set.
    if (real == value.load() && !force.load()) return;
    value.store(real);
    // Echoes the normalised value as received, not one recomputed from real.
    if (automation) automation->PostCurrentValue(identifier, normalized);
    force.store(false);
  }

  void Touch() override {
    if (automation) automation->PostTouchRequest(identifier);
  }
  void Release() override {
    if (automation) automation->PostReleaseRequest(identifier);
  }

  bool GetValueString(std::int32_t maxChars, std::string* text) const override {
    return TextOf(value.load(), maxChars, text);
  }
  bool GetStringFromNormalizedValue(double normalized, std::int32_t maxChars,
                                    std::string* text) const override {
    return TextOf(taper->NormalizedToReal(normalized), maxChars, text);
  }
  bool GetNormalizedValueFromString(const std::string& text, double* normalized) const override {
    T real{};
    if (!display->StringToValue(text, &real)) return false;
    *normalized = taper->RealToNormalized(real);
    return true;
  }

  std::uint32_t GetStepValue() const override {
    // Fewer than two steps leaves no interval to divide, and steps - 1 would be zero or wrap.
    if (steps < 2) return 0;
    const double last = static_cast<double>(steps - 1);
    // Rounds half up: with 128 steps last is 127, so 0.5 gives 63.5 + 0.5 = 64, while 0.3 gives
    // 38.1 + 0.5 = 38.6, truncated to 38.
    const double step = std::trunc(GetNormalizedValue() * last + 0.5);
    return static_cast<std::uint32_t>(std::clamp(step, 0.0, last));
  }
  double GetNormalizedValueFromStep(std::uint32_t step) const override {
    // Inverse of GetStepValue: step 64 of 128 gives 64 / 127, about 0.504; steps past the last
    // clamp to 1.
    if (steps < 2) return 0.0;
    return std::clamp(static_cast<double>(step) / static_cast<double>(steps - 1), 0.0, 1.0);
  }
  bool GetValueAsBool() const override { return value.load() != T{}; }

  T Value() const { return value.load(); }

 private:
  // A negative limit picks the unlimited overload; zero still goes through the limited one.
  bool TextOf(T real, std::int32_t maxChars, std::string* text) const {
    return maxChars < 0 ? display->ValueToString(real, text)
                        : display->ValueToString(real, maxChars, text);
  }

  char identifier[32] = {};
  std::string name;
  bool automatable;
  std::uint32_t steps = 128;
  std::int32_t type = kAAX_ParameterTypeContinuous;
  std::unique_ptr<AAX_ITaperDelegate<T>> taper;
  std::unique_ptr<AAX_IDisplayDelegate<T>> display;
  AAX_VAutomationDelegate* automation = nullptr;
  // Set only by SetNormalizedValue without automation, and cleared by the next update that gets
  // past the equality check.
  std::atomic<bool> force{false};
  std::atomic<T> value;
  T defaultValue;
};
