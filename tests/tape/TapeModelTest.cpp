#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "plugin/tape/HissGenerator.h"
#include "plugin/tape/TapeModel.h"
#include "tests/tape/LiteralTapeModel.h"
#include "tests/tape/TapeTestSupport.h"

namespace {

using namespace tape_test;

constexpr double kRate = 44100.0;

struct LiftCase {
  double hz;
  double preEmphasisDb;
};

TEST(TapeModelShelves, PreEmphasisLiftsTheTrebleAndDeEmphasisMirrorsIt) {
  TapeModel model;
  model.SetSampleRate(44100);
  // 1000 Hz is 2.15 dB, which rounds to "about 2.2".
  const LiftCase cases[] = {{1000, 2.15}, {2500, 4.5}, {10000, 8.1}, {20000, 9.0}};
  for (const LiftCase& c : cases) {
    EXPECT_NEAR(ResponseDb(*model.preEmphasis, c.hz, kRate), c.preEmphasisDb, 0.05) << c.hz << " Hz";
    EXPECT_NEAR(ResponseDb(*model.deEmphasis, c.hz, kRate), -ResponseDb(*model.preEmphasis, c.hz, kRate), 1e-9)
        << c.hz << " Hz";
  }
}

TEST(TapeModelShelves, BiasShelfFollowsBiasDbAtTheCurrentRate) {
  struct BiasCase {
    double biasDb;
    double hz;
    double liftDb;
  };
  const BiasCase cases[] = {{6, 5000, 0.6}, {6, 10000, 3.0}, {6, 20000, 6.0}, {3, 10000, 1.5}, {0, 10000, 0.0}};
  for (const BiasCase& c : cases) {
    TapeModel model;
    model.biasDb = c.biasDb;
    model.SetSampleRate(44100);
    EXPECT_NEAR(ResponseDb(*model.biasShelf, c.hz, kRate), c.liftDb, 0.05) << c.biasDb << " dB at " << c.hz << " Hz";
  }
  TapeModel model;
  model.biasDb = 6;
  model.SetSampleRate(96000);
  EXPECT_EQ(model.biasShelf->Params()[0], 96000.0);
  EXPECT_EQ(model.biasShelf->Params()[2], 6.0);
  EXPECT_EQ(model.hissShelf->Params()[0], 96000.0);
}

// Near silence the chain is linear: the erf's slope 2/sqrt(pi) times the filters' responses.
TEST(TapeModelSignal, SmallSignalGainIsTheSaturationSlopeTimesTheFilters) {
  for (int deck : {0, 3, 6}) {
    for (double hz : {100.0, 1000.0, 10000.0}) {
      TapeModel model;
      model.SetSampleRate(44100);
      model.hissOn = false;
      model.voicing.SelectDeck(deck);
      const int frames = 66150;  // 1.5 s; the last second is measured
      Stereo signal(Sine(frames, 0.001, hz, kRate), Sine(frames, 0.001, hz, kRate));
      model.Process(signal.At(0), frames);

      const DeckVoicing& v = model.voicing;
      const DeckVoice& row = v.Voice();
      double expectedDb = Db(2.0 / std::sqrt(std::numbers::pi)) + row.trimDb + ResponseDb(*v.highPass, hz, kRate) +
                          ResponseDb(*v.lowPass, hz, kRate);
      if (row.lowShelfDb != 0) expectedDb += ResponseDb(*v.lowShelf, hz, kRate);
      if (row.bandShelfDb != 0) expectedDb += ResponseDb(*v.bandShelf, hz, kRate);
      if (row.highShelfDb != 0) expectedDb += ResponseDb(*v.highShelf, hz, kRate);
      const double gotDb = Db(AmplitudeAt(signal.left, 22050, 44100, hz, kRate) / 0.001);
      EXPECT_NEAR(gotDb, expectedDb, 0.01) << "deck " << deck << " at " << hz << " Hz";
      EXPECT_EQ(signal.left, signal.right);
    }
  }
}

// Runs the model's stages up to the saturation and returns the settled peak there.
double PeakAfterSaturation(double hz, double amplitude) {
  TapeModel model;
  model.SetSampleRate(44100);
  Stereo signal(Sine(44100, amplitude, hz, kRate), Sine(44100, amplitude, hz, kRate));
  model.preEmphasis->ProcessDouble(signal.Frames(), signal.At(0));
  model.biasShelf->ProcessDouble(signal.Frames(), signal.At(0));
  for (double& x : signal.left) x = std::erf(x);
  return Peak(signal.left, 22050);
}

TEST(TapeModelSignal, FullScaleSinesSaturateTrebleMoreThanBass) {
  // At 100 Hz the pre-emphasis barely lifts, so the peak is close to erf(1).
  EXPECT_NEAR(PeakAfterSaturation(100, 1.0), std::erf(1.0), 0.005);
  // At 10 kHz the pre-emphasis lifts 8 dB first, driving the erf deep into its flat part.
  EXPECT_GT(PeakAfterSaturation(10000, 1.0), 0.999);
  const double bassCompression = PeakAfterSaturation(100, 1.0) / PeakAfterSaturation(100, 0.01);
  const double trebleCompression = PeakAfterSaturation(10000, 1.0) / PeakAfterSaturation(10000, 0.01);
  EXPECT_LT(trebleCompression, 0.5 * bassCompression);

  for (double hz : {100.0, 10000.0}) {
    TapeModel model;
    model.SetSampleRate(44100);
    model.hissOn = false;
    Stereo signal(Sine(44100, 1.0, hz, kRate), Sine(44100, 1.0, hz, kRate));
    model.Process(signal.At(0), signal.Frames());
    const double bound = std::exp(model.voicing.Voice().trimDb * 0.1151292546497);
    EXPECT_LE(Peak(signal.left), bound) << hz << " Hz";
    EXPECT_GT(Peak(signal.left), 0.3 * bound) << hz << " Hz";
  }
}

TEST(TapeModelSignal, SilenceGivesTheFiltersOffsetResponseFarBelowMinus100Db) {
  TapeModel model;
  model.SetSampleRate(44100);
  model.hissOn = false;
  Stereo signal(44100);
  model.Process(signal.At(0), signal.Frames());
  EXPECT_GT(Peak(signal.left), 0.0);
  EXPECT_GT(Peak(signal.right), 0.0);
  EXPECT_LT(Peak(signal.left), 1e-6);
  EXPECT_EQ(model.vuLeft, 0.0);
  EXPECT_EQ(model.clipLeft, 0.0);
}

// A programme with silence, quiet and over-full-scale passages in both channels.
Stereo Programme(int frames, double sampleRate) {
  Stereo s(frames);
  const std::vector<double> noise = Noise(frames, 1.0, 11);
  const std::vector<double> tone = Sine(frames, 1.0, 997, sampleRate);
  for (int i = 0; i < frames; ++i) {
    const double level = i < frames / 8 ? 0.0 : (i < frames / 2 ? 0.05 : (i < 3 * frames / 4 ? 1.6 : 0.4));
    s.left[i] = level * tone[i];
    s.right[i] = level * (0.5 * tone[i] + 0.5 * noise[i]);
  }
  // Edges of the meters' arithmetic: full scale exactly, just below it, and a negative zero.
  const double edges[] = {1.0, -1.0, 0.999999, -0.0, 1.0000001, -1.0};
  for (int k = 0; k < 6; ++k) s.left[frames / 4 + 100 * k] = s.right[frames / 4 + 100 * k + 1] = edges[k];
  return s;
}

struct EquivalenceCase {
  int deck;
  bool hissOn;
  double biasDb;
  double inputDb;
  double outputDb;
  int sampleRate;
};

std::string Describe(const EquivalenceCase& c) {
  return "deck " + std::to_string(c.deck) + (c.hissOn ? " hiss" : " no hiss") + " bias " + std::to_string(c.biasDb) +
         " in " + std::to_string(c.inputDb) + " out " + std::to_string(c.outputDb) + " at " +
         std::to_string(c.sampleRate);
}

void Configure(TapeModel& model, const EquivalenceCase& c) {
  model.biasDb = c.biasDb;
  model.SetSampleRate(c.sampleRate);
  model.voicing.SelectDeck(c.deck);
  model.hissOn = c.hissOn;
  model.inputGain = std::exp(c.inputDb * 0.1151292546497);
  model.outputGain = std::exp(c.outputDb * 0.1151292546497);
}

struct Outcome {
  Stereo audio;
  std::vector<double> meters;  // after every block: vuLeft, vuRight, clipLeft, clipRight
  int nextDraw;
};

template <class Processor>
Outcome Render(const EquivalenceCase& c, const std::vector<int>& blocks, Processor process,
               Dsp::MathPath path = Dsp::MathPath::kExact) {
  Outcome out;
  OnFreshThread([&] {
    TapeModel model;
    model.SetMathPath(path);
    Configure(model, c);
    out.audio = Programme(3 * c.sampleRate / 2, c.sampleRate);
    InBlocks(out.audio, blocks, [&](double* const* channels, int frames) {
      process(model, channels, frames);
      out.meters.insert(out.meters.end(), {model.vuLeft, model.vuRight, model.clipLeft, model.clipRight});
    });
    out.nextDraw = HissGenerator::NextDraw();
  });
  return out;
}

class TapeModelEquivalence : public testing::TestWithParam<EquivalenceCase> {};

// On the exact path, the regrouped Process must give bit for bit what the stage-by-stage reading
// gives: audio, meters and the hiss draws taken.
TEST_P(TapeModelEquivalence, RegroupedProcessMatchesTheLiteralChainBitForBit) {
  const EquivalenceCase& c = GetParam();
  const std::vector<int> blocks = {512, 1, 37, 4096, 8192, 64};
  const Outcome literal = Render(c, blocks, ProcessLiterally);
  const Outcome fused = Render(c, blocks, [](TapeModel& m, double* const* ch, int n) { m.Process(ch, n); });
  ASSERT_EQ(literal.audio.Frames(), fused.audio.Frames());
  for (int i = 0; i < literal.audio.Frames(); ++i) {
    ASSERT_EQ(std::memcmp(&literal.audio.left[i], &fused.audio.left[i], sizeof(double)), 0)
        << Describe(c) << ": left differs at " << i << ": " << literal.audio.left[i] << " vs " << fused.audio.left[i];
    ASSERT_EQ(std::memcmp(&literal.audio.right[i], &fused.audio.right[i], sizeof(double)), 0)
        << Describe(c) << ": right differs at " << i;
  }
  EXPECT_EQ(literal.meters, fused.meters) << Describe(c);
  EXPECT_EQ(literal.nextDraw, fused.nextDraw) << Describe(c);
}

// Every vector path of this processor stays within 1e-11 of full scale of the literal chain, and
// leaves the meters and the hiss draws exactly as they are. The bound is set by the filters, not by
// the kernels: low corner frequencies give Direct Form II histories some 1e5 times the signal, whose
// rounding turns the kernels' one-ulp differences from the C library into a few 1e-12 (see below).
TEST_P(TapeModelEquivalence, VectorPathsStayWithinOneInAHundredBillionOfTheLiteralChain) {
  const EquivalenceCase& c = GetParam();
  const std::vector<int> blocks = {512, 1, 37, 4096, 8192, 64};
  const Outcome literal = Render(c, blocks, ProcessLiterally);
  for (Dsp::MathPath path : {Dsp::MathPath::kBaseline, Dsp::MathPath::kAvx2, Dsp::MathPath::kAvx512}) {
    if (!Dsp::SaturationMath::Supported(path)) continue;
    const Outcome fast = Render(
        c, blocks, [](TapeModel& m, double* const* ch, int n) { m.Process(ch, n); }, path);
    ASSERT_EQ(literal.audio.Frames(), fast.audio.Frames());
    double worst = 0.0;
    for (int i = 0; i < literal.audio.Frames(); ++i) {
      worst = std::max({worst, std::fabs(literal.audio.left[i] - fast.audio.left[i]),
                        std::fabs(literal.audio.right[i] - fast.audio.right[i])});
    }
    EXPECT_LE(worst, 1e-11) << Describe(c) << " on " << Dsp::SaturationMath::Name(path);
    EXPECT_EQ(literal.meters, fast.meters) << Describe(c);
    EXPECT_EQ(literal.nextDraw, fast.nextDraw) << Describe(c);
  }
}

// Why the bound above is 1e-11 and not 1e-12: the C library's erf is itself not correctly rounded
// for a few values in a hundred. The literal chain with erf rounded from the long-double function
// instead, closer to the true curve, moves by more than 1e-12 of full scale on some settings: the
// one-ulp differences add up in the large histories of the filters with low corners, whose rounding
// then differs. A kernel can match the C library's own errors only by being it.
TEST(TapeModelPrecision, ACloserErfMovesTheLiteralChainByMoreThanATrillionth) {
  const std::vector<int> blocks = {512, 1, 37, 4096, 8192, 64};
  double worst = 0.0;
  for (const EquivalenceCase& c : {EquivalenceCase{4, false, 6, 0, 0, 96000}, EquivalenceCase{6, false, 0, 0, -3, 88200}}) {
    const Outcome literal = Render(c, blocks, ProcessLiterally);
    const Outcome closer = Render(c, blocks, [&](TapeModel& m, double* const* ch, int n) {
      ProcessLiterallyWith(m, ch, n, [](int, int, double x) { return static_cast<double>(std::erf(static_cast<long double>(x))); });
    });
    for (int i = 0; i < literal.audio.Frames(); ++i) {
      worst = std::max({worst, std::fabs(literal.audio.left[i] - closer.audio.left[i]),
                        std::fabs(literal.audio.right[i] - closer.audio.right[i])});
    }
  }
  EXPECT_GT(worst, 1e-12);
  EXPECT_LT(worst, 1e-11);
}

INSTANTIATE_TEST_SUITE_P(Settings, TapeModelEquivalence,
                         testing::Values(EquivalenceCase{0, true, 0, 0, 0, 44100},
                                         EquivalenceCase{1, false, 3, 6, -6, 44100},
                                         EquivalenceCase{2, true, 6, 18, -18, 48000},
                                         EquivalenceCase{3, true, 0, -18, 18, 48000},
                                         EquivalenceCase{4, false, 6, 0, 0, 96000},
                                         EquivalenceCase{5, true, 3, 12, 0, 44100},
                                         EquivalenceCase{6, true, 0, 0, -3, 88200},
                                         EquivalenceCase{7, false, 0, -6, 6, 44100}));

TEST(TapeModelBlocks, AudioDoesNotDependOnHowTheSignalIsCut) {
  const EquivalenceCase c{3, true, 6, 6, 0, 48000};
  auto process = [](TapeModel& m, double* const* ch, int n) { m.Process(ch, n); };
  const Outcome whole = Render(c, {8192}, process);
  for (const std::vector<int>& blocks : std::vector<std::vector<int>>{{1}, {32}, {511, 3, 1000}}) {
    const Outcome cut = Render(c, blocks, process);
    EXPECT_EQ(cut.audio.left, whole.audio.left) << "first block " << blocks[0];
    EXPECT_EQ(cut.audio.right, whole.audio.right) << "first block " << blocks[0];
    EXPECT_EQ(cut.nextDraw, whole.nextDraw);
  }
}

// The hiss buffers hold 8192 frames; a longer block is served in pieces and reads like them.
TEST(TapeModelBlocks, BlocksLongerThanTheHissBuffersAreServedInPieces) {
  const EquivalenceCase c{0, true, 0, 0, 0, 44100};
  auto process = [](TapeModel& m, double* const* ch, int n) { m.Process(ch, n); };
  const Outcome pieces = Render(c, {8192, 8192, 8192, 8192, 8192, 8192, 8192, 8192, 909}, process);
  const Outcome longBlock = Render(c, {66150}, process);
  EXPECT_EQ(longBlock.audio.left, pieces.audio.left);
  EXPECT_EQ(longBlock.audio.right, pieces.audio.right);
  ASSERT_EQ(longBlock.meters.size(), 4u);
  EXPECT_EQ(longBlock.meters, std::vector<double>(pieces.meters.end() - 4, pieces.meters.end()));
}

// A host reporting no usable rate must not turn the shelves' coefficients, and with them every
// later sample, into NaN.
TEST(TapeModelShelves, RateBelowOneHertzKeepsTheLastDesign) {
  TapeModel model;
  model.SetSampleRate(48000);
  model.SetSampleRate(0);
  model.SetSampleRate(-44100);
  EXPECT_EQ(model.sampleRate, 48000);
  EXPECT_EQ(model.clipFollower[0].fallCoeff, std::exp(-1.0 / 28800));
  model.sampleRate = 0;  // written directly, as the reset may do
  model.UpdateShelves();
  EXPECT_EQ(model.preEmphasis->Params()[0], 48000.0);
  Stereo signal(Noise(512, 0.5, 3), Noise(512, 0.5, 4));
  model.Process(signal.At(0), 512);
  for (int i = 0; i < 512; ++i) ASSERT_TRUE(std::isfinite(signal.left[i]) && std::isfinite(signal.right[i])) << i;
}

// Whole rates up to the largest int: the meters' sample counts used to be formed in int and
// overflow above 7.1 MHz (coefficients above 1, meters growing without bound), and every shelf
// frequency at or above Nyquist made its filter unstable.
TEST(TapeModelShelves, AnyRateFromOneHertzGivesFiniteAudioAndMeters) {
  for (int rate : {1, 10, 8000, 16000, 20000, 768000, 7158279, std::numeric_limits<int>::max()}) {
    SCOPED_TRACE(rate);
    TapeModel model;
    model.biasDb = 6;
    model.SetSampleRate(rate);
    for (const auto* follower : {&model.vuStage1[0], &model.vuStage2[1], &model.clipFollower[0]}) {
      EXPECT_GE(follower->fallCoeff, 0.0);
      EXPECT_LE(follower->fallCoeff, 1.0);
    }
    Stereo signal(Noise(4096, 1.5, 3), Noise(4096, 1.5, 4));
    model.Process(signal.At(0), 4096);
    for (int i = 0; i < 4096; ++i) {
      ASSERT_TRUE(std::isfinite(signal.left[i]) && std::isfinite(signal.right[i])) << i;
      ASSERT_LT(std::fabs(signal.left[i]), 4.0) << i;
    }
    EXPECT_TRUE(std::isfinite(model.vuLeft) && std::isfinite(model.clipRight));
  }
}

TEST(TapeModelConstruction, StartsWithTheDefaultsAndAFullyDesignedChain) {
  TapeModel model;
  EXPECT_EQ(model.sampleRate, 44100);
  EXPECT_EQ(model.inputGain, 1.0);
  EXPECT_EQ(model.outputGain, 1.0);
  EXPECT_EQ(model.biasDb, 0.0);
  EXPECT_TRUE(model.hissOn);
  EXPECT_NEAR(Db(model.hissLevel), -76.0, 1e-9);
  EXPECT_EQ(model.voicing.deck, 0);
  EXPECT_EQ(model.vuStage1[0].value, 0.0);
  EXPECT_EQ(model.clipFollower[1].value, 0.0);
  Stereo signal(Noise(256, 0.5, 1), Noise(256, 0.5, 2));
  model.Process(signal.At(0), 256);
  for (double x : signal.left) ASSERT_TRUE(std::isfinite(x));
}

}  // namespace

namespace {

// New models take the fastest vector path, or the exact one when SPOOLEX_EXACT_MATH asks for it
// (this binary also runs with it set).
TEST(TapeModelMath, NewModelsFollowTheEnvironment) {
  const char* exact = std::getenv("SPOOLEX_EXACT_MATH");
  const bool wantExact = exact && *exact && std::string(exact) != "0";
  TapeModel model;
  EXPECT_EQ(model.MathPath(), wantExact ? Dsp::MathPath::kExact : Dsp::SaturationMath::Fastest());
}

}  // namespace
