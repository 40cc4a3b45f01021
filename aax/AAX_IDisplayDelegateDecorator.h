/*
 * Holds a cloned inner delegate and forwards each conversion to it. Decorators override only the
 * operations they change and reach the inner delegate through Inner().
 */
#pragma once

#include "aax/AAX_IDisplayDelegate.h"

// Base of decorators: owns the inner delegate and forwards to it unless a
// decorator replaces an operation.
template <typename T>
class AAX_IDisplayDelegateDecorator : public AAX_IDisplayDelegate<T> {
 public:
  explicit AAX_IDisplayDelegateDecorator(const AAX_IDisplayDelegate<T>& inner) : inner(inner.Clone()) {}
  // Copying clones the inner delegate, so each copy, as made by a decorator's Clone, owns a
  // separate inner object.
  AAX_IDisplayDelegateDecorator(const AAX_IDisplayDelegateDecorator& other) : inner(other.inner->Clone()) {}
  AAX_IDisplayDelegateDecorator& operator=(const AAX_IDisplayDelegateDecorator&) = delete;

  bool ValueToString(T value, std::int32_t maxChars, std::string* text) const override {
    return inner->ValueToString(value, maxChars, text);
  }
  bool ValueToString(T value, std::string* text) const override { return inner->ValueToString(value, text); }
  bool StringToValue(const std::string& text, T* value) const override {
    return inner->StringToValue(text, value);
  }

 protected:
  const AAX_IDisplayDelegate<T>& Inner() const { return *inner; }

 private:
  std::unique_ptr<AAX_IDisplayDelegate<T>> inner;
};
