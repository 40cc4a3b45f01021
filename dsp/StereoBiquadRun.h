#pragma once

#include "dsp/BiquadCoefficients.h"
#include "dsp/DirectFormII.h"
#include "dsp/Double2.h"

namespace Dsp {

// A two-channel biquad taken into registers for a loop that runs several stages per frame: the
// coefficients copied into both lanes, the left history in lane 0 and the right in lane 1. The
// filter takes the histories back afterwards (FilterDesign::FinishRun).
struct StereoBiquadRun {
  struct Coefficients {
    Double2 a1, a2, b1, b2, b0;
  };

  Coefficients k;
  Double2 w1;
  Double2 w2;
  Double2 offset;

  static StereoBiquadRun From(const BiquadCoefficients& c, const DirectFormII& left, const DirectFormII& right) {
    StereoBiquadRun run;
    run.k.a1 = Double2{c.a1, c.a1};
    run.k.a2 = Double2{c.a2, c.a2};
    run.k.b1 = Double2{c.b1, c.b1};
    run.k.b2 = Double2{c.b2, c.b2};
    run.k.b0 = Double2{c.b0, c.b0};
    run.w1 = Double2{left.w1, right.w1};
    run.w2 = Double2{left.w2, right.w2};
    run.offset = Double2{left.offset, right.offset};
    return run;
  }

  DirectFormII Channel(int lane) const { return {w1[lane], w2[lane], offset[lane]}; }

  Double2 Step(Double2 x) { return DirectFormIIStep(k, w1, w2, offset, x); }
};

}  // namespace Dsp
