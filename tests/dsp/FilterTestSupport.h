/*
 * Two helpers for filter tests: a response level in decibels, and a noise signal that repeats for
 * the same seed.
 */
#pragma once

#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

#include "dsp/Filter.h"

namespace filter_test {

inline double MagnitudeDb(const Dsp::Filter& filter, double hz, double sampleRate) {
  // ResponseAt takes the frequency as a fraction of the sample rate, such as 1000 / 44100, about
  // 0.0227.
  return 20.0 * std::log10(std::abs(filter.ResponseAt(hz / sampleRate)));
}

// A reproducible test signal in -amplitude..+amplitude.
inline std::vector<double> Noise(int frames, double amplitude, std::uint32_t seed) {
  std::vector<double> out(frames);
  for (double& x : out) {
    // The seed wraps modulo 2^32 as unsigned. Its top 24 bits divided by 2^23 give 0 to just under
    // 2, so subtracting 1 centres the result on 0.
    seed = seed * 1664525u + 1013904223u;
    x = amplitude * (static_cast<double>(seed >> 8) / 8388608.0 - 1.0);
  }
  return out;
}

}  // namespace filter_test
