#pragma once

#include "dsp/BiquadCoefficients.h"

namespace Dsp {

// One channel of Direct Form II history. The offset flips sign every sample and is added into the
// recursion, which keeps silent input from decaying into denormal numbers without a per-sample test.
struct DirectFormII {
  double w1 = 0.0;
  double w2 = 0.0;
  double offset = 1e-8;

  // Zeroes the history; the offset keeps its phase.
  void Reset() {
    w1 = 0.0;
    w2 = 0.0;
  }

  double Step(const BiquadCoefficients& c, double x) {
    offset = -offset;
    const double w = x - c.a1 * w1 - c.a2 * w2 + offset;
    const double y = (c.b1 * w1 + c.b0 * w) + c.b2 * w2;
    w2 = w1;
    w1 = w;
    return y;
  }
};

}  // namespace Dsp
