#pragma once

// The erf and tanh kernels, written once for every vector width. Only the per-target translation
// units include this header, each with its own code-generation flags and its own Target:
//   using V = double vector of Target::kWidth lanes, I = 64-bit integer vector of the same width;
//   V Fma(V a, V b, V c): a * b + c (fused where the target has it);
//   V Residual(V n, V q, V d): n - q * d, exact when q * d is close to n;
//   V Lookup(const double* row, I piece): row[piece] in each lane (row holds 8 values);
//   bool Any(I mask): true when any lane of a comparison result is set.

#include <cstdint>
#include <cstring>

#include "dsp/VectorMathCoefficients.h"

namespace Dsp::VectorMathKernels {

namespace k = VectorMathCoefficients;

template <class Target>
struct Kernels {
  using V = typename Target::V;
  using I = typename Target::I;
  static constexpr int kWidth = Target::kWidth;

  static V Splat(double x) {
    V v;
    for (int i = 0; i < kWidth; ++i) v[i] = x;
    return v;
  }
  static I Bits(V x) { return reinterpret_cast<I>(x); }
  static V FromBits(I x) { return reinterpret_cast<V>(x); }

  template <std::size_t N>
  static V Horner(const double (&c)[N], V x) {
    V p = Splat(c[N - 1]);
    for (std::size_t i = N - 1; i-- > 0;) p = Target::Fma(p, x, Splat(c[i]));
    return p;
  }

  // e^y for -745 < y < 0.35 or so; the tanh kernel feeds it -44 <= y <= -1.25. The exponent is
  // split as k ln2 + r with ln2's high part short enough that k times it is exact.
  static V Exp(V y) {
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

  static V ErfSmall(V a) { return Target::Fma(a, Horner(k::kErfSmall, a * a), a); }

  // 1 - erfc(a) for kErfSmallLimit <= a, erfc from the piece a falls in. A piece found on the wrong side of a
  // boundary still fits (each is fitted a little beyond its ends), and a lane that is not in this
  // range (small or NaN) reads some piece and is discarded.
  static V ErfLarge(V a) {
    const V capped = a > Splat(5.99) ? Splat(5.99) : a;
    const V shifter = Splat(0x1.8p52);
    const V position = (capped - Splat(k::kErfcStart)) * Splat(k::kErfcPiecesPerUnit) - Splat(0.5) + shifter;
    const I piece = Bits(position) & 7;
    const V s = capped - Target::Lookup(k::kErfcCentre, piece);
    V p = Target::Lookup(k::kErfcPieces[k::kErfcTerms - 1], piece);
    for (int i = k::kErfcTerms - 1; i-- > 0;) p = Target::Fma(p, s, Target::Lookup(k::kErfcPieces[i], piece));
    return Splat(1.0) - p;
  }

  static V Erf(V x) {
    const I signBit = Bits(Splat(-0.0));
    const V a = FromBits(Bits(x) & ~signBit);
    V magnitude = ErfSmall(a);
    const I large = ~(a < Splat(k::kErfSmallLimit));  // NaN too: it stays NaN in either branch
    if (Target::Any(large)) magnitude = large ? ErfLarge(a) : magnitude;
    return FromBits(Bits(magnitude) | (Bits(x) & signBit));
  }

  static V TanhSmall(V a) {
    const V t = a * a;
    return Target::Fma(a * t, Horner(k::kTanhSmall, t), a);
  }

  // tanh(a) = 1 - 2e / (1 + e) with e = exp(-2a). The quotient is corrected once, with the rounding
  // of 1 + e taken into account, and its correction is subtracted apart from its rounded value, so
  // little more than the last rounding is left. Past 22, tanh rounds to 1.
  static V TanhLarge(V a) {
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

  static V Tanh(V x) {
    const I signBit = Bits(Splat(-0.0));
    const V a = FromBits(Bits(x) & ~signBit);
    V magnitude = TanhSmall(a);
    const I large = ~(a < Splat(k::kTanhSmallLimit));
    if (Target::Any(large)) magnitude = large ? TanhLarge(a) : magnitude;
    return FromBits(Bits(magnitude) | (Bits(x) & signBit));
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
