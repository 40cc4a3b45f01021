/*
 * Computes a radix-2 Fourier transform in place and reads a tone's spectrum from it: AnalyseTone
 * copies a real block into complex values, transforms it, and compares every non-harmonic bin
 * below Nyquist with the tone's bin.
 */
#include "dsp/SpectrumAnalysis.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace Dsp {

void Fft(std::vector<std::complex<double>>& values) {
  const std::size_t n = values.size();
  // Bit-reversal reorder: j counts with reversed bits (n = 8: i = 1, 3 give j = 4, 6), and
  // swapping only when i < j swaps each pair once.
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(values[i], values[j]);
  }
  for (std::size_t length = 2; length <= n; length <<= 1) {
    const double angle = -2.0 * std::numbers::pi / static_cast<double>(length);
    for (std::size_t start = 0; start < n; start += length) {
      for (std::size_t k = 0; k < length / 2; ++k) {
        const std::complex<double> twiddle = std::polar(1.0, angle * static_cast<double>(k));
        const std::complex<double> a = values[start + k];
        const std::complex<double> b = values[start + k + length / 2] * twiddle;
        values[start + k] = a + b;
        values[start + k + length / 2] = a - b;
      }
    }
  }
}

ToneSpectrum AnalyseTone(const std::vector<double>& block, int fundamentalBin) {
  const int n = static_cast<int>(block.size());
  std::vector<std::complex<double>> spectrum(block.begin(), block.end());
  Fft(spectrum);
  const auto db = [&](int bin) {
    // Single-sided amplitude 2|X|/n; the 1e-300 floor puts an empty bin at -6000 dB instead of
    // taking the log of zero.
    return 20.0 * std::log10(std::max(2.0 * std::abs(spectrum[static_cast<std::size_t>(bin)]) / n, 1e-300));
  };
  ToneSpectrum result;
  result.fundamentalDb = db(fundamentalBin);
  result.worstAliasDb = -std::numeric_limits<double>::infinity();
  for (int bin = 1; bin < n / 2; ++bin) {
    if (bin % fundamentalBin == 0) continue;  // the tone and its true harmonics
    const double relative = db(bin) - result.fundamentalDb;
    if (relative > result.worstAliasDb) {
      result.worstAliasDb = relative;
      result.worstAliasBin = bin;
    }
  }
  return result;
}

int ToneBin(double hz, double rate, int size) {
  // Rounds, then raises an even bin by one: 1 kHz at 48 kHz in 4096 samples is 85.3, giving 85,
  // and a frequency rounding to 0 gives 1.
  const int bin = std::max(1, static_cast<int>(std::lround(hz / rate * size)));
  return bin % 2 == 0 ? bin + 1 : bin;
}

}  // namespace Dsp
