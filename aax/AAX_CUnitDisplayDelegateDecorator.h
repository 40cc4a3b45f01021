#pragma once

#include <string>
#include <utility>

#include "aax/AAX_IDisplayDelegateDecorator.h"

// Appends a unit directly to the inner text and strips it again from typed text.
template <typename T>
class AAX_CUnitDisplayDelegateDecorator final : public AAX_IDisplayDelegateDecorator<T> {
 public:
  AAX_CUnitDisplayDelegateDecorator(const AAX_IDisplayDelegate<T>& inner, std::string unit)
      : AAX_IDisplayDelegateDecorator<T>(inner), unit(std::move(unit)) {}

  std::unique_ptr<AAX_IDisplayDelegate<T>> Clone() const override {
    return std::make_unique<AAX_CUnitDisplayDelegateDecorator>(*this);
  }
  bool ValueToString(T value, std::string* text) const override {
    const bool ok = this->Inner().ValueToString(value, text);
    text->append(unit);
    return ok;
  }
  // The unit only goes in when the limited text leaves room for all of it.
  bool ValueToString(T value, std::int32_t maxChars, std::string* text) const override {
    const bool ok = this->Inner().ValueToString(value, maxChars, text);
    if (static_cast<long long>(text->size()) + static_cast<long long>(unit.size()) <= maxChars) {
      text->append(unit);
    }
    return ok;
  }
  bool StringToValue(const std::string& text, T* value) const override {
    if (text.size() > unit.size() && text.ends_with(unit)) {
      return this->Inner().StringToValue(text.substr(0, text.size() - unit.size()), value);
    }
    return this->Inner().StringToValue(text, value);
  }

 private:
  std::string unit;
};
