#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

#include "dsp/SaturationMath.h"

namespace {

using Dsp::MathPath;
using Dsp::SaturationMath;

// SPOOLEX_MATH_SWEEP sets the number of points per sweep (default a few million; a quarter of that
// under the sanitizers, which are slow).
int SweepPoints() {
  if (const char* value = std::getenv("SPOOLEX_MATH_SWEEP")) return std::max(1000, std::atoi(value));
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return 600000;
#else
  return 2400000;
#endif
}

std::vector<MathPath> VectorPathsOfThisMachine() {
  std::vector<MathPath> paths;
  for (MathPath p : {MathPath::kBaseline, MathPath::kAvx2, MathPath::kAvx512})
    if (SaturationMath::Supported(p)) paths.push_back(p);
  return paths;
}

std::int64_t Ordered(double x) {
  std::int64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits < 0 ? std::numeric_limits<std::int64_t>::min() - bits : bits;
}

// Distance in representable doubles between two results.
double UlpsApart(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b) ? 0.0 : HUGE_VAL;
  return std::fabs(static_cast<double>(Ordered(a) - Ordered(b)));
}

// Error against a reference with 11 more bits than a double, in ulps of the double nearest to it.
double UlpsFromTrue(double computed, long double truth) {
  if (std::isnan(computed) || std::isnan(truth)) return std::isnan(computed) && std::isnan(truth) ? 0.0 : HUGE_VAL;
  const double nearest = static_cast<double>(truth);
  const double magnitude = std::fabs(nearest);
  const double ulp = std::nextafter(magnitude, HUGE_VAL) - magnitude;
  if (ulp == 0.0 || std::isinf(ulp)) return computed == nearest ? 0.0 : HUGE_VAL;
  return static_cast<double>(std::fabs(static_cast<long double>(computed) - truth) / ulp);
}

// The arguments a sweep visits: the whole double range by random bit patterns, a fine grid over the
// range the model feeds, logarithmic magnitudes down to the subnormals, a dense grid around the
// saturation knee, and a few ulps either side of every boundary the kernels switch at.
std::vector<double> SweepArguments(int points, double range, double kneeFrom, double kneeTo,
                                   const std::vector<double>& boundaries) {
  std::vector<double> xs;
  xs.reserve(static_cast<std::size_t>(points) + 4096);
  std::uint64_t seed = 0x9E3779B97F4A7C15ull;
  auto next = [&] {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return seed;
  };
  const int quarter = points / 4;
  for (int i = 0; i < quarter; ++i) {
    const std::uint64_t bits = next();
    double x;
    std::memcpy(&x, &bits, sizeof x);
    xs.push_back(x);
  }
  for (int i = 0; i < quarter; ++i) xs.push_back(-range + 2.0 * range * (i + 0.5) / quarter);
  for (int i = 0; i < quarter / 2; ++i) {
    const double magnitude = std::pow(2.0, -1074.0 + 1075.0 * i / (quarter / 2));
    xs.push_back(i % 2 ? magnitude : -magnitude);
  }
  const int knee = points - static_cast<int>(xs.size());
  for (int i = 0; i < knee; ++i) {
    const double x = kneeFrom + (kneeTo - kneeFrom) * (i + 0.5) / knee;
    xs.push_back(i % 2 ? x : -x);
  }
  for (double b : boundaries) {
    double up = b;
    double down = b;
    for (int i = 0; i < 64; ++i) {
      xs.insert(xs.end(), {up, -up, down, -down});
      up = std::nextafter(up, HUGE_VAL);
      down = std::nextafter(down, 0.0);
    }
  }
  return xs;
}

struct Curve {
  const char* name;
  double (*library)(double);
  long double (*precise)(long double);
  void (*SaturationMath::*kernel)(double*, int);
  double range;
  double kneeFrom, kneeTo;
  std::vector<double> boundaries;
};

std::vector<Curve> Curves() {
  std::vector<double> erfBoundaries = {1.0, 5.99, 5.8636, 0.5, 2.0, 3.0};
  for (int j = 1; j <= 8; ++j) erfBoundaries.push_back(1.0 + 0.625 * j);
  return {
      {"erf", [](double x) { return std::erf(x); }, [](long double x) { return erfl(x); }, &SaturationMath::erf, 8.0,
       0.3, 3.0, erfBoundaries},
      {"tanh", [](double x) { return std::tanh(x); }, [](long double x) { return tanhl(x); }, &SaturationMath::tanh,
       25.0, 0.3, 4.0, {0.625, 22.0, 19.06, 1.0, 0.5, 4.0}},
  };
}

// Each kernel, under every dispatch target this processor runs, over millions of arguments: within
// 2 ulp of the C library and within 1 ulp of the true value. The worst errors are printed.
TEST(SaturationMathAccuracy, EveryVectorPathStaysWithinTwoUlpOfTheLibraryOverTheWholeRange) {
  const int points = SweepPoints();
  for (const Curve& curve : Curves()) {
    const std::vector<double> xs = SweepArguments(points, curve.range, curve.kneeFrom, curve.kneeTo, curve.boundaries);
    std::vector<double> library(xs.size());
    std::vector<long double> truth(xs.size());
    double libraryFromTrue = 0.0;
    for (std::size_t i = 0; i < xs.size(); ++i) {
      library[i] = curve.library(xs[i]);
      truth[i] = curve.precise(xs[i]);
      libraryFromTrue = std::max(libraryFromTrue, UlpsFromTrue(library[i], truth[i]));
    }
    std::cout << curve.name << ", C library: worst " << libraryFromTrue << " ulp from the true value over "
              << xs.size() << " points\n";
    for (MathPath path : VectorPathsOfThisMachine()) {
      std::vector<double> ys = xs;
      // Uneven call lengths, so the partial last vector of a call is exercised too.
      for (std::size_t at = 0, n = 1; at < ys.size(); at += n, n = n % 37 + 1)
        (SaturationMath::For(path).*curve.kernel)(ys.data() + at, static_cast<int>(std::min(n, ys.size() - at)));
      double worstLibrary = 0.0;
      double worstTrue = 0.0;
      std::size_t worstAt = 0;
      std::size_t worstTrueAt = 0;
      for (std::size_t i = 0; i < xs.size(); ++i) {
        const double apart = UlpsApart(ys[i], library[i]);
        if (apart > worstLibrary) {
          worstLibrary = apart;
          worstAt = i;
        }
        const double fromTrue = UlpsFromTrue(ys[i], truth[i]);
        if (fromTrue > worstTrue) {
          worstTrue = fromTrue;
          worstTrueAt = i;
        }
      }
      std::cout << curve.name << ", " << SaturationMath::Name(path) << ": worst " << worstLibrary
                << " ulp from the C library, " << worstTrue << " ulp from the true value\n";
      EXPECT_LE(worstLibrary, 2.0) << curve.name << " on " << SaturationMath::Name(path) << " at "
                                   << std::hexfloat << xs[worstAt] << ": " << ys[worstAt] << " vs " << library[worstAt];
      EXPECT_LE(worstTrue, 1.0) << curve.name << " on " << SaturationMath::Name(path) << " at " << std::hexfloat
                                << xs[worstTrueAt] << " (" << std::defaultfloat << xs[worstTrueAt] << ")";
    }
  }
}

// Signed zeros keep their sign, infinities give ±1, NaN stays NaN, on every path.
TEST(SaturationMathAccuracy, SpecialValuesFollowTheLibrary) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<double> specials = {0.0, -0.0, inf, -inf, nan, -nan, DBL_MIN, -DBL_MIN, DBL_TRUE_MIN,
                                        -DBL_TRUE_MIN, DBL_MAX, -DBL_MAX, 1e-300, 0.625, 1.0, 6.0, 22.0, 1e10};
  std::vector<MathPath> paths = VectorPathsOfThisMachine();
  paths.push_back(MathPath::kExact);
  for (const Curve& curve : Curves()) {
    for (MathPath path : paths) {
      std::vector<double> ys = specials;
      (SaturationMath::For(path).*curve.kernel)(ys.data(), static_cast<int>(ys.size()));
      for (std::size_t i = 0; i < specials.size(); ++i) {
        const double expected = curve.library(specials[i]);
        const std::string where = std::string(curve.name) + " on " + SaturationMath::Name(path) + " of " +
                                  std::to_string(specials[i]);
        if (std::isnan(expected)) {
          EXPECT_TRUE(std::isnan(ys[i])) << where;
          continue;
        }
        EXPECT_LE(UlpsApart(ys[i], expected), 2.0) << where;
        EXPECT_EQ(std::signbit(ys[i]), std::signbit(expected)) << where;
      }
    }
  }
}

// The exact path is the C library itself, value for value.
TEST(SaturationMathPaths, ExactPathIsTheCLibraryAndUnsupportedPathsFallBack) {
  std::vector<double> xs = {-3.5, -1.0, -0.1, 0.0, 0.2, 0.9, 1.7, 4.0};
  std::vector<double> erfs = xs;
  std::vector<double> tanhs = xs;
  SaturationMath::For(MathPath::kExact).erf(erfs.data(), static_cast<int>(xs.size()));
  SaturationMath::For(MathPath::kExact).tanh(tanhs.data(), static_cast<int>(xs.size()));
  for (std::size_t i = 0; i < xs.size(); ++i) {
    EXPECT_EQ(erfs[i], std::erf(xs[i]));
    EXPECT_EQ(tanhs[i], std::tanh(xs[i]));
  }
  EXPECT_TRUE(SaturationMath::Supported(SaturationMath::Fastest()));
  EXPECT_NE(SaturationMath::Fastest(), MathPath::kExact);
  for (MathPath p : {MathPath::kAvx2, MathPath::kAvx512}) {
    if (!SaturationMath::Supported(p)) {
      EXPECT_EQ(SaturationMath::For(p).erf, SaturationMath::For(MathPath::kBaseline).erf) << SaturationMath::Name(p);
    }
  }
}

}  // namespace
