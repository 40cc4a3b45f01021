#pragma once

#include <complex>
#include <vector>

#include "dsp/BiquadCoefficients.h"

namespace Dsp {

struct PoleZeroPair {
  std::complex<double> poles[2];
  std::complex<double> zeros[2];
};

using PoleZeroList = std::vector<PoleZeroPair>;

// Response at a frequency given as a fraction of the sample rate; NaN + NaN·j when the denominator
// is zero or NaN.
std::complex<double> BiquadResponse(const BiquadCoefficients& c, double normalizedFrequency);

// Poles are the roots of z² + a1·z + a2, zeros those of b0·z² + b1·z + b2. Without a z² term in the
// numerator the section has one finite zero; the other is reported as infinity.
PoleZeroList BiquadPolesAndZeros(const BiquadCoefficients& c);

}  // namespace Dsp
