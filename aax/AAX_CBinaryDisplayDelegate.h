/*
 * Turns a truth value into one of two fixed texts and back, for a parameter shown as off or on.
 * The object holds only the two texts, so a clone is a plain copy.
 */
#pragma once

#include <string>
#include <utility>

#include "aax/AAX_IDisplayDelegate.h"

// Two texts for off and on; no shortened texts, so the limit changes nothing.
template <typename T>
class AAX_CBinaryDisplayDelegate final : public AAX_IDisplayDelegate<T> {
 public:
  AAX_CBinaryDisplayDelegate(std::string falseText, std::string trueText)
      : falseText(std::move(falseText)), trueText(std::move(trueText)) {}

  std::unique_ptr<AAX_IDisplayDelegate<T>> Clone() const override {
    return std::make_unique<AAX_CBinaryDisplayDelegate>(*this);
  }
  bool ValueToString(T value, std::int32_t /*maxChars*/, std::string* text) const override {
    return ValueToString(value, text);
  }
  bool ValueToString(T value, std::string* text) const override {
    *text = value ? trueText : falseText;
    return true;
  }
  // Only an exact match counts. A text equal to neither writes false and returns false, and when
  // both texts are equal, trueText wins.
  bool StringToValue(const std::string& text, T* value) const override {
    if (text == trueText) {
      *value = true;
      return true;
    }
    *value = false;
    return text == falseText;
  }

 private:
  std::string falseText;
  std::string trueText;
};
