#pragma once

#include "dsp/BiquadCoefficients.h"

namespace Dsp {

// One Direct Form II step. T is a double, or a Double2 carrying two channels; C holds a1, a2, b0,
// b1, b2 of the same type. The operation order is fixed so that every reading gives the same bits.
template <class T, class C>
inline T DirectFormIIStep(const C& c, T& w1, T& w2, T& offset, T x) {
  offset = -offset;
  const T w = x - c.a1 * w1 - c.a2 * w2 + offset;
  const T y = (c.b1 * w1 + c.b0 * w) + c.b2 * w2;
  w2 = w1;
  w1 = w;
  return y;
}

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

  double Step(const BiquadCoefficients& c, double x) { return DirectFormIIStep(c, w1, w2, offset, x); }
};

}  // namespace Dsp
