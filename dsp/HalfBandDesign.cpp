#include "dsp/HalfBandDesign.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Dsp {
namespace {

// Terms of the theta series below: the nome is small (under 0.2 for any edge below 0.24), so its
// powers vanish long before this.
constexpr int kSeriesTerms = 12;

// The nome q of the elliptic modulus k, from its complement by the usual rapidly converging series.
double NomeOf(double k) {
  const double root = std::sqrt(std::sqrt(1.0 - k * k));
  const double e = 0.5 * (1.0 - root) / (1.0 + root);
  return e + 2.0 * std::pow(e, 5) + 15.0 * std::pow(e, 9) + 150.0 * std::pow(e, 13);
}

}  // namespace

HalfBandDesign HalfBandDesign::Elliptic(int count, double passbandEdge) {
  HalfBandDesign design;
  design.count = std::clamp(count, 2, kMaxCoefficients);
  // Selectivity of the half-band: the passband edge and the stopband edge (a quarter of the rate
  // above it, mirrored) through the bilinear transform.
  const double k = std::pow(std::tan(std::numbers::pi * passbandEdge), 2);
  const double q = NomeOf(k);
  const int order = 2 * design.count + 1;
  for (int i = 1; i <= design.count; ++i) {
    // The pole positions of the elliptic filter through Jacobi's theta functions.
    double numerator = 0.0;
    double denominator = 0.0;
    for (int m = 0; m < kSeriesTerms; ++m) {
      const double sign = (m % 2 == 0) ? 1.0 : -1.0;
      numerator += sign * std::pow(q, m * (m + 1)) * std::sin((2 * m + 1) * std::numbers::pi * i / order);
      if (m > 0) denominator += sign * std::pow(q, m * m) * std::cos(2 * m * std::numbers::pi * i / order);
    }
    const double w = 2.0 * std::pow(q, 0.25) * numerator / (1.0 + 2.0 * denominator);
    const double a = std::sqrt((1.0 - w * w * k) * (1.0 - w * w / k)) / (1.0 + w * w);
    design.coefficients[static_cast<std::size_t>(i - 1)] = (1.0 - a) / (1.0 + a);
  }
  std::sort(design.coefficients.begin(), design.coefficients.begin() + design.count);
  return design;
}

std::complex<double> HalfBandDesign::ResponseAt(double normalizedFrequency) const {
  const std::complex<double> z1 = std::polar(1.0, -2.0 * std::numbers::pi * normalizedFrequency);
  const std::complex<double> z2 = z1 * z1;
  std::complex<double> branch[2] = {1.0, 1.0};
  for (int i = 0; i < count; ++i) {
    const double c = coefficients[static_cast<std::size_t>(i)];
    branch[i % 2] *= (c + z2) / (1.0 + c * z2);
  }
  return 0.5 * (branch[0] + z1 * branch[1]);
}

double HalfBandDesign::GroupDelayAt(double normalizedFrequency) const {
  const double h = 1e-6;
  const double before = std::arg(ResponseAt(normalizedFrequency - h));
  const double after = std::arg(ResponseAt(normalizedFrequency + h));
  double turn = after - before;
  // The phase falls; a jump across -pi is not a delay.
  if (turn > std::numbers::pi) turn -= 2.0 * std::numbers::pi;
  if (turn < -std::numbers::pi) turn += 2.0 * std::numbers::pi;
  return -turn / (2.0 * std::numbers::pi * 2.0 * h);
}

}  // namespace Dsp
