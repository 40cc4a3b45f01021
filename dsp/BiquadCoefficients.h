#pragma once

namespace Dsp {

// Coefficients of one second-order section. a0 is kept as designed; the other five are divided by it,
// so the recursion runs with an implicit leading 1.
struct BiquadCoefficients {
  double a0 = 0.0;
  double a1 = 0.0;
  double a2 = 0.0;
  double b1 = 0.0;
  double b2 = 0.0;
  double b0 = 0.0;
};

}  // namespace Dsp
