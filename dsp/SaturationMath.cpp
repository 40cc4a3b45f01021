/*
 * Chooses among in-place erf and tanh routines over arrays of doubles: per-element library calls,
 * a baseline vector routine, or AVX2 and AVX-512 routines on x86-64. Supported tests CPU features
 * at run time, For maps a path to its pair with baseline as fallback, and Default picks once
 * between exact and the fastest supported path.
 */
#include "dsp/SaturationMath.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "dsp/VectorMathTargets.h"

namespace Dsp {
namespace {

void ExactErf(double* values, int count) {
  for (int i = 0; i < count; ++i) values[i] = std::erf(values[i]);
}

void ExactTanh(double* values, int count) {
  for (int i = 0; i < count; ++i) values[i] = std::tanh(values[i]);
}

constexpr SaturationMath kExact{ExactErf, ExactTanh};
constexpr SaturationMath kBaseline{VectorMathTargets::ErfBaseline, VectorMathTargets::TanhBaseline};
#if defined(__x86_64__)
constexpr SaturationMath kAvx2{VectorMathTargets::ErfAvx2, VectorMathTargets::TanhAvx2};
constexpr SaturationMath kAvx512{VectorMathTargets::ErfAvx512, VectorMathTargets::TanhAvx512};
#endif

// True for any non-empty value other than "0"; unset, empty or "0" leave the fast path.
bool ExactRequested() {
  const char* value = std::getenv("SPOOLEX_EXACT_MATH");
  return value && *value && std::strcmp(value, "0") != 0;
}

}  // namespace

bool SaturationMath::Supported(MathPath path) {
  switch (path) {
    case MathPath::kExact:
    case MathPath::kBaseline:
      return true;
#if defined(__x86_64__)
    case MathPath::kAvx2:
      return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    case MathPath::kAvx512:
      // The tape model's loops for this family use AVX-512VL as well.
      return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
             __builtin_cpu_supports("avx512vl");
#endif
    default:
      return false;
  }
}

const SaturationMath& SaturationMath::For(MathPath path) {
  // Unsupported paths, such as AVX-512 on an AVX2-only CPU, get baseline, so callers need not
  // check Supported first.
  if (!Supported(path)) return kBaseline;
  switch (path) {
    case MathPath::kExact:
      return kExact;
#if defined(__x86_64__)
    case MathPath::kAvx2:
      return kAvx2;
    case MathPath::kAvx512:
      return kAvx512;
#endif
    default:
      return kBaseline;
  }
}

MathPath SaturationMath::Fastest() {
  // Exact is never chosen here.
  if (Supported(MathPath::kAvx512)) return MathPath::kAvx512;
  if (Supported(MathPath::kAvx2)) return MathPath::kAvx2;
  return MathPath::kBaseline;
}

MathPath SaturationMath::Default() {
  // A function-local static, so the environment and CPU are read only on the first call; later
  // changes have no effect.
  static const MathPath chosen = ExactRequested() ? MathPath::kExact : Fastest();
  return chosen;
}

const char* SaturationMath::Name(MathPath path) {
  switch (path) {
    case MathPath::kExact:
      return "exact";
    case MathPath::kBaseline:
      return "baseline";
    case MathPath::kAvx2:
      return "avx2";
    case MathPath::kAvx512:
      return "avx512";
  }
  return "unknown";
}

}  // namespace Dsp
