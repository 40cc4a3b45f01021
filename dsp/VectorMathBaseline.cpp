// Portable kernels: two lanes of plain vector arithmetic (SSE2 on x86-64), no fused multiply-add.
#include "dsp/VectorMathKernels.h"
#include "dsp/VectorMathTargets.h"

namespace Dsp::VectorMathTargets {
namespace {

struct BaselineTarget {
  static constexpr int kWidth = 2;
  using V = double __attribute__((vector_size(16)));
  using I = long long __attribute__((vector_size(16)));

  [[gnu::always_inline]] static V Fma(V a, V b, V c) { return a * b + c; }

  // Dekker's exact product q * d = p + error, from halves of 26 bits.
  [[gnu::always_inline]] static V Residual(V n, V q, V d) {
    const V splitter = V{} + 134217729.0;
    const V qs = q * splitter;
    const V qHigh = qs - (qs - q);
    const V qLow = q - qHigh;
    const V ds = d * splitter;
    const V dHigh = ds - (ds - d);
    const V dLow = d - dHigh;
    const V p = q * d;
    const V error = ((qHigh * dHigh - p) + qHigh * dLow + qLow * dHigh) + qLow * dLow;
    return (n - p) - error;
  }

  [[gnu::always_inline]] static V Lookup(const double* row, I piece) { return V{row[piece[0]], row[piece[1]]}; }
  [[gnu::always_inline]] static bool Any(I mask) { return (mask[0] | mask[1]) != 0; }
};

using Baseline = VectorMathKernels::Kernels<BaselineTarget>;

}  // namespace

void ErfBaseline(double* values, int count) { Baseline::Erf(values, count); }
void TanhBaseline(double* values, int count) { Baseline::Tanh(values, count); }

}  // namespace Dsp::VectorMathTargets
