#pragma once

#include <cmath>

// One-pole follower with separate coefficients for rising and falling input.
struct EnvelopeFollower {
  double value = 0.0;
  int sampleRate = 44100;
  double riseCoeff = 0.0;
  double fallCoeff = 0.0;

  double Step(double s) {
    const double c = s > value ? riseCoeff : fallCoeff;
    value = (1.0 - c) * s + c * value;
    return value;
  }

  // Coefficient that covers 99 % of a step in the given number of samples. Callers form the sample
  // count themselves (e.g. sr * 300 * 0.001) because its rounding is part of the result.
  static double NinetyNinePercentCoeff(double samples) { return std::pow(0.01, 1.0 / samples); }

  // Coefficient of a time constant of the given number of samples; 0 samples gives 0 (an instant jump).
  static double TimeConstantCoeff(double samples) { return std::exp(-1.0 / samples); }
};
