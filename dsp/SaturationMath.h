#pragma once

namespace Dsp {

// Which implementation of the saturation curves (erf and tanh) runs: the C library, one value at a
// time, which the tape model's output is defined by; or our vector kernels for a processor family
// (AVX-512 F/DQ/VL, AVX2 + FMA, or any processor), within 2 ulp of it. The C library and the
// baseline run everywhere; the others where the processor (and its operating system) supports them.
enum class MathPath { kExact, kBaseline, kAvx2, kAvx512 };

// erf and tanh over arrays, in place. The vector paths run both channels' runs through one call
// each; none allocates, locks or does I/O, so every path is fit for the audio thread.
struct SaturationMath {
  void (*erf)(double* values, int count);
  void (*tanh)(double* values, int count);

  // The implementation of a path; a path the processor cannot run gives the baseline.
  static const SaturationMath& For(MathPath path);
  static bool Supported(MathPath path);
  // The fastest vector path this processor runs.
  static MathPath Fastest();
  // What new tape models use: the exact path when the environment sets SPOOLEX_EXACT_MATH to a
  // value other than "0" or empty, else the fastest. Read once per process; any thread.
  static MathPath Default();
  // "exact", "baseline", "avx2", "avx512".
  static const char* Name(MathPath path);
};

}  // namespace Dsp
