// Kernels for processors with AVX-512 (F, DQ): eight lanes. Built with AVX-512 flags for this file
// only; called only after the processor was found to support them.
#include <immintrin.h>

#include "dsp/VectorMathKernels.h"
#include "dsp/VectorMathTargets.h"

namespace Dsp::VectorMathTargets {
namespace {

struct Avx512Target {
  static constexpr int kWidth = 8;
  using V = double __attribute__((vector_size(64)));
  using I = long long __attribute__((vector_size(64)));

  [[gnu::always_inline]] static V Fma(V a, V b, V c) { return _mm512_fmadd_pd(a, b, c); }
  [[gnu::always_inline]] static V Residual(V n, V q, V d) { return _mm512_fnmadd_pd(q, d, n); }
  [[gnu::always_inline]] static V Lookup(const double* row, I piece) {
    return _mm512_maskz_permutexvar_pd(0xFF, reinterpret_cast<__m512i>(piece), _mm512_loadu_pd(row));
  }
  [[gnu::always_inline]] static bool Any(I mask) {
    const __m512i m = reinterpret_cast<__m512i>(mask);
    return _mm512_test_epi64_mask(m, m) != 0;
  }
};

using Avx512 = VectorMathKernels::Kernels<Avx512Target>;

}  // namespace

void ErfAvx512(double* values, int count) { Avx512::Erf(values, count); }
void TanhAvx512(double* values, int count) { Avx512::Tanh(values, count); }

}  // namespace Dsp::VectorMathTargets
