#pragma once

#include <cstdint>
#include <memory>
#include <string>

// Turns a host parameter's real value into display text and back. The
// conversions answer false when they fail or reject the text.
template <typename T>
class AAX_IDisplayDelegate {
 public:
  virtual ~AAX_IDisplayDelegate() = default;
  virtual std::unique_ptr<AAX_IDisplayDelegate> Clone() const = 0;
  virtual bool ValueToString(T value, std::int32_t maxChars, std::string* text) const = 0;
  virtual bool ValueToString(T value, std::string* text) const = 0;
  virtual bool StringToValue(const std::string& text, T* value) const = 0;
};
