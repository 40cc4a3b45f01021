#include "dsp/RbjDesigns.h"

#include <algorithm>
#include <cmath>

namespace Dsp::RBJ::Design {
namespace {

// The operation order below is deliberate: results must match other readings of the same formulas
// bit for bit, so nothing is factored or reassociated.

struct Angle {
  double w0;
  double cs;
  double sn;
};

Angle AngleOf(const FilterParams& params) {
  const double sampleRate = params[0];
  // At or above Nyquist the sine of w0 turns negative and the section unstable (NaN within a
  // block at rates between 10 and 20 kHz for a 10 kHz shelf). Every design is kept below it.
  const double frequency = std::min(params[1], kHighestDesignFraction * sampleRate);
  const double w0 = frequency * 6.283185307179586 / sampleRate;
  return {w0, std::cos(w0), std::sin(w0)};
}

double ShelfAmplitude(double gainDb) { return std::pow(10, gainDb / 40); }

// Stores a0 raw and every other coefficient divided by it.
BiquadCoefficients Normalize(double b0, double b1, double b2, double a0, double a1, double a2) {
  BiquadCoefficients c;
  c.a0 = a0;
  c.a1 = a1 / a0;
  c.a2 = a2 / a0;
  c.b1 = b1 / a0;
  c.b2 = b2 / a0;
  c.b0 = b0 / a0;
  return c;
}

double ShelfSq(double A, double sn, double slope) {
  return 2 * std::sqrt(A) * (sn / 2) * std::sqrt((A + 1 / A) * (1 / slope - 1) + 2);
}

}  // namespace

BiquadCoefficients LowPass::Design(const FilterParams& params) {
  const auto [w0, cs, sn] = AngleOf(params);
  const double q = params[2];
  const double AL = sn / (2 * q);
  const double b0 = (1 - cs) / 2;
  const double b1 = 1 - cs;
  const double b2 = (1 - cs) / 2;
  const double a0 = 1 + AL;
  const double a1 = -2 * cs;
  const double a2 = 1 - AL;
  return Normalize(b0, b1, b2, a0, a1, a2);
}

BiquadCoefficients HighPass::Design(const FilterParams& params) {
  const auto [w0, cs, sn] = AngleOf(params);
  const double q = params[2];
  const double AL = sn / (2 * q);
  const double b0 = (1 + cs) / 2;
  const double b1 = -(1 + cs);
  const double b2 = (1 + cs) / 2;
  const double a0 = 1 + AL;
  const double a1 = -2 * cs;
  const double a2 = 1 - AL;
  return Normalize(b0, b1, b2, a0, a1, a2);
}

BiquadCoefficients LowShelf::Design(const FilterParams& params) {
  const auto [w0, cs, sn] = AngleOf(params);
  const double A = ShelfAmplitude(params[2]);
  const double sq = ShelfSq(A, sn, params[3]);
  const double b0 = A * ((A + 1) - (A - 1) * cs + sq);
  const double b1 = 2 * A * ((A - 1) - (A + 1) * cs);
  const double b2 = A * ((A + 1) - (A - 1) * cs - sq);
  const double a0 = (A + 1) + (A - 1) * cs + sq;
  const double a1 = -2 * ((A - 1) + (A + 1) * cs);
  const double a2 = (A + 1) + (A - 1) * cs - sq;
  return Normalize(b0, b1, b2, a0, a1, a2);
}

BiquadCoefficients HighShelf::Design(const FilterParams& params) {
  const auto [w0, cs, sn] = AngleOf(params);
  const double A = ShelfAmplitude(params[2]);
  const double sq = ShelfSq(A, sn, params[3]);
  const double b0 = A * ((A + 1) + (A - 1) * cs + sq);
  const double b1 = -2 * A * ((A - 1) + (A + 1) * cs);
  const double b2 = A * ((A + 1) + (A - 1) * cs - sq);
  const double a0 = (A + 1) - (A - 1) * cs + sq;
  const double a1 = 2 * ((A - 1) - (A + 1) * cs);
  const double a2 = (A + 1) - (A - 1) * cs - sq;
  return Normalize(b0, b1, b2, a0, a1, a2);
}

BiquadCoefficients BandShelf::Design(const FilterParams& params) {
  const auto [w0, cs, sn] = AngleOf(params);
  const double A = ShelfAmplitude(params[2]);
  const double bandwidth = params[3];
  // 0.34657359027997264 is ln(2)/2: the cookbook's bandwidth-in-octaves form.
  const double AL = sn * std::sinh(0.34657359027997264 * bandwidth * w0 / sn);
  const double b0 = 1 + AL * A;
  const double b1 = -2 * cs;
  const double b2 = 1 - AL * A;
  const double a0 = 1 + AL / A;
  const double a1 = -2 * cs;
  const double a2 = 1 - AL / A;
  return Normalize(b0, b1, b2, a0, a1, a2);
}

}  // namespace Dsp::RBJ::Design
