#pragma once

#include <array>
#include <complex>

namespace Dsp {

// A half-band low-pass as two allpass branches of first-order sections in z⁻²:
//   H(z) = (A0(z²) + z⁻¹ A1(z²)) / 2,  each section (c + z⁻²) / (1 + c z⁻²).
// Its response is 1/2 (-3 dB) at a quarter of its rate, and what it passes below the passband edge
// it stops as far above the quarter; the ripple in the passband is about the square of that in the
// stopband, so it is flat for any practical purpose. Running the branches at half the rate makes
// it a factor-of-two upsampler (each branch gives one output) or downsampler (each branch takes
// one input). Being recursive it needs no look-ahead: its delay is its phase, about one and a half
// samples of the lower rate at low frequencies for six coefficients (GroupDelayAt).
struct HalfBandDesign {
  static constexpr int kMaxCoefficients = 8;

  int count = 0;
  // Ascending; the even-numbered ones make branch 0 (undelayed), the odd-numbered branch 1.
  std::array<double, kMaxCoefficients> coefficients{};

  // The elliptic design (the allpass decomposition of an odd-order elliptic low-pass, after
  // Valenzuela and Constantinides) with count coefficients, count even and 2..kMaxCoefficients,
  // and its passband edge at passbandEdge times its rate (0 < passbandEdge < 0.25).
  static HalfBandDesign Elliptic(int count, double passbandEdge);

  // Analysis: the response at a frequency given as a fraction of the filter's rate, and its group
  // delay there in samples of that rate.
  std::complex<double> ResponseAt(double normalizedFrequency) const;
  double GroupDelayAt(double normalizedFrequency) const;
};

}  // namespace Dsp
