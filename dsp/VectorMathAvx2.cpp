// Kernels for processors with AVX2 and FMA: four lanes. Built with -mavx2 -mfma for this file only;
// called only after the processor was found to support both.
#include <immintrin.h>

#include "dsp/VectorMathKernels.h"
#include "dsp/VectorMathTargets.h"

namespace Dsp::VectorMathTargets {
namespace {

struct Avx2Target {
  static constexpr int kWidth = 4;
  using V = double __attribute__((vector_size(32)));
  using I = long long __attribute__((vector_size(32)));

  [[gnu::always_inline]] static V Fma(V a, V b, V c) { return _mm256_fmadd_pd(a, b, c); }
  [[gnu::always_inline]] static V Residual(V n, V q, V d) { return _mm256_fnmadd_pd(q, d, n); }

  // Eight doubles are sixteen floats: each half of the row is permuted as pairs of floats, and the
  // piece's bit 2 chooses the half.
  [[gnu::always_inline]] static V Lookup(const double* row, I piece) {
    const I pair = (piece & 3) << 1;
    const I control = pair | ((pair + 1) << 32);
    const __m256 low = _mm256_loadu_ps(reinterpret_cast<const float*>(row));
    const __m256 high = _mm256_loadu_ps(reinterpret_cast<const float*>(row + 4));
    const __m256d fromLow = _mm256_castps_pd(_mm256_permutevar8x32_ps(low, reinterpret_cast<__m256i>(control)));
    const __m256d fromHigh = _mm256_castps_pd(_mm256_permutevar8x32_ps(high, reinterpret_cast<__m256i>(control)));
    return _mm256_blendv_pd(fromLow, fromHigh, _mm256_castsi256_pd(reinterpret_cast<__m256i>(piece << 61)));
  }

  [[gnu::always_inline]] static bool Any(I mask) { return _mm256_movemask_pd(_mm256_castsi256_pd(reinterpret_cast<__m256i>(mask))) != 0; }
};

using Avx2 = VectorMathKernels::Kernels<Avx2Target>;

}  // namespace

void ErfAvx2(double* values, int count) { Avx2::Erf(values, count); }
void TanhAvx2(double* values, int count) { Avx2::Tanh(values, count); }

}  // namespace Dsp::VectorMathTargets
