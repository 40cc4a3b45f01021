/*
 * Maps a truth value to the normalised ends 0.0 and 1.0 and back. It keeps no state, so a clone is
 * a plain copy.
 */
#pragma once

#include "aax/AAX_ITaperDelegate.h"

// On/off: any normalised value above zero is on.
template <typename T>
class AAX_CBinaryTaperDelegate final : public AAX_ITaperDelegate<T> {
 public:
  std::unique_ptr<AAX_ITaperDelegate<T>> Clone() const override {
    return std::make_unique<AAX_CBinaryTaperDelegate>(*this);
  }
  T GetMinimumValue() const override { return false; }
  T GetMaximumValue() const override { return true; }
  T ConstrainRealValue(T value) const override { return value; }
  // Even 0.0001 reads as on; zero, negatives and NaN read as off.
  T NormalizedToReal(double normalized) const override { return normalized > 0.0; }
  double RealToNormalized(T value) const override { return value ? 1.0 : 0.0; }
};
