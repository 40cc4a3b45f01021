/*
 * Maps normalised positions evenly onto a range of T and back, computing in double. The object
 * holds only the two ends, so a clone is a plain copy.
 */
#pragma once

#include <algorithm>
#include <cmath>

#include "aax/AAX_ITaperDelegate.h"

// Evenly spread whole values; the arithmetic is done in double and truncated.
template <typename T, int RealPrecision = 0>
class AAX_CLinearTaperDelegate final : public AAX_ITaperDelegate<T> {
 public:
  AAX_CLinearTaperDelegate(T minimum, T maximum) : minimum(minimum), maximum(maximum) {}

  std::unique_ptr<AAX_ITaperDelegate<T>> Clone() const override {
    return std::make_unique<AAX_CLinearTaperDelegate>(*this);
  }
  T GetMinimumValue() const override { return minimum; }
  T GetMaximumValue() const override { return maximum; }
  T ConstrainRealValue(T value) const override {
    if (value > maximum) return maximum;
    if (value < minimum) return minimum;
    return value;
  }
  T NormalizedToReal(double normalized) const override {
    // Clamped before the conversion to T, which is undefined for values T cannot hold.
    normalized = std::isnan(normalized) ? 0.0 : std::clamp(normalized, 0.0, 1.0);
    // Over -10 to 10, normalised 0.33 gives 20 * 0.33 - 10 = -3.4, which an integer T truncates
    // toward zero to -3, not -4.
    const double real = (static_cast<double>(maximum) - static_cast<double>(minimum)) * normalized +
                        static_cast<double>(minimum);
    return ConstrainRealValue(static_cast<T>(real));
  }
  double RealToNormalized(T value) const override {
    // The subtraction is done in double so a range wider than T can hold, such as the full int
    // range, does not overflow. For example, 5 over 0 to 10 gives 0.5.
    return (static_cast<double>(ConstrainRealValue(value)) - static_cast<double>(minimum)) /
           (static_cast<double>(maximum) - static_cast<double>(minimum));
  }

 private:
  T minimum;
  T maximum;
};
