#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <type_traits>
#include <sstream>
#include <string>

#include "aax/AAX_IDisplayDelegate.h"

// A number in fixed notation with Precision decimals. A limit cuts the text,
// and a cut that ends on the decimal point drops the point too.
template <typename T, int Precision = 2, int SpaceAfter = 0>
class AAX_CNumberDisplayDelegate final : public AAX_IDisplayDelegate<T> {
 public:
  std::unique_ptr<AAX_IDisplayDelegate<T>> Clone() const override {
    return std::make_unique<AAX_CNumberDisplayDelegate>(*this);
  }
  bool ValueToString(T value, std::int32_t maxChars, std::string* text) const override {
    ValueToString(value, text);
    if (maxChars >= 0 && text->size() > static_cast<std::size_t>(maxChars)) {
      text->resize(static_cast<std::size_t>(maxChars));
      if (!text->empty() && text->back() == '.') text->pop_back();
    }
    return true;
  }
  bool ValueToString(T value, std::string* text) const override {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", Precision, static_cast<double>(value));
    *text = buffer;
    if (SpaceAfter > 0) text->append(static_cast<std::size_t>(SpaceAfter), ' ');
    return true;
  }
  // Stream extraction: leading blanks skipped, reading stops at the first
  // character that is not part of the number.
  bool StringToValue(const std::string& text, T* value) const override {
    std::istringstream stream(text);
    double number = 0.0;
    if (!(stream >> number) || !std::isfinite(number)) {
      *value = T{};
      return false;
    }
    // A whole-number T takes the nearest value it can hold, never an undefined conversion.
    if constexpr (std::is_integral_v<T>) {
      number = std::clamp(number, static_cast<double>(std::numeric_limits<T>::lowest()),
                          static_cast<double>(std::numeric_limits<T>::max()));
    }
    *value = static_cast<T>(number);
    return true;
  }
};
