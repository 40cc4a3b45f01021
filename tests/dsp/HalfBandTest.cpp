#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "dsp/HalfBandDesign.h"
#include "dsp/HalfBandStage.h"

namespace {

using Dsp::Double2;
using Dsp::HalfBandDesign;

double Db(double x) { return 20.0 * std::log10(x); }

double ResponseDb(const HalfBandDesign& d, double f) { return Db(std::abs(d.ResponseAt(f))); }

struct DesignCase {
  int count;
  double edge;        // passband edge, fraction of the filter's rate
  double stopbandDb;  // at most this from the mirrored edge up to half the rate
};

TEST(HalfBandDesign, PassesFlatToItsEdgeAndStopsBeyondTheMirroredEdge) {
  const DesignCase cases[] = {{6, 20000.0 / 88200.0, -78}, {4, 20000.0 / 88200.0, -52},
                              {2, 20000.0 / 176400.0, -66}, {2, 20000.0 / 352800.0, -98}};
  for (const DesignCase& c : cases) {
    const HalfBandDesign d = HalfBandDesign::Elliptic(c.count, c.edge);
    ASSERT_EQ(d.count, c.count);
    double worstPass = 0.0;
    double worstStop = -400.0;
    for (double f = 0.0005; f <= c.edge; f += 0.0005) worstPass = std::max(worstPass, std::fabs(ResponseDb(d, f)));
    for (double f = 0.5 - c.edge; f < 0.5; f += 0.0005) worstStop = std::max(worstStop, ResponseDb(d, f));
    EXPECT_LT(worstPass, 1e-4) << c.count << " coefficients, edge " << c.edge;
    EXPECT_LT(worstStop, c.stopbandDb) << c.count << " coefficients, edge " << c.edge;
    EXPECT_NEAR(ResponseDb(d, 0.25), -3.0103, 1e-3) << "half power at a quarter of the rate";
    for (int i = 0; i < d.count; ++i) {
      EXPECT_GT(d.coefficients[i], 0.0);
      EXPECT_LT(d.coefficients[i], 1.0) << "a stable allpass section";
      if (i > 0) {
        EXPECT_GT(d.coefficients[i], d.coefficients[i - 1]);
      }
    }
  }
}

TEST(HalfBandDesign, GroupDelayIsPositiveAndFlatAtLowFrequencies) {
  const HalfBandDesign d = HalfBandDesign::Elliptic(6, 20000.0 / 88200.0);
  const double low = d.GroupDelayAt(0.001);
  EXPECT_GT(low, 1.0);
  EXPECT_LT(low, 4.0);
  EXPECT_NEAR(d.GroupDelayAt(0.02), low, 0.05 * low);
  EXPECT_GT(d.GroupDelayAt(0.22), low) << "the delay grows towards the edge";
}

// A stage run up then down gives back a sine of the band, shifted by the phase of both passes, and
// up alone puts nothing at the image frequency.
TEST(HalfBandStage, UpThenDownGivesTheSignalBack) {
  const HalfBandDesign design = HalfBandDesign::Elliptic(6, 20000.0 / 88200.0);
  Dsp::HalfBandStage<3> up(design);
  Dsp::HalfBandStage<3> down(design);
  const double f = 0.05;  // of the lower rate
  const int frames = 4000;
  std::vector<double> high;
  std::vector<double> back;
  for (int n = 0; n < frames; ++n) {
    const double x = std::sin(2.0 * std::numbers::pi * f * n);
    Double2 a;
    Double2 b;
    up.Up(Double2{x, -x}, a, b);
    high.push_back(a[0]);
    high.push_back(b[0]);
    const Double2 y = down.Down(a, b);
    EXPECT_EQ(y[1], -y[0]) << "the lanes are independent channels";
    back.push_back(y[0]);
  }
  // Both passes: the design's response at f / 2 of the higher rate, twice.
  const std::complex<double> h = design.ResponseAt(f / 2);
  double worst = 0.0;
  for (int n = 1000; n < frames; ++n) {
    const double expected = std::norm(h) * std::sin(2.0 * std::numbers::pi * f * n + 2.0 * std::arg(h));
    worst = std::max(worst, std::fabs(back[n] - expected));
  }
  EXPECT_LT(worst, 1e-4);
  // The image of f at the higher rate lies at 1/2 - f/2 of it.
  std::complex<double> image = 0.0;
  std::complex<double> wanted = 0.0;
  for (int n = 2000; n < 2 * frames; ++n) {
    image += high[n] * std::polar(1.0, -2.0 * std::numbers::pi * (0.5 - f / 2) * n);
    wanted += high[n] * std::polar(1.0, -2.0 * std::numbers::pi * (f / 2) * n);
  }
  EXPECT_LT(Db(std::abs(image) / std::abs(wanted)), -78.0);
}

// Down keeps what lies in the band and removes what would fold into it.
TEST(HalfBandStage, DownRemovesWhatWouldFold) {
  const HalfBandDesign design = HalfBandDesign::Elliptic(2, 20000.0 / 176400.0);
  Dsp::HalfBandStage<1> down(design);
  const double folding = 0.45;  // of the higher rate: lands at 0.05 of the higher rate after folding
  std::vector<double> out;
  for (int n = 0; n < 8000; n += 2) {
    const double a = std::sin(2.0 * std::numbers::pi * folding * n);
    const double b = std::sin(2.0 * std::numbers::pi * folding * (n + 1));
    out.push_back(down.Down(Double2{a, a}, Double2{b, b})[0]);
  }
  double peak = 0.0;
  for (std::size_t n = 1000; n < out.size(); ++n) peak = std::max(peak, std::fabs(out[n]));
  EXPECT_LT(Db(peak), -66.0);
}

TEST(HalfBandStage, ResetSilencesEveryHistory) {
  Dsp::HalfBandStage<3> stage(HalfBandDesign::Elliptic(6, 0.2));
  Double2 a;
  Double2 b;
  for (int n = 0; n < 10; ++n) stage.Up(Double2{1.0, 1.0}, a, b);
  stage.Down(a, b);
  stage.Reset();
  stage.Up(Double2{0.0, 0.0}, a, b);
  EXPECT_EQ(a[0], 0.0);
  EXPECT_EQ(b[1], 0.0);
  EXPECT_EQ(stage.Down(Double2{0.0, 0.0}, Double2{0.0, 0.0})[0], 0.0);
}

}  // namespace
