#include "dsp/RateMatchedDesign.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "dsp/RbjDesigns.h"

namespace Dsp {
namespace {

constexpr int kGridPoints = 24;
constexpr int kMaxParts = 2;
constexpr int kMaxUnknowns = 6;
constexpr int kMaxSteps = 16;  // accepted or refused; a fit settles within about ten
// The grid stays this far below either Nyquist frequency, where the reference still means something.
constexpr double kHighestGridFraction = 0.45;
// How hard each unknown is pulled towards its start, in dB of residual per unit of its scale. The
// grid alone leaves some shapes free (a band shelf centred near the top of the grid can trade its
// width against its centre; a low-pass can buy a last hundredth of a dB with a resonance of ever
// higher Q, whose poles creep onto the unit circle); the pull keeps them where they started.
constexpr double kPull = 0.03;
// A start this close to the reference everywhere on the grid is taken as it is.
constexpr double kCloseEnoughDb = 0.002;
// A design that follows its reference this closely on its own gets no shelf beside it.
constexpr double kShelfWorthDb = 0.02;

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

// Adds the design's magnitude in dB at every grid point to db.
void AddMagnitudeDb(const BiquadCoefficients& c, const GridAngles& at, Grid& db) {
  const double b0 = c.b0, b1 = c.b1, b2 = c.b2, a1 = c.a1, a2 = c.a2;
  const double numConst = b0 * b0 + b1 * b1 + b2 * b2, num1 = 2.0 * (b0 * b1 + b1 * b2), num2 = 2.0 * b0 * b2;
  const double denConst = 1.0 + a1 * a1 + a2 * a2, den1 = 2.0 * (a1 + a1 * a2), den2 = 2.0 * a2;
  for (int i = 0; i < kGridPoints; ++i) {
    const double num = numConst + num1 * at.cos1[i] + num2 * at.cos2[i];
    const double den = denConst + den1 * at.cos1[i] + den2 * at.cos2[i];
    db[i] += 10.0 * std::log10(num / den);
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

// One design of the chain being fitted: its formula, its parameter kinds and where it starts.
struct Part {
  BiquadCoefficients (*design)(const FilterParams&);
  const FilterParamKind* kinds;  // [0] is the rate
  int unknowns;
  FilterParams start;
};

template <class D>
Part PartOf(const FilterParams& start) {
  return {&D::Design, D::kParamKinds, D::kParamCount - 1, start};
}

// Fits the parts' parameters at toRate so that their summed magnitude in dB follows the target on
// a logarithmic grid: a few Levenberg-Marquardt steps from the parts' starts.
class ChainFit {
 public:
  // The target is the magnitude of design with the reference's parameters at the reference's rate.
  ChainFit(BiquadCoefficients (*design)(const FilterParams&), const FilterParams& reference, double toRate, double top)
      : toRate(toRate) {
    for (int i = 0; i < kGridPoints; ++i) grid[i] = kLowestMatchedHz * std::pow(top / kLowestMatchedHz, i / (kGridPoints - 1.0));
    toAngles = GridAngles(grid, toRate);
    AddMagnitudeDb(design(reference), GridAngles(grid, reference[0]), target);
  }

  bool TargetUsable() const {
    return std::all_of(target.begin(), target.end(), [](double v) { return std::isfinite(v); });
  }

  void Add(const Part& part) {
    parts[partCount] = part;
    for (int k = 0; k < part.unknowns; ++k) {
      start[unknownCount] = ToUnknown(part.kinds[k + 1], part.start[static_cast<std::size_t>(k + 1)]);
      ++unknownCount;
    }
    ++partCount;
  }

  // The worst difference on the grid after Solve.
  double WorstDb() const { return worstDb; }

  // Fits and returns the parts' parameters.
  std::array<FilterParams, kMaxParts> Solve() {
    double x[kMaxUnknowns];
    std::copy(start, start + unknownCount, x);
    Residuals residual;
    double cost = Cost(x, residual);
    double lambda = 1e-3;
    // Designs far below the top of the band need no more than the matched frequency.
    const bool closeEnough = GridWorstDb(residual) <= kCloseEnoughDb;
    for (int step = 0; !closeEnough && step < kMaxSteps && cost > 1e-12 && lambda < 1e8; ++step) {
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
        std::copy(trial, trial + unknownCount, x);
        residual = trialResidual;
        cost = trialCost;
        lambda *= 0.3;
      } else {
        lambda *= 10.0;
      }
    }
    worstDb = GridWorstDb(residual);
    return ParamsOf(x);
  }

 private:
  static double GridWorstDb(const Residuals& residual) {
    double worst = 0.0;
    for (int i = 0; i < kGridPoints; ++i) worst = std::max(worst, std::fabs(residual[i]));
    return worst;
  }

  double ToUnknown(FilterParamKind kind, double value) const {
    switch (ScaleOf(kind)) {
      case Scale::kFrequency:
        return std::log(std::tan(std::numbers::pi * value / toRate));
      case Scale::kLog:
        return std::log(value);
      case Scale::kLinear:
        break;
    }
    return value;
  }

  double FromUnknown(FilterParamKind kind, double x) const {
    switch (ScaleOf(kind)) {
      case Scale::kFrequency:
        return toRate / std::numbers::pi * std::atan(std::exp(x));
      case Scale::kLog:
        return std::exp(x);
      case Scale::kLinear:
        break;
    }
    return x;
  }

  std::array<FilterParams, kMaxParts> ParamsOf(const double* x) const {
    std::array<FilterParams, kMaxParts> params{};
    int u = 0;
    for (int p = 0; p < partCount; ++p) {
      params[p] = parts[p].start;
      params[p][0] = toRate;
      for (int k = 0; k < parts[p].unknowns; ++k, ++u) {
        params[p][static_cast<std::size_t>(k + 1)] = FromUnknown(parts[p].kinds[k + 1], x[u]);
      }
    }
    return params;
  }

  double Cost(const double* x, Residuals& residual) const {
    const std::array<FilterParams, kMaxParts> params = ParamsOf(x);
    Grid db{};
    for (int p = 0; p < partCount; ++p) AddMagnitudeDb(parts[p].design(params[p]), toAngles, db);
    for (int i = 0; i < kGridPoints; ++i) residual[i] = db[i] - target[i];
    for (int k = 0; k < unknownCount; ++k) residual[kGridPoints + k] = kPull * (x[k] - start[k]);
    double cost = 0.0;
    for (int i = 0; i < kGridPoints + unknownCount; ++i) cost += residual[i] * residual[i];
    return cost;
  }

  void Jacobian(const double* x, const Residuals& residual, double (&jacobian)[kResiduals][kMaxUnknowns]) const {
    for (int k = 0; k < unknownCount; ++k) {
      double moved[kMaxUnknowns];
      std::copy(x, x + unknownCount, moved);
      const double h = 1e-6 * std::max(1.0, std::fabs(x[k]));
      moved[k] += h;
      Residuals movedResidual;
      Cost(moved, movedResidual);
      for (int i = 0; i < kGridPoints + unknownCount; ++i) jacobian[i][k] = (movedResidual[i] - residual[i]) / h;
    }
  }

  // One damped Gauss-Newton step: (JᵀJ + lambda diag(JᵀJ)) d = -Jᵀr, solved by elimination with
  // partial pivoting. False when the system is singular.
  bool Step(const double (&jacobian)[kResiduals][kMaxUnknowns], const Residuals& residual, double lambda,
            const double* x, double* trial) const {
    const int n = unknownCount;
    double a[kMaxUnknowns][kMaxUnknowns + 1] = {};
    for (int i = 0; i < kGridPoints + n; ++i) {
      for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) a[r][c] += jacobian[i][r] * jacobian[i][c];
        a[r][n] -= jacobian[i][r] * residual[i];
      }
    }
    for (int r = 0; r < n; ++r) a[r][r] *= 1.0 + lambda;
    for (int col = 0; col < n; ++col) {
      int pivot = col;
      for (int r = col + 1; r < n; ++r) {
        if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
      }
      if (!(std::fabs(a[pivot][col]) > 0.0)) return false;
      for (int c = 0; c <= n; ++c) std::swap(a[col][c], a[pivot][c]);
      for (int r = col + 1; r < n; ++r) {
        const double f = a[r][col] / a[col][col];
        for (int c = col; c <= n; ++c) a[r][c] -= f * a[col][c];
      }
    }
    for (int r = n - 1; r >= 0; --r) {
      double sum = a[r][n];
      for (int c = r + 1; c < n; ++c) sum -= a[r][c] * trial[c];
      trial[r] = sum / a[r][r];
    }
    for (int k = 0; k < n; ++k) trial[k] += x[k];
    return std::all_of(trial, trial + n, [](double v) { return std::isfinite(v); });
  }

  const double toRate;
  Grid grid{};
  GridAngles toAngles{grid, 1.0};
  Grid target{};
  Part parts[kMaxParts] = {};
  int partCount = 0;
  int unknownCount = 0;
  double start[kMaxUnknowns] = {};
  double worstDb = 0.0;
};

}  // namespace

double MatchedFrequency(double hz, double fromRate, double toRate) {
  return toRate / std::numbers::pi * std::atan(std::tan(std::numbers::pi * hz / fromRate) * fromRate / toRate);
}

namespace {

// MatchRate's fit; worstDb gets the largest difference left on the grid (0 where nothing was fitted).
template <class D>
FilterParams FitAlone(const FilterParams& reference, double toRate, double topHz, double& worstDb) {
  worstDb = 0.0;
  const double fromRate = reference[0];
  if (toRate == fromRate) return reference;
  FilterParams start = reference;
  start[0] = toRate;
  start[1] = MatchedFrequency(reference[1], fromRate, toRate);
  const double top = std::min({topHz, kHighestGridFraction * fromRate, kHighestGridFraction * toRate});
  if (!(top >= 2.0 * kLowestMatchedHz)) return start;
  ChainFit fit(&D::Design, reference, toRate, top);
  if (!fit.TargetUsable()) return start;
  fit.Add(PartOf<D>(start));
  const FilterParams fitted = fit.Solve()[0];
  worstDb = fit.WorstDb();
  return fitted;
}

}  // namespace

template <class D>
FilterParams MatchRate(const FilterParams& reference, double toRate, double topHz) {
  double worstDb = 0.0;
  return FitAlone<D>(reference, toRate, topHz, worstDb);
}

template <class D>
MatchedWithShelf MatchRateWithShelf(const FilterParams& reference, double toRate, double topHz) {
  MatchedWithShelf result;
  double aloneDb = 0.0;
  result.design = FitAlone<D>(reference, toRate, topHz, aloneDb);
  if (aloneDb <= kShelfWorthDb) return result;
  // The shelf starts above the grid, gently; it takes up the rise that the bilinear transform gave
  // the reference towards the top of the band and that a design at this rate cannot make alone.
  const double top = std::min({topHz, kHighestGridFraction * reference[0], kHighestGridFraction * toRate});
  FilterParams start = reference;
  start[0] = toRate;
  start[1] = MatchedFrequency(reference[1], reference[0], toRate);
  ChainFit paired(&D::Design, reference, toRate, top);
  paired.Add(PartOf<D>(start));
  paired.Add(PartOf<RBJ::Design::HighShelf>({toRate, std::min(1.25 * top, kHighestGridFraction * toRate), 1.0, 1.0}));
  const std::array<FilterParams, kMaxParts> both = paired.Solve();
  if (paired.WorstDb() >= aloneDb) return result;
  result.design = both[0];
  result.shelf = both[1];
  result.shelfNeeded = true;
  return result;
}

template FilterParams MatchRate<RBJ::Design::LowPass>(const FilterParams&, double, double);
template FilterParams MatchRate<RBJ::Design::HighPass>(const FilterParams&, double, double);
template FilterParams MatchRate<RBJ::Design::LowShelf>(const FilterParams&, double, double);
template FilterParams MatchRate<RBJ::Design::HighShelf>(const FilterParams&, double, double);
template FilterParams MatchRate<RBJ::Design::BandShelf>(const FilterParams&, double, double);
template MatchedWithShelf MatchRateWithShelf<RBJ::Design::LowPass>(const FilterParams&, double, double);

}  // namespace Dsp
