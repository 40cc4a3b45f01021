/*
 * Evaluates a second-order section's response and finds its poles and zeros. The response puts z⁻¹
 * = e^(−jw) into both polynomials, and roots come from the quadratic formula in complex
 * arithmetic.
 */
#include "dsp/BiquadAnalysis.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace Dsp {
namespace {

using Complex = std::complex<double>;

void QuadraticRoots(double a, double b, double c, Complex roots[2]) {
  // Without a squared term the polynomial is linear: one root −c/b, or 0 when b is also 0, and
  // infinity for the second.
  if (a == 0.0) {
    roots[0] = b == 0.0 ? Complex(0.0, 0.0) : Complex(-c / b, 0.0);
    roots[1] = Complex(std::numeric_limits<double>::infinity(), 0.0);
    return;
  }
  // A complex square root lets a negative discriminant give a conjugate pair; for example, a=1,
  // b=0, c=1 gives ±j.
  const Complex root = std::sqrt(Complex(b * b - 4.0 * a * c, 0.0));
  roots[0] = (-b + root) / (2.0 * a);
  roots[1] = (-b - root) / (2.0 * a);
}

}  // namespace

Complex BiquadResponse(const BiquadCoefficients& c, double normalizedFrequency) {
  // A frequency of 0.25 gives w = π/2, so z1 = −j and z2 = −1.
  const double w = 2.0 * std::numbers::pi * normalizedFrequency;
  const Complex z1 = std::polar(1.0, -w);
  const Complex z2 = std::polar(1.0, -2.0 * w);
  const Complex numerator = c.b0 + c.b1 * z1 + c.b2 * z2;
  const Complex denominator = 1.0 + c.a1 * z1 + c.a2 * z2;
  const bool unusable = std::isnan(denominator.real()) || std::isnan(denominator.imag()) ||
                        (denominator.real() == 0.0 && denominator.imag() == 0.0);
  if (unusable) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return {nan, nan};
  }
  return numerator / denominator;
}

PoleZeroList BiquadPolesAndZeros(const BiquadCoefficients& c) {
  PoleZeroPair pair;
  QuadraticRoots(1.0, c.a1, c.a2, pair.poles);
  QuadraticRoots(c.b0, c.b1, c.b2, pair.zeros);
  return {pair};
}

}  // namespace Dsp
