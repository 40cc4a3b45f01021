#pragma once

#include <cstddef>
#include <cstdint>

// Turns float samples into 16, 24 or 32-bit integers: full scale is
// 2^(bits-1), as libsndfile reads them back, values are rounded to the
// nearest integer and clipped, and non-finite samples become silence. With
// dither, triangular (TPDF) noise of +-1 step is added before rounding, so
// the rounding error no longer follows the signal: a white floor of 0.5 step
// rms. The noise sequence is the same for every file. Render thread.
class SampleQuantizer {
 public:
  SampleQuantizer(int bits, bool dither);

  // Each integer lands in the top bits of an int32, as libsndfile's int writer takes it.
  void Quantize(const float* samples, std::int32_t* integers, std::size_t count);

 private:
  // Uniform in [0, 1).
  double NextUniform();

  double scale;
  double highest;
  std::int64_t shiftFactor;
  bool dither;
  std::uint64_t state = 0x9E3779B97F4A7C15u;
};
