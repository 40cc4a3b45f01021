#pragma once

#include "dsp/FilterParams.h"

// Designs that sound the same at another sample rate. A design made for one rate and reused with its
// frequencies at another moves with the rate, and even the same frequencies designed afresh differ
// near the top of the band, where the bilinear transform squeezes the response towards Nyquist.
namespace Dsp {

// The frequency at toRate that the bilinear transform places where hz lies at fromRate: the same
// analogue frequency. Always below toRate / 2, so a design at a low rate stays stable.
double MatchedFrequency(double hz, double fromRate, double toRate);

// The lowest frequency the matching looks at; the top is the caller's.
inline constexpr double kLowestMatchedHz = 20.0;

// Parameters of design D at toRate whose magnitude in dB follows that of reference (reference[0] is
// its rate) on a logarithmic grid from kLowestMatchedHz to topHz: the frequency starts at
// MatchedFrequency and is fitted with the design's other parameters (Q, gain, slope or bandwidth) by a
// few Levenberg-Marquardt steps. At the reference's own rate the reference comes back as it is, bit
// for bit; without a usable grid (topHz too low for the rates) only the frequency is matched. A
// reference that does not design (NaN coefficients) keeps its shape parameters too. Any thread;
// allocates nothing; costs some tens of microseconds.
// D is one of Dsp::RBJ::Design::LowPass, HighPass, LowShelf, HighShelf, BandShelf.
template <class D>
FilterParams MatchRate(const FilterParams& reference, double toRate, double topHz);

// As MatchRate, for a design whose reference owes part of its shape to the bilinear transform's
// squeeze near the top of the band (a resonant low-pass close to Nyquist): a high shelf beside the
// design can take up what the design alone cannot follow at the new rate. The shelf is fitted
// together with the design when the design alone stays more than 0.02 dB off somewhere on the
// grid and the pair does better; otherwise shelfNeeded is false and design is MatchRate's.
struct MatchedWithShelf {
  FilterParams design{};
  FilterParams shelf{};  // a Dsp::RBJ::Design::HighShelf, when needed
  bool shelfNeeded = false;
};
template <class D>
MatchedWithShelf MatchRateWithShelf(const FilterParams& reference, double toRate, double topHz);

}  // namespace Dsp
