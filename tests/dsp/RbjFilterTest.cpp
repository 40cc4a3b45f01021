#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "dsp/FilterDesign.h"
#include "dsp/RbjDesigns.h"
#include "tests/dsp/FilterTestSupport.h"

namespace {

using namespace Dsp::RBJ::Design;
using filter_test::MagnitudeDb;
using filter_test::Noise;

template <class D>
using Stereo = Dsp::FilterDesign<D, 2, Dsp::DirectFormII>;

constexpr double kRate = 44100.0;

// Runs both channels of a filter over copies of the given signals.
std::vector<std::vector<double>> Filtered(Dsp::Filter& filter, std::vector<double> left, std::vector<double> right) {
  double* channels[2] = {left.data(), right.data()};
  filter.ProcessDouble(static_cast<int>(left.size()), channels);
  return {left, right};
}

TEST(RbjCoefficients, LowPassNearNyquistIsFiniteWithRawA0) {
  Stereo<LowPass> filter;
  filter.AssignParams({kRate, 20000, 0.7, 0, 0, 0, 0, 0});
  const Dsp::BiquadCoefficients& c = filter.Coefficients();
  const double w0 = 20000 * 6.283185307179586 / kRate;
  const double a0 = 1 + std::sin(w0) / 1.4;
  EXPECT_EQ(c.a0, a0);
  EXPECT_EQ(c.a1, -2 * std::cos(w0) / a0);
  EXPECT_EQ(c.a2, (1 - std::sin(w0) / 1.4) / a0);
  EXPECT_EQ(c.b0, (1 - std::cos(w0)) / 2 / a0);
  EXPECT_EQ(c.b1, (1 - std::cos(w0)) / a0);
  EXPECT_EQ(c.b2, c.b0);
  for (double v : {c.a0, c.a1, c.a2, c.b0, c.b1, c.b2}) EXPECT_TRUE(std::isfinite(v));
}

// Gains every cookbook design must show at DC, at Nyquist and at its design frequency.
struct ResponseCase {
  const char* name;
  std::shared_ptr<Dsp::Filter> filter;
  Dsp::FilterParams params;
  double dcGain;
  double nyquistGain;
  double atFrequencyGain;
};

class RbjResponse : public testing::TestWithParam<ResponseCase> {};

TEST_P(RbjResponse, HitsTheDesignGains) {
  const ResponseCase& c = GetParam();
  c.filter->AssignParams(c.params);
  const double rate = c.params[0];
  auto gainAt = [&](double hz) { return std::abs(c.filter->ResponseAt(hz / rate)); };
  EXPECT_NEAR(gainAt(1e-6 * rate), c.dcGain, 1e-6) << c.name;
  EXPECT_NEAR(gainAt(0.5 * rate), c.nyquistGain, 1e-6) << c.name;
  EXPECT_NEAR(gainAt(c.params[1]), c.atFrequencyGain, 1e-12) << c.name;
}

// Linear gains of the shelves' dB settings and of half of them.
double Gain(double db) { return std::pow(10.0, db / 20); }

INSTANTIATE_TEST_SUITE_P(
    Designs, RbjResponse,
    testing::Values(
        // A second-order low or high pass has magnitude Q at its cutoff.
        ResponseCase{"low pass", std::make_shared<Stereo<LowPass>>(), {kRate, 1000, 2, 0, 0, 0, 0, 0}, 1, 0, 2},
        ResponseCase{"high pass", std::make_shared<Stereo<HighPass>>(), {kRate, 1000, 2, 0, 0, 0, 0, 0}, 0, 1, 2},
        // Shelves reach their full gain on their side and half of it (in dB) at the corner.
        ResponseCase{"low shelf", std::make_shared<Stereo<LowShelf>>(), {kRate, 300, 12, 1, 0, 0, 0, 0}, Gain(12), 1, Gain(6)},
        ResponseCase{"high shelf", std::make_shared<Stereo<HighShelf>>(), {kRate, 3000, -9, 0.5, 0, 0, 0, 0}, 1, Gain(-9), Gain(-4.5)},
        ResponseCase{"band shelf", std::make_shared<Stereo<BandShelf>>(), {kRate, 1000, 10, 1.5, 0, 0, 0, 0}, 1, 1, Gain(10)}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& ch : name) if (ch == ' ') ch = '_';
      return name;
    });

// The bandwidth is the distance in octaves between the two frequencies where the band shelf
// reaches half its gain in dB (exactly so before the bilinear transform, within 1 % after it).
TEST(RbjCoefficients, BandShelfBandwidthIsInOctavesBetweenHalfGainPoints) {
  for (double octaves : {0.5, 1.0, 2.0}) {
    Stereo<BandShelf> filter;
    const double center = 2000, gainDb = 8;
    filter.AssignParams({kRate, center, gainDb, octaves, 0, 0, 0, 0});
    auto halfGainBetween = [&](double lo, double hi) {
      const bool rising = MagnitudeDb(filter, lo, kRate) < MagnitudeDb(filter, hi, kRate);
      for (int i = 0; i < 200; ++i) {
        const double mid = std::sqrt(lo * hi);
        ((MagnitudeDb(filter, mid, kRate) < gainDb / 2) == rising ? lo : hi) = mid;
      }
      return lo;
    };
    const double below = halfGainBetween(1.0, center);
    const double above = halfGainBetween(center, 22049.0);
    EXPECT_NEAR(std::log2(above / below), octaves, 0.01 * octaves) << octaves << " octaves";
  }
}

// The recursion must follow one fixed operation order so that any reading of it gives the same bits.
TEST(RbjProcessing, FollowsTheDirectFormIIRecursionExactlyAcrossBlocks) {
  Stereo<HighShelf> filter;
  filter.AssignParams({kRate, 2500, 9, 0.3, 0, 0, 0, 0});
  const Dsp::BiquadCoefficients c = filter.Coefficients();
  const std::vector<double> left = Noise(3000, 0.9, 1), right = Noise(3000, 0.5, 2);

  std::vector<double> expected[2] = {left, right};
  for (std::vector<double>& channel : expected) {
    double w1 = 0, w2 = 0, offset = 1e-8;
    for (double& x : channel) {
      offset = -offset;
      const double w = x - c.a1 * w1 - c.a2 * w2 + offset;
      x = (c.b1 * w1 + c.b0 * w) + c.b2 * w2;
      w2 = w1;
      w1 = w;
    }
  }

  std::vector<double> got[2] = {left, right};
  int done = 0;
  for (int block : {1, 2, 511, 7, 1000, 1479}) {
    double* channels[2] = {got[0].data() + done, got[1].data() + done};
    filter.ProcessDouble(block, channels);
    done += block;
  }
  ASSERT_EQ(done, 3000);
  EXPECT_EQ(got[0], expected[0]);
  EXPECT_EQ(got[1], expected[1]);
}

TEST(RbjProcessing, ZeroDecibelShelvesPassTheSignalPlusTheAlternatingOffset) {
  std::unique_ptr<Dsp::Filter> shelves[] = {std::make_unique<Stereo<LowShelf>>(), std::make_unique<Stereo<HighShelf>>(),
                                            std::make_unique<Stereo<BandShelf>>()};
  for (auto& shelf : shelves) {
    shelf->AssignParams({kRate, 10000, 0, 0.7, 0, 0, 0, 0});
    const std::vector<double> in = Noise(64, 1.0, 3);
    const auto out = Filtered(*shelf, in, in);
    for (int i = 0; i < 64; ++i) {
      const double offset = i % 2 == 0 ? -1e-8 : 1e-8;
      EXPECT_NEAR(out[0][i] - in[i], offset, 1e-14) << shelf->DesignName() << " sample " << i;
      EXPECT_EQ(out[1][i], out[0][i]) << shelf->DesignName() << " sample " << i;
    }
  }
}

TEST(RbjProcessing, ZeroSlopeGivesNaNCoefficientsAndNaNOutput) {
  Stereo<HighShelf> filter;
  filter.AssignParams({kRate, 1.0, 0.0, 0.0, 0, 0, 0, 0});
  EXPECT_TRUE(std::isnan(filter.Coefficients().b0));
  EXPECT_TRUE(std::isnan(filter.Coefficients().a2));
  const std::complex<double> response = filter.ResponseAt(0.1);
  EXPECT_TRUE(std::isnan(response.real()) && std::isnan(response.imag()));
  const auto out = Filtered(filter, {0.5, 0.0, -0.5}, {0.0, 0.0, 0.0});
  for (const auto& channel : out)
    for (double y : channel) EXPECT_TRUE(std::isnan(y));
}

// A design frequency at or above Nyquist used to give a section with poles outside the unit circle
// (NaN output at 16 kHz for the tape model's 10 kHz bias shelf). Every design is made at no more than
// kHighestDesignFraction of the rate instead: stable, bounded, and the same as asking for that limit.
TEST(RbjCoefficients, FrequenciesAtOrAboveNyquistAreDesignedJustBelowIt) {
  struct Case {
    const char* name;
    std::shared_ptr<Dsp::Filter> filter, atLimit;
    double third, fourth;
  };
  const Case designs[] = {
      {"low pass", std::make_shared<Stereo<LowPass>>(), std::make_shared<Stereo<LowPass>>(), 1.18, 0},
      {"high pass", std::make_shared<Stereo<HighPass>>(), std::make_shared<Stereo<HighPass>>(), 0.78, 0},
      {"low shelf", std::make_shared<Stereo<LowShelf>>(), std::make_shared<Stereo<LowShelf>>(), 15, 0.3},
      {"high shelf", std::make_shared<Stereo<HighShelf>>(), std::make_shared<Stereo<HighShelf>>(), 6, 0.7},
      {"band shelf", std::make_shared<Stereo<BandShelf>>(), std::make_shared<Stereo<BandShelf>>(), 0.5, 2.0},
  };
  struct Rate {
    double sampleRate, frequency;
  };
  const Rate rates[] = {{16000, 10000}, {11025, 10000}, {20000, 10000}, {44100, 30000}, {8000, 20000}, {1, 300}};
  for (const Case& d : designs) {
    for (const Rate& r : rates) {
      SCOPED_TRACE(testing::Message() << d.name << ", " << r.frequency << " Hz at " << r.sampleRate << " Hz");
      d.filter->AssignParams({r.sampleRate, r.frequency, d.third, d.fourth, 0, 0, 0, 0});
      d.atLimit->AssignParams({r.sampleRate, kHighestDesignFraction * r.sampleRate, d.third, d.fourth, 0, 0, 0, 0});
      const std::complex<double> response = d.filter->ResponseAt(0.3);
      EXPECT_EQ(response, d.atLimit->ResponseAt(0.3));
      // Stable: both poles inside the unit circle.
      for (const auto& pair : d.filter->PoleZeroPairs()) {
        for (const std::complex<double>& pole : pair.poles) EXPECT_LT(std::abs(pole), 1.0);
      }
      std::vector<double> noise = Noise(4096, 1.0, 7);
      const auto out = Filtered(*d.filter, noise, noise);
      double peak = 0;
      for (double y : out[0]) peak = std::max(peak, std::abs(y));
      EXPECT_LT(peak, 100.0);
    }
  }
}

// Silence after ClearState is the response to the offset, whose sign sequence carries on.
TEST(RbjProcessing, ClearStateZeroesHistoryButKeepsTheOffsetPhase) {
  for (int samplesBefore : {3, 4}) {
    Stereo<LowPass> used, fresh;
    used.AssignParams({kRate, 500, 0.7, 0, 0, 0, 0, 0});
    fresh.AssignParams(used.Params());
    Filtered(used, Noise(samplesBefore, 1.0, 4), Noise(samplesBefore, 1.0, 5));
    used.ClearState();
    EXPECT_EQ(used.ChannelState(0).w1, 0.0);
    EXPECT_EQ(used.ChannelState(1).w2, 0.0);

    const std::vector<double> silence(200, 0.0);
    const auto afterClear = Filtered(used, silence, silence);
    const auto fromFresh = Filtered(fresh, silence, silence);
    const double sign = samplesBefore % 2 == 0 ? 1.0 : -1.0;
    for (int i = 0; i < 200; ++i) {
      ASSERT_EQ(afterClear[0][i], sign * fromFresh[0][i]) << samplesBefore << " before, sample " << i;
      ASSERT_EQ(afterClear[1][i], sign * fromFresh[1][i]) << samplesBefore << " before, sample " << i;
    }
    EXPECT_NE(afterClear[0][199], 0.0);
    EXPECT_LT(std::fabs(afterClear[0][199]), 1e-7);
  }
}

// Only the output is rounded to float; the history stays double, so the float path gives the
// double path's result rounded once.
TEST(RbjProcessing, FloatPathIsTheDoublePathRoundedOnOutput) {
  Stereo<BandShelf> asDouble, asFloat;
  asDouble.AssignParams({kRate, 150, -2.0, 0.9, 0, 0, 0, 0});
  asFloat.AssignParams(asDouble.Params());
  std::vector<float> floats[2];
  std::vector<double> doubles[2];
  for (int c = 0; c < 2; ++c) {
    for (double x : Noise(2000, 0.8, 6 + c)) floats[c].push_back(static_cast<float>(x));
    doubles[c].assign(floats[c].begin(), floats[c].end());
  }
  float* fch[2] = {floats[0].data(), floats[1].data()};
  double* dch[2] = {doubles[0].data(), doubles[1].data()};
  asFloat.ProcessFloat(2000, fch);
  asDouble.ProcessDouble(2000, dch);
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(floats[c][i], static_cast<float>(doubles[c][i])) << c << "/" << i;
}

TEST(RbjProcessing, AssignParamsKeepsTheHistory) {
  Stereo<LowShelf> retuned, untouched;
  retuned.AssignParams({kRate, 300, 15, 0.3, 0, 0, 0, 0});
  untouched.AssignParams(retuned.Params());
  const std::vector<double> in = Noise(400, 0.7, 8);
  const std::vector<double> first(in.begin(), in.begin() + 200), second(in.begin() + 200, in.end());
  Filtered(retuned, first, first);
  retuned.AssignParams(retuned.Params());
  const std::vector<double> secondHalf = Filtered(retuned, second, second)[0];
  const std::vector<double> whole = Filtered(untouched, in, in)[0];
  EXPECT_EQ(secondHalf, std::vector<double>(whole.begin() + 200, whole.end()));
}

TEST(RbjAnalysis, PolesAndZerosSolveTheSection) {
  Stereo<LowPass> filter;
  filter.AssignParams({kRate, 1000, 0.7, 0, 0, 0, 0, 0});
  const Dsp::BiquadCoefficients& c = filter.Coefficients();
  const Dsp::PoleZeroList list = filter.PoleZeroPairs();
  ASSERT_EQ(list.size(), 1u);
  for (const std::complex<double>& p : list[0].poles) {
    EXPECT_LT(std::abs(p), 1.0);
    EXPECT_LT(std::abs(p * p + c.a1 * p + c.a2), 1e-12);
  }
  // A low pass has its double zero at Nyquist.
  for (const std::complex<double>& z : list[0].zeros) EXPECT_LT(std::abs(z + 1.0), 1e-6);
}

}  // namespace
