#pragma once

#include "dsp/BiquadCoefficients.h"
#include "dsp/DirectFormII.h"

namespace Dsp {

// A two-channel biquad's coefficients and histories taken into locals, so that a loop running several
// stages per frame keeps them out of memory that its sample stores might alias. The filter takes the
// histories back afterwards (FilterDesign::FinishRun); the arithmetic is the filter's own Step.
struct StereoBiquadRun {
  BiquadCoefficients k;
  DirectFormII left;
  DirectFormII right;

  void Step(double& l, double& r) {
    l = left.Step(k, l);
    r = right.Step(k, r);
  }
};

}  // namespace Dsp
