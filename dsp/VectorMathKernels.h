#pragma once

// The erf and tanh kernels, written once for every vector width. Only the per-target translation
// units include this header, each with its own code-generation flags and its own Target:
//   using V = double vector of Target::kWidth lanes, I = 64-bit integer vector of the same width;
//   V Fma(V a, V b, V c): a * b + c (fused where the target has it);
//   V Residual(V n, V q, V d): n - q * d, exact when q * d is close to n;
//   V Lookup(const double* row, I piece): row[piece] in each lane (row holds 8 values);
//   bool Any(I mask): true when any lane of a comparison result is set.

#include <cmath>
#include <cstdint>
#include <cstring>

#include "dsp/VectorMathCoefficients.h"

// Every step is inlined into the array loop, so the vectors stay in registers.
#define SPOOLEX_KERNEL_INLINE [[gnu::always_inline]] inline

namespace Dsp::VectorMathKernels {

namespace k = VectorMathCoefficients;

template <class Target>
struct Kernels {
  using V = typename Target::V;
  using I = typename Target::I;
  static constexpr int kWidth = Target::kWidth;

  SPOOLEX_KERNEL_INLINE static V Splat(double x) {
    V v;
#pragma GCC unroll 8
    for (int i = 0; i < kWidth; ++i) v[i] = x;
    return v;
  }
  SPOOLEX_KERNEL_INLINE static I Bits(V x) { return reinterpret_cast<I>(x); }
  SPOOLEX_KERNEL_INLINE static V FromBits(I x) { return reinterpret_cast<V>(x); }

  template <std::size_t N>
  SPOOLEX_KERNEL_INLINE static V Horner(const double (&c)[N], V x) {
    V p = Splat(c[N - 1]);
#pragma GCC unroll 32
    for (std::size_t step = 1; step < N; ++step) p = Target::Fma(p, x, Splat(c[N - 1 - step]));
    return p;
  }

  // e^y for -745 < y < 0.35 or so; the tanh kernel feeds it -44 <= y <= -1.25. The exponent is
  // split as k ln2 + r with ln2's high part short enough that k times it is exact.
  SPOOLEX_KERNEL_INLINE static V Exp(V y) {
    const V shifter = Splat(0x1.8p52);
    const V kd = Target::Fma(y, Splat(1.4426950408889634), shifter);
    const V kn = kd - shifter;
    V r = y - kn * Splat(6.93147180369123816490e-01);
    r = r - kn * Splat(1.90821492927058770002e-10);
    const V tail = Target::Fma(r * r, Horner(k::kExpTail, r), r);
    const V p = Splat(1.0) + tail;
    const I scale = (Bits(kd) + 1023) << 52;
    return p * FromBits(scale);
  }

  SPOOLEX_KERNEL_INLINE static V ErfSmall(V a) { return Target::Fma(a, Horner(k::kErfSmall, a * a), a); }

  // 1 - erfc(a) for kErfSmallLimit <= a, erfc from the piece a falls in. A piece found on the wrong side of a
  // boundary still fits (each is fitted a little beyond its ends), and a lane that is not in this
  // range (small or NaN) reads some piece and is discarded.
  SPOOLEX_KERNEL_INLINE static V ErfLarge(V a) {
    const V capped = a > Splat(5.99) ? Splat(5.99) : a;
    const V shifter = Splat(0x1.8p52);
    const V position = (capped - Splat(k::kErfcStart)) * Splat(k::kErfcPiecesPerUnit) - Splat(0.5) + shifter;
    const I piece = Bits(position) & 7;
    const V s = capped - Target::Lookup(k::kErfcCentre, piece);
    V p = Target::Lookup(k::kErfcPieces[k::kErfcTerms - 1], piece);
#pragma GCC unroll 32
    for (int step = 1; step < k::kErfcTerms; ++step) {
      p = Target::Fma(p, s, Target::Lookup(k::kErfcPieces[k::kErfcTerms - 1 - step], piece));
    }
    return Splat(1.0) - p;
  }

  SPOOLEX_KERNEL_INLINE static V Magnitude(V x) { return FromBits(Bits(x) & ~Bits(Splat(-0.0))); }
  SPOOLEX_KERNEL_INLINE static V WithSignOf(V magnitude, V x) {
    return FromBits(Bits(magnitude) | (Bits(x) & Bits(Splat(-0.0))));
  }

  SPOOLEX_KERNEL_INLINE static V TanhSmall(V a) {
    const V t = a * a;
    return Target::Fma(a * t, Horner(k::kTanhSmall, t), a);
  }

  // tanh(a) = 1 - 2e / (1 + e) with e = exp(-2a). The quotient is corrected once, with the rounding
  // of 1 + e taken into account, and its correction is subtracted apart from its rounded value, so
  // little more than the last rounding is left. Past 22, tanh rounds to 1.
  SPOOLEX_KERNEL_INLINE static V TanhLarge(V a) {
    const V capped = a > Splat(22.0) ? Splat(22.0) : a;  // NaN stays NaN
    const V e = Exp(Splat(-2.0) * capped);
    const V d = Splat(1.0) + e;
    const V dLow = (Splat(1.0) - d) + e;
    const V n = e + e;
    const V inverse = Splat(1.0) / d;
    const V q0 = n * inverse;
    const V residual = Target::Residual(n, q0, d) - q0 * dLow;
    const V qTail = residual * inverse;
    const V h = Splat(1.0) - q0;
    const V hLow = (Splat(1.0) - h) - q0;
    return h + (hLow - qTail);
  }

  // An odd curve from its two branches on magnitudes: a run whose every value lies below the small
  // branch's limit takes only that branch; any other run computes both and blends them (cheaper
  // than guessing per vector which one it needs). A NaN takes the large branch and stays NaN.
  template <V (*Small)(V), V (*Large)(V), const double& kSmallLimit>
  struct OddCurve {
    SPOOLEX_KERNEL_INLINE static V OfSmall(V x) { return WithSignOf(Small(Magnitude(x)), x); }
    SPOOLEX_KERNEL_INLINE static V OfAny(V x) {
      const V a = Magnitude(x);
      const V small = Small(a);
      const V large = Large(a);
      return WithSignOf(a < Splat(kSmallLimit) ? small : large, x);
    }
    static void Run(double* values, int count) {
      if (AllBelow(values, count, kSmallLimit)) {
        Apply<OfSmall>(values, count);
      } else {
        Apply<OfAny>(values, count);
      }
    }
  };

  static void Erf(double* values, int count) {
    OddCurve<ErfSmall, ErfLarge, k::kErfSmallLimit>::Run(values, count);
  }
  static void Tanh(double* values, int count) {
    OddCurve<TanhSmall, TanhLarge, k::kTanhSmallLimit>::Run(values, count);
  }

  // Whether every value's magnitude is below limit (a NaN is not).
  static bool AllBelow(const double* values, int count, double limit) {
    I outside = Bits(Splat(0.0));
    int i = 0;
    for (; i + kWidth <= count; i += kWidth) {
      V x;
      std::memcpy(&x, values + i, sizeof x);
      outside |= ~(Magnitude(x) < Splat(limit));
    }
    for (; i < count; ++i) {
      if (!(std::fabs(values[i]) < limit)) return false;
    }
    return !Target::Any(outside);
  }

  // In place over count values; the last partial vector goes through a padded copy.
  template <V (*Fn)(V)>
  static void Apply(double* values, int count) {
    int i = 0;
    for (; i + kWidth <= count; i += kWidth) {
      V x;
      std::memcpy(&x, values + i, sizeof x);
      x = Fn(x);
      std::memcpy(values + i, &x, sizeof x);
    }
    if (i < count) {
      V x = Splat(0.0);
      std::memcpy(&x, values + i, sizeof(double) * static_cast<std::size_t>(count - i));
      x = Fn(x);
      std::memcpy(values + i, &x, sizeof(double) * static_cast<std::size_t>(count - i));
    }
  }
};

}  // namespace Dsp::VectorMathKernels

#undef SPOOLEX_KERNEL_INLINE
