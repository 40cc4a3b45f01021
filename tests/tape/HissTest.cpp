#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "plugin/tape/HissGenerator.h"
#include "plugin/tape/TapeModel.h"
#include "tests/tape/TapeTestSupport.h"

namespace {

using namespace tape_test;

constexpr double kRate = 44100.0;

TEST(HissRandom, EveryThreadStartsTheSameSequence) {
  for (int run = 0; run < 2; ++run) {
    std::vector<int> draws;
    OnFreshThread([&] {
      for (int i = 0; i < 4; ++i) draws.push_back(HissGenerator::NextDraw());
    });
    EXPECT_EQ(draws, (std::vector<int>{41, 18467, 6334, 26500}));
  }
}

TEST(HissRandom, NoiseSpansMinusOneToOneInSingleSteps) {
  EXPECT_EQ(HissGenerator::Noise(0), -1.0);
  EXPECT_EQ(HissGenerator::Noise(32767), 1.0);
  for (int r : {41, 18467, 16383, 16384}) {
    EXPECT_NEAR(HissGenerator::Noise(r), r / 16383.5 - 1.0, 1e-7) << r;
    EXPECT_EQ(HissGenerator::Noise(r), static_cast<double>(static_cast<float>(HissGenerator::Noise(r)))) << r;
  }
}

// The first frame's noise is draw 41 on the left and 18467 on the right, through the shelf's first
// step (b0 times the noise plus the offset's first -1e-8).
TEST(HissStage, FirstFrameCarriesTheFirstTwoDraws) {
  OnFreshThread([] {
    TapeModel model;
    model.SetSampleRate(44100);
    Stereo silence(1);
    model.AddHiss(silence.At(0), 1);
    const double b0 = model.hissShelf->Coefficients().b0;
    EXPECT_NEAR(silence.left[0], b0 * (model.hissLevel * (41 / 16383.5 - 1) - 1e-8), 1e-7 * model.hissLevel);
    EXPECT_NEAR(silence.right[0], b0 * (model.hissLevel * (18467 / 16383.5 - 1) - 1e-8), 1e-7 * model.hissLevel);
    EXPECT_EQ(HissGenerator::NextDraw(), 6334);
  });
}

double Rms(const std::vector<double>& x) {
  double sum = 0;
  for (double v : x) sum += v * v;
  return std::sqrt(sum / x.size());
}

struct LevelCase {
  double levelDb;
  double unshapedDb;
  double shapedDb;
};

// The uniform noise sits 1/sqrt(3) (4.8 dB) below its level; the shelf adds about 1.1 dB of RMS.
TEST(HissStage, RmsBeforeAndAfterTheShelf) {
  const LevelCase cases[] = {{-76, -80.8, -79.7}, {-100, -104.8, -103.7}, {-60, -64.8, -63.7}};
  for (const LevelCase& c : cases) {
    OnFreshThread([&] {
      std::vector<double> unshaped;
      for (int i = 0; i < 200000; ++i)
        unshaped.push_back(std::exp(c.levelDb * 0.1151292546497) * HissGenerator::Noise(HissGenerator::NextDraw()));
      EXPECT_NEAR(Db(Rms(unshaped)), c.unshapedDb, 0.05) << c.levelDb;
      EXPECT_LE(Peak(unshaped), std::exp(c.levelDb * 0.1151292546497)) << c.levelDb;

      TapeModel model;
      model.SetSampleRate(44100);
      model.hissLevel = std::exp(c.levelDb * 0.1151292546497);
      Stereo shaped(8 * 8192);
      for (int at = 0; at < shaped.Frames(); at += 8192) model.AddHiss(shaped.At(at), 8192);
      EXPECT_NEAR(Db(Rms(shaped.left)), c.shapedDb, 0.1) << c.levelDb;
      EXPECT_NEAR(Db(Rms(shaped.right)), c.shapedDb, 0.1) << c.levelDb;
    });
  }
}

TEST(HissStage, ShelfTiltsTheNoiseTowardsTheBass) {
  TapeModel model;
  model.SetSampleRate(44100);
  const struct {
    double hz, db;
  } cases[] = {{20, 14.8}, {300, 7.5}, {1000, 2.9}, {5000, 0.0}};
  for (const auto& c : cases)
    EXPECT_NEAR(ResponseDb(*model.hissShelf, c.hz, kRate), c.db, c.hz == 5000 ? 0.2 : 0.05) << c.hz << " Hz";
}

// With "Hiss" off the generator is not touched and the shelf does not advance, so the sequence
// carries on where it stopped when the hiss comes back.
TEST(HissStage, HissOffTakesNoDraws) {
  OnFreshThread([] {
    TapeModel model;
    model.SetSampleRate(44100);
    model.hissOn = false;
    Stereo signal(Noise(300, 0.5, 1), Noise(300, 0.5, 2));
    model.Process(signal.At(0), 300);
    EXPECT_EQ(model.hissShelf->ChannelState(0).w1, 0.0);
    EXPECT_EQ(model.hissShelf->ChannelState(0).offset, 1e-8);

    model.hissOn = true;
    model.Process(signal.At(0), 2);  // four draws: 41, 18467, 6334, 26500
    EXPECT_EQ(HissGenerator::NextDraw(), 19169);
  });
}

// Output level scales the hiss with the signal: on silence the output is the hiss times the gain.
TEST(HissStage, OutputGainScalesTheHiss) {
  std::vector<double> plain, lowered;
  OnFreshThread([&] {
    TapeModel model;
    model.SetSampleRate(44100);
    Stereo s(4096);
    model.Process(s.At(0), 4096);
    plain = s.left;
  });
  OnFreshThread([&] {
    TapeModel model;
    model.SetSampleRate(44100);
    model.outputGain = std::exp(-18 * 0.1151292546497);
    Stereo s(4096);
    model.Process(s.At(0), 4096);
    lowered = s.left;
  });
  EXPECT_NEAR(Db(Rms(lowered)) - Db(Rms(plain)), -18.0, 1e-6);
}

}  // namespace

namespace {

// The noise buffers hold 8192 frames; a longer block gets the same hiss as the same frames in pieces.
TEST(HissStage, LongBlocksAreServedInPieces) {
  auto render = [](const std::vector<int>& blocks) {
    tape_test::Stereo out(20000);
    tape_test::OnFreshThread([&] {
      TapeModel model;
      model.SetSampleRate(44100);
      int done = 0;
      for (int block : blocks) {
        model.AddHiss(out.At(done), block);
        done += block;
      }
    });
    return out;
  };
  const tape_test::Stereo whole = render({20000});
  const tape_test::Stereo pieces = render({8192, 8192, 3616});
  EXPECT_EQ(whole.left, pieces.left);
  EXPECT_EQ(whole.right, pieces.right);
  EXPECT_NE(whole.left[19999], 0.0);
}

}  // namespace
