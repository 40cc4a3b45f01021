#include "dsp/RateMatchedDesign.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "dsp/RbjDesigns.h"

namespace Dsp {
namespace {

constexpr int kGridPoints = 24;
constexpr int kMaxUnknowns = 3;
constexpr int kMaxSteps = 12;  // accepted or refused; a fit settles within about eight
// The grid stays this far below either Nyquist frequency, where the reference still means something.
constexpr double kHighestGridFraction = 0.45;
// How hard each unknown is pulled towards its start, in dB of residual per unit of its scale. The
// grid alone leaves some shapes free (a band shelf centred near the top of the grid can trade its
// width against its centre; a low-pass can buy a last hundredth of a dB with a resonance of ever
// higher Q, whose poles creep onto the unit circle); the pull keeps them where they started.
constexpr double kPull = 0.03;

using Grid = std::array<double, kGridPoints>;
// Residuals: one per grid point, then one per unknown pulling it towards its start.
constexpr int kResiduals = kGridPoints + kMaxUnknowns;
using Residuals = std::array<double, kResiduals>;

// cos(w) and cos(2w) of each grid frequency at one rate: a biquad's squared magnitude is a plain
// function of them.
struct GridAngles {
  Grid cos1{};
  Grid cos2{};

  GridAngles(const Grid& hz, double rate) {
    for (int i = 0; i < kGridPoints; ++i) {
      const double w = 2.0 * std::numbers::pi * hz[i] / rate;
      cos1[i] = std::cos(w);
      cos2[i] = std::cos(2.0 * w);
    }
  }
};

void MagnitudeDb(const BiquadCoefficients& c, const GridAngles& at, Grid& db) {
  const double b0 = c.b0, b1 = c.b1, b2 = c.b2, a1 = c.a1, a2 = c.a2;
  const double numConst = b0 * b0 + b1 * b1 + b2 * b2, num1 = 2.0 * (b0 * b1 + b1 * b2), num2 = 2.0 * b0 * b2;
  const double denConst = 1.0 + a1 * a1 + a2 * a2, den1 = 2.0 * (a1 + a1 * a2), den2 = 2.0 * a2;
  for (int i = 0; i < kGridPoints; ++i) {
    const double num = numConst + num1 * at.cos1[i] + num2 * at.cos2[i];
    const double den = denConst + den1 * at.cos1[i] + den2 * at.cos2[i];
    db[i] = 10.0 * std::log10(num / den);
  }
}

// How one parameter slot is fitted: the frequency through tan(pi f / rate) on a log scale (so it
// can never reach Nyquist), positive shapes on a log scale, gains as they are.
enum class Scale { kFrequency, kLog, kLinear };

Scale ScaleOf(FilterParamKind kind) {
  switch (kind) {
    case FilterParamKind::kCutoffFrequency:
    case FilterParamKind::kCenterFrequency:
      return Scale::kFrequency;
    case FilterParamKind::kGain:
      return Scale::kLinear;
    default:
      return Scale::kLog;
  }
}

template <class D>
class RateFit {
 public:
  RateFit(const FilterParams& reference, double toRate, double topHz)
      : reference(reference), toRate(toRate), fromAngles(GridFor(topHz), reference[0]), toAngles(grid, toRate) {
    MagnitudeDb(D::Design(reference), fromAngles, target);
  }

  bool TargetUsable() const {
    return std::all_of(target.begin(), target.end(), [](double v) { return std::isfinite(v); });
  }

  FilterParams Solve(FilterParams start) {
    double x[kMaxUnknowns];
    for (int k = 0; k < kUnknowns; ++k) x[k] = this->start[k] = ToUnknown(k, start[k + 1]);
    Residuals residual;
    double cost = Cost(x, residual);
    double lambda = 1e-3;
    for (int step = 0; step < kMaxSteps && cost > 1e-12 && lambda < 1e8; ++step) {
      double jacobian[kResiduals][kMaxUnknowns];
      Jacobian(x, residual, jacobian);
      double trial[kMaxUnknowns];
      if (!Step(jacobian, residual, lambda, x, trial)) {
        lambda *= 10.0;
        continue;
      }
      Residuals trialResidual;
      const double trialCost = Cost(trial, trialResidual);
      if (std::isfinite(trialCost) && trialCost < cost) {
        std::copy(trial, trial + kUnknowns, x);
        residual = trialResidual;
        cost = trialCost;
        lambda *= 0.3;
      } else {
        lambda *= 10.0;
      }
    }
    return ParamsOf(x);
  }

 private:
  static constexpr int kUnknowns = D::kParamCount - 1;

  const Grid& GridFor(double topHz) {
    const double top = std::min({topHz, kHighestGridFraction * reference[0], kHighestGridFraction * toRate});
    for (int i = 0; i < kGridPoints; ++i) {
      grid[i] = kLowestMatchedHz * std::pow(top / kLowestMatchedHz, i / (kGridPoints - 1.0));
    }
    return grid;
  }

  double ToUnknown(int k, double value) const {
    switch (ScaleOf(D::kParamKinds[k + 1])) {
      case Scale::kFrequency:
        return std::log(std::tan(std::numbers::pi * value / toRate));
      case Scale::kLog:
        return std::log(value);
      case Scale::kLinear:
        break;
    }
    return value;
  }

  double FromUnknown(int k, double x) const {
    switch (ScaleOf(D::kParamKinds[k + 1])) {
      case Scale::kFrequency:
        return toRate / std::numbers::pi * std::atan(std::exp(x));
      case Scale::kLog:
        return std::exp(x);
      case Scale::kLinear:
        break;
    }
    return x;
  }

  FilterParams ParamsOf(const double* x) const {
    FilterParams params = reference;
    params[0] = toRate;
    for (int k = 0; k < kUnknowns; ++k) params[k + 1] = FromUnknown(k, x[k]);
    return params;
  }

  double Cost(const double* x, Residuals& residual) const {
    Grid db;
    MagnitudeDb(D::Design(ParamsOf(x)), toAngles, db);
    for (int i = 0; i < kGridPoints; ++i) residual[i] = db[i] - target[i];
    for (int k = 0; k < kUnknowns; ++k) residual[kGridPoints + k] = kPull * (x[k] - start[k]);
    double cost = 0.0;
    for (int i = 0; i < kGridPoints + kUnknowns; ++i) cost += residual[i] * residual[i];
    return cost;
  }

  void Jacobian(const double* x, const Residuals& residual, double (&jacobian)[kResiduals][kMaxUnknowns]) const {
    for (int k = 0; k < kUnknowns; ++k) {
      double moved[kMaxUnknowns];
      std::copy(x, x + kUnknowns, moved);
      const double h = 1e-6 * std::max(1.0, std::fabs(x[k]));
      moved[k] += h;
      Residuals movedResidual;
      Cost(moved, movedResidual);
      for (int i = 0; i < kGridPoints + kUnknowns; ++i) jacobian[i][k] = (movedResidual[i] - residual[i]) / h;
    }
  }

  // One damped Gauss-Newton step: (JᵀJ + lambda diag(JᵀJ)) d = -Jᵀr, solved by elimination with
  // partial pivoting. False when the system is singular.
  static bool Step(const double (&jacobian)[kResiduals][kMaxUnknowns], const Residuals& residual, double lambda,
                   const double* x, double* trial) {
    double a[kMaxUnknowns][kMaxUnknowns + 1] = {};
    for (int i = 0; i < kGridPoints + kUnknowns; ++i) {
      for (int r = 0; r < kUnknowns; ++r) {
        for (int c = 0; c < kUnknowns; ++c) a[r][c] += jacobian[i][r] * jacobian[i][c];
        a[r][kUnknowns] -= jacobian[i][r] * residual[i];
      }
    }
    for (int r = 0; r < kUnknowns; ++r) a[r][r] *= 1.0 + lambda;
    for (int col = 0; col < kUnknowns; ++col) {
      int pivot = col;
      for (int r = col + 1; r < kUnknowns; ++r) {
        if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
      }
      if (!(std::fabs(a[pivot][col]) > 0.0)) return false;
      for (int c = 0; c <= kUnknowns; ++c) std::swap(a[col][c], a[pivot][c]);
      for (int r = col + 1; r < kUnknowns; ++r) {
        const double f = a[r][col] / a[col][col];
        for (int c = col; c <= kUnknowns; ++c) a[r][c] -= f * a[col][c];
      }
    }
    for (int r = kUnknowns - 1; r >= 0; --r) {
      double sum = a[r][kUnknowns];
      for (int c = r + 1; c < kUnknowns; ++c) sum -= a[r][c] * trial[c];
      trial[r] = sum / a[r][r];
    }
    for (int k = 0; k < kUnknowns; ++k) trial[k] += x[k];
    return std::all_of(trial, trial + kUnknowns, [](double v) { return std::isfinite(v); });
  }

  const FilterParams reference;
  const double toRate;
  Grid grid{};
  GridAngles fromAngles;
  GridAngles toAngles;
  Grid target{};
  double start[kMaxUnknowns] = {};
};

}  // namespace

double MatchedFrequency(double hz, double fromRate, double toRate) {
  return toRate / std::numbers::pi * std::atan(std::tan(std::numbers::pi * hz / fromRate) * fromRate / toRate);
}

template <class D>
FilterParams MatchRate(const FilterParams& reference, double toRate, double topHz) {
  const double fromRate = reference[0];
  if (toRate == fromRate) return reference;
  FilterParams start = reference;
  start[0] = toRate;
  start[1] = MatchedFrequency(reference[1], fromRate, toRate);
  const double top = std::min({topHz, kHighestGridFraction * fromRate, kHighestGridFraction * toRate});
  if (!(top >= 2.0 * kLowestMatchedHz)) return start;
  RateFit<D> fit(reference, toRate, topHz);
  if (!fit.TargetUsable()) return start;
  return fit.Solve(start);
}

template FilterParams MatchRate<RBJ::Design::LowPass>(const FilterParams&, double, double);
template FilterParams MatchRate<RBJ::Design::HighPass>(const FilterParams&, double, double);
template FilterParams MatchRate<RBJ::Design::LowShelf>(const FilterParams&, double, double);
template FilterParams MatchRate<RBJ::Design::HighShelf>(const FilterParams&, double, double);
template FilterParams MatchRate<RBJ::Design::BandShelf>(const FilterParams&, double, double);

}  // namespace Dsp
