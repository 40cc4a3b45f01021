/*
 * Tests how VU readings and raw levels map to needle positions, then how the tape model meters
 * blocks of audio. The fixture runs each block through MeasureVu and then MeasureClip, the same
 * order as the model's own chain. The VU side keeps two follower stages per channel, vuStage1 and
 * vuStage2; the clip side keeps a follower that jumps at once to the peak and decays slowly.
 * SetSampleRate derives every follower coefficient, so each model sets its rate before it meters
 * anything.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "plugin/tape/TapeModel.h"
#include "plugin/tape/VuScale.h"
#include "tests/tape/TapeTestSupport.h"

namespace {

using namespace tape_test;

// The scale runs from -23 VU at position 0 to about 3.04 VU at position 1, and readings outside
// that range clamp, as the 18 and -40 cases show.
TEST(VuScale, NeedlePositionsAlongTheScale) {
  const struct {
    double vu, position;
  } cases[] = {{-23.0, 0.0},   {-20, 0.0217}, {-10, 0.1083}, {-5, 0.2886}, {-3, 0.4090}, {-1, 0.5640},
               {0, 0.6558},    {1, 0.7580},   {2, 0.8711},   {3, 0.9957},  {3.04, 1.0},  {18, 1.0},
               {-40, 0.0}};
  for (const auto& c : cases) EXPECT_NEAR(VuScale::PositionOfVu(c.vu), c.position, 5e-5) << c.vu << " VU";
}

TEST(VuScale, SilenceAndNaNRestAtZero) {
  EXPECT_EQ(VuScale::Position(0.0), 0.0);
  // Minus infinity and NaN both read 0 instead of passing through.
  EXPECT_EQ(VuScale::PositionOfVu(-std::numeric_limits<double>::infinity()), 0.0);
  EXPECT_EQ(VuScale::PositionOfVu(std::numeric_limits<double>::quiet_NaN()), 0.0);
  // -18 dB peak less the 3.9 dB from peak to rectified average reads 0 VU.
  EXPECT_NEAR(VuScale::Position(std::pow(10.0, (-18 - 3.9) / 20)), VuScale::PositionOfVu(0), 1e-12);
}

// A fixture that meters blocks of a signal the way the tape model does.
class Meters : public testing::Test {
 protected:
  void SetUp() override { model.SetSampleRate(44100); }

  void Measure(std::vector<double> left, std::vector<double> right) {
    Stereo s(std::move(left), std::move(right));
    model.MeasureVu(s.At(0), s.Frames());
    model.MeasureClip(s.At(0), s.Frames());
  }

  TapeModel model;
};

TEST_F(Meters, MinusEighteenDecibelSineSettlesJustBelowZeroVu) {
  const double amplitude = std::pow(10.0, -18.0 / 20);
  const std::vector<double> sine = Sine(44100 * 2, amplitude, 1000, 44100);
  // 88200 frames in 512-frame blocks leaves a last block of 136, which min keeps inside the
  // vector.
  for (int at = 0; at < static_cast<int>(sine.size()); at += 512) {
    const int n = std::min<int>(512, sine.size() - at);
    Measure({sine.begin() + at, sine.begin() + at + n}, {sine.begin() + at, sine.begin() + at + n});
  }
  // About -0.02 VU.
  EXPECT_NEAR(model.vuLeft, 0.654, 0.001);
  // Identical channels must give bit-identical readings.
  EXPECT_EQ(model.vuRight, model.vuLeft);
  EXPECT_EQ(model.clipLeft, 0.0);
}

TEST_F(Meters, FullScaleSinePinsTheNeedle) {
  const std::vector<double> sine = Sine(44100, 1.0, 441, 44100);  // peaks of exactly 1 every 100 samples
  Measure(sine, std::vector<double>(sine.size(), 0.0));
  // The needle position clamps at 1, so a full-scale sine reads exactly 1.
  EXPECT_EQ(model.vuLeft, 1.0);
  EXPECT_EQ(model.vuRight, 0.0);
  // The envelope decays only slightly over the 100 samples between peaks, so it stays just below
  // 1.
  EXPECT_GT(model.clipLeft, 0.99);
  EXPECT_LE(model.clipLeft, 1.0);
  EXPECT_EQ(model.clipRight, 0.0);
}

TEST_F(Meters, ClipEnvelopeJumpsAndDecaysWithASixTenthsSecondTimeConstant) {
  Measure({1.5}, {-2.0});
  EXPECT_EQ(model.clipLeft, 1.5);
  EXPECT_EQ(model.clipRight, 2.0);
  // 44100 × 0.6 = 26460 samples per time constant.
  const double fall = std::exp(-1.0 / (44100 * 0.6));
  EXPECT_EQ(model.clipFollower[0].fallCoeff, fall);
  // A smaller over-full-scale sample pulls the envelope only part of the way down.
  Measure({1.2}, {0.0});
  // A sample below the envelope is blended in by one step of the one-pole fall.
  EXPECT_EQ(model.clipLeft, (1 - fall) * 1.2 + fall * 1.5);
  Measure({1.5}, {0.0});
  Measure(std::vector<double>(1000, 0.0), std::vector<double>(1000, 0.0));
  EXPECT_NEAR(model.clipLeft, 1.5 * std::pow(fall, 1000), 1e-12);
  // 1000 + 25460 = 26460 samples is one time constant, so the envelope falls to 1.5/e.
  Measure(std::vector<double>(25460, 0.0), std::vector<double>(25460, 0.0));
  EXPECT_NEAR(model.clipLeft, 1.5 / std::exp(1.0), 1e-12);
}

TEST_F(Meters, ClipLightNeedsFullScale) {
  const struct {
    double sample, envelope;
  } cases[] = {{0.999, 0.0}, {-0.999, 0.0}, {1.0, 1.0}, {-1.0, 1.0}, {1.25, 1.25}};
  for (const auto& c : cases) {
    TapeModel fresh;
    fresh.SetSampleRate(44100);
    Stereo s(std::vector<double>(4410, c.sample), std::vector<double>(4410, 0.0));
    fresh.MeasureClip(s.At(0), s.Frames());
    EXPECT_NEAR(fresh.clipLeft, c.envelope, 1e-12) << c.sample;
  }
}

TEST_F(Meters, SilenceFromStartReadsZero) {
  Measure(std::vector<double>(512, 0.0), std::vector<double>(512, 0.0));
  EXPECT_EQ(model.vuLeft, 0.0);
  EXPECT_EQ(model.vuRight, 0.0);
  EXPECT_EQ(model.clipLeft, 0.0);
  EXPECT_EQ(model.clipRight, 0.0);
}

TEST_F(Meters, NaNInputDropsTheNeedleWithoutLightingTheClip) {
  // The left stage-2 value holds NaN while the displayed reading falls to 0; the right channel
  // meters normally.
  Measure(std::vector<double>(64, std::numeric_limits<double>::quiet_NaN()), std::vector<double>(64, 0.5));
  EXPECT_EQ(model.vuLeft, 0.0);
  EXPECT_TRUE(std::isnan(model.vuStage2[0].value));
  EXPECT_EQ(model.clipLeft, 0.0);
  EXPECT_GT(model.vuStage2[1].value, 0.0);
}

// The reading is the block's largest second-stage value, so it depends on how blocks are cut.
TEST_F(Meters, ReadingDependsOnBlockLength) {
  TapeModel shortBlocks;
  shortBlocks.SetSampleRate(44100);
  const std::vector<double> burst = Sine(4410, 0.05, 1000, 44100);
  std::vector<double> signal = burst;
  // A 0.1 s burst followed by 0.1 s of silence.
  signal.resize(8820, 0.0);
  Measure(signal, signal);
  for (int at = 0; at < 8820; at += 441) {
    Stereo s(std::vector<double>(signal.begin() + at, signal.begin() + at + 441),
             std::vector<double>(signal.begin() + at, signal.begin() + at + 441));
    shortBlocks.MeasureVu(s.At(0), 441);
  }
  // The follower state is the same however the blocks are cut; only the reading differs.
  EXPECT_EQ(shortBlocks.vuStage2[0].value, model.vuStage2[0].value);
  EXPECT_GT(model.vuLeft, 0.0);
  EXPECT_LT(shortBlocks.vuLeft, model.vuLeft);
}

TEST(MeterCoefficients, FollowTheSampleRate) {
  TapeModel model;
  model.SetSampleRate(48000);
  // At 48000 Hz, 14400 samples is 0.3 s, the time for these coefficients to fall to 1%.
  EXPECT_EQ(model.vuStage1[1].riseCoeff, std::pow(0.01, 1.0 / 14400));
  EXPECT_EQ(model.vuStage2[0].fallCoeff, std::pow(0.01, 1.0 / 14400));
  EXPECT_EQ(model.clipFollower[0].riseCoeff, 0.0);
  // 28800 = 48000 × 0.6, the clip decay time constant in samples.
  EXPECT_EQ(model.clipFollower[1].fallCoeff, std::exp(-1.0 / 28800));
  EXPECT_EQ(model.vuStage1[0].sampleRate, 48000);
}

}  // namespace
