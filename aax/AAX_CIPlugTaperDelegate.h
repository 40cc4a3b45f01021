/*
 * Maps normalised positions to real values along a power curve and back. The object holds only the
 * range and shape, so a clone is a plain copy.
 */
#pragma once

#include <algorithm>
#include <cmath>

#include "aax/AAX_ITaperDelegate.h"

// The plug-in parameter's own curve: real = x^shape over the range.
template <typename T>
class AAX_CIPlugTaperDelegate final : public AAX_ITaperDelegate<T> {
 public:
  AAX_CIPlugTaperDelegate(T minimum, T maximum, T shape)
      : minimum(minimum), maximum(maximum), shape(shape) {}

  std::unique_ptr<AAX_ITaperDelegate<T>> Clone() const override {
    return std::make_unique<AAX_CIPlugTaperDelegate>(*this);
  }
  T GetMinimumValue() const override { return minimum; }
  T GetMaximumValue() const override { return maximum; }
  T ConstrainRealValue(T value) const override {
    if (value > maximum) return maximum;
    if (minimum > value) return minimum;
    return value;
  }
  T NormalizedToReal(double normalized) const override {
    // With shape 2 over 0 to 100, normalised 0.5 gives 0.25 * 100 = 25. NaN counts as 0, and
    // values outside 0 to 1 are pulled in first.
    normalized = std::isnan(normalized) ? 0.0 : std::clamp(normalized, 0.0, 1.0);
    return ConstrainRealValue(std::pow(normalized, shape) * (maximum - minimum) + minimum);
  }
  double RealToNormalized(T value) const override {
    // The inverse of NormalizedToReal: 25 over 0 to 100 with shape 2 gives position 0.25, and
    // sqrt(0.25) = 0.5.
    const double position = (ConstrainRealValue(value) - minimum) / (maximum - minimum);
    return std::clamp(std::pow(position, 1.0 / shape), 0.0, 1.0);
  }

 private:
  T minimum;
  T maximum;
  T shape;
};
