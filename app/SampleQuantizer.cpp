/*
 * Turns float samples into integers by scaling each to 2^(bits-1) steps, optionally adding the
 * difference of two uniform draws as dither, then rounding to the nearest step and clamping. The
 * clamped step count is finally multiplied into the top bits of an int32. The dither state
 * advances on every dithered sample and is never reset.
 */
#include "app/SampleQuantizer.h"

#include <algorithm>
#include <cmath>

SampleQuantizer::SampleQuantizer(int bits, bool dither)
    : scale(std::ldexp(1.0, bits - 1)),
      highest(std::ldexp(1.0, bits - 1) - 1.0),
      shiftFactor(std::int64_t{1} << (32 - bits)),
      dither(dither) {}

double SampleQuantizer::NextUniform() {
  // splitmix64: fast, and every output bit is well mixed.
  std::uint64_t z = (state += 0x9E3779B97F4A7C15u);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  z ^= z >> 31;
  return static_cast<double>(z >> 11) * 0x1.0p-53;
}

void SampleQuantizer::Quantize(const float* samples, std::int32_t* integers, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    double value = std::isfinite(samples[i]) ? static_cast<double>(samples[i]) * scale : 0.0;
    if (dither) value += NextUniform() - NextUniform();
    const double rounded = std::clamp(std::nearbyint(value), -scale, highest);
    integers[i] = static_cast<std::int32_t>(static_cast<std::int64_t>(rounded) * shiftFactor);
  }
}
