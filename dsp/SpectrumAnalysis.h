#pragma once

#include <complex>
#include <vector>

// Analysis of periodic test signals, for measurements and tests (allocates; not for the audio thread).
namespace Dsp {

// In-place discrete Fourier transform; the size must be a power of two.
void Fft(std::vector<std::complex<double>>& values);

// What a tone at bin `fundamentalBin` of a block of samples (a power of two long, holding a whole
// number of the tone's periods, so every component of the steady response falls on a bin) turned
// into. Harmonics are the bins of whole multiples of the tone below half the rate; everything else
// but DC, the Nyquist bin and the tone itself is an alias (or noise).
struct ToneSpectrum {
  double fundamentalDb = 0.0;  // the tone's peak amplitude in dB
  double worstAliasDb = 0.0;   // the strongest other component, relative to the tone (negative)
  int worstAliasBin = 0;
};
ToneSpectrum AnalyseTone(const std::vector<double>& block, int fundamentalBin);

// The bin nearest to hz in a block of size samples at rate, made odd so that its multiples fall on
// distinct bins.
int ToneBin(double hz, double rate, int size);

}  // namespace Dsp
