#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "plugin/tape/DeckVoicing.h"
#include "tests/tape/TapeTestSupport.h"

namespace {

using namespace tape_test;

constexpr double kRate = 44100.0;

// Small-signal magnitude of the whole voicing (filters that run, and the trim), tanh aside.
double VoicingDb(const DeckVoicing& v, double hz) {
  const DeckVoice& row = v.Voice();
  double db = row.trimDb + ResponseDb(*v.highPass, hz, kRate) + ResponseDb(*v.lowPass, hz, kRate);
  if (row.lowShelfDb != 0) db += ResponseDb(*v.lowShelf, hz, kRate);
  if (row.bandShelfDb != 0) db += ResponseDb(*v.bandShelf, hz, kRate);
  if (row.highShelfDb != 0) db += ResponseDb(*v.highShelf, hz, kRate);
  return db;
}

struct MagnitudeCase {
  int deck;
  double hz;
  double db;
};

TEST(DeckVoicingResponse, DecksHaveTheirListedMagnitudes) {
  const MagnitudeCase cases[] = {
      {0, 20, -4.9},    {0, 50, -0.7},  {0, 1000, -1.8}, {0, 20000, -0.6},
      {3, 20, -17.3},   {3, 100, -1.4}, {3, 200, -3.6},  {3, 10000, -1.0},
  };
  DeckVoicing voicing;
  for (const MagnitudeCase& c : cases) {
    voicing.SelectDeck(c.deck);
    EXPECT_NEAR(VoicingDb(voicing, c.hz), c.db, 0.05) << "deck " << c.deck << " at " << c.hz << " Hz";
  }
}

// The response computed from the coefficients is what the running chain does to a small sine.
TEST(DeckVoicingResponse, ProcessingAgreesWithTheCoefficients) {
  for (int deck = 0; deck < kDeckCount; ++deck) {
    DeckVoicing voicing;
    voicing.SelectDeck(deck);
    const double hz = 1000;
    Stereo signal(Sine(66150, 1e-4, hz, kRate), Sine(66150, 1e-4, hz, kRate));
    voicing.Process(signal.At(0), signal.Frames());
    const double gotDb = Db(AmplitudeAt(signal.left, 22050, 44100, hz, kRate) / 1e-4);
    EXPECT_NEAR(gotDb, VoicingDb(voicing, hz), 0.01) << "deck " << deck;
  }
}

TEST(DeckVoicingStages, Deck5NeverRunsItsNaNHighShelf) {
  DeckVoicing voicing;
  voicing.SelectDeck(5);
  EXPECT_TRUE(std::isnan(voicing.highShelf->Coefficients().b0));
  Stereo signal(Noise(4096, 1.0, 1), Noise(4096, 1.0, 2));
  voicing.Process(signal.At(0), signal.Frames());
  for (int i = 0; i < signal.Frames(); ++i) {
    ASSERT_TRUE(std::isfinite(signal.left[i])) << i;
    ASSERT_TRUE(std::isfinite(signal.right[i])) << i;
  }
}

// A shelf that runs leaves history behind; a skipped one stays cleared.
TEST(DeckVoicingStages, ZeroDecibelShelvesAreSkipped) {
  struct SkipCase {
    int deck;
    bool lowShelfRuns, bandShelfRuns, highShelfRuns;
  };
  const SkipCase cases[] = {{0, true, true, false}, {5, true, true, false}, {6, true, false, true},
                            {3, true, true, true}};
  for (const SkipCase& c : cases) {
    DeckVoicing voicing;
    voicing.SelectDeck(c.deck);
    Stereo signal(Noise(64, 0.5, 3), Noise(64, 0.5, 4));
    voicing.Process(signal.At(0), signal.Frames());
    EXPECT_EQ(voicing.lowShelf->ChannelState(0).w1 != 0, c.lowShelfRuns) << "deck " << c.deck;
    EXPECT_EQ(voicing.bandShelf->ChannelState(0).w1 != 0, c.bandShelfRuns) << "deck " << c.deck;
    EXPECT_EQ(voicing.highShelf->ChannelState(1).w1 != 0, c.highShelfRuns) << "deck " << c.deck;
    EXPECT_NE(voicing.highPass->ChannelState(1).w1, 0.0) << "deck " << c.deck;
    EXPECT_NE(voicing.lowPass->ChannelState(0).w2, 0.0) << "deck " << c.deck;
  }
}

// After a switch nothing of the old signal remains: a voicing that had loud input and one that had
// silence (the same number of samples, so the filters' offsets are in step) sound the same.
TEST(DeckVoicingStages, SwitchingDecksClearsAllHistories) {
  DeckVoicing loud, quiet;
  loud.SelectDeck(2);
  quiet.SelectDeck(2);
  Stereo noise(Noise(1000, 1.0, 5), Noise(1000, 1.0, 6));
  Stereo silence(1000);
  loud.Process(noise.At(0), 1000);
  quiet.Process(silence.At(0), 1000);
  loud.SelectDeck(3);
  quiet.SelectDeck(3);
  for (const Dsp::Filter* f : {static_cast<const Dsp::Filter*>(loud.highPass.get()),
                               static_cast<const Dsp::Filter*>(loud.lowShelf.get()),
                               static_cast<const Dsp::Filter*>(loud.bandShelf.get()),
                               static_cast<const Dsp::Filter*>(loud.highShelf.get()),
                               static_cast<const Dsp::Filter*>(loud.lowPass.get())}) {
    EXPECT_EQ(f->Params()[0], 44100.0) << f->DesignName();
  }
  EXPECT_EQ(loud.lowShelf->ChannelState(0).w1, 0.0);
  EXPECT_EQ(loud.lowPass->ChannelState(1).w2, 0.0);
  Stereo a(Sine(500, 0.3, 440, kRate), Noise(500, 0.3, 7));
  Stereo b = a;
  loud.Process(a.At(0), 500);
  quiet.Process(b.At(0), 500);
  EXPECT_EQ(a.left, b.left);
  EXPECT_EQ(a.right, b.right);
}

// tanh keeps every sample below 1 before the trim, so the trim bounds the output.
TEST(DeckVoicingStages, OutputNeverExceedsTheTrim) {
  for (int deck = 0; deck < kDeckCount; ++deck) {
    DeckVoicing voicing;
    voicing.SelectDeck(deck);
    Stereo signal(Noise(8192, 8.0, 8), Sine(8192, 4.0, 60, kRate));
    voicing.Process(signal.At(0), signal.Frames());
    const double bound = std::exp(voicing.voices[deck].trimDb * 0.1151292546497);
    EXPECT_LE(Peak(signal.left), bound) << "deck " << deck;
    EXPECT_LE(Peak(signal.right), bound) << "deck " << deck;
    EXPECT_GT(Peak(signal.left), 0.99 * bound) << "deck " << deck;
  }
}

TEST(DeckVoicingStages, FiltersStayDesignedFor44100) {
  DeckVoicing voicing;
  voicing.SelectDeck(4);
  EXPECT_EQ(voicing.lowPass->Params()[0], 44100.0);
  EXPECT_EQ(voicing.lowPass->Params()[1], 20000.0);
  EXPECT_EQ(voicing.highShelf->Params()[2], -0.2);
  EXPECT_EQ(voicing.highShelf->Params()[3], 0.7);
  EXPECT_EQ(voicing.bandShelf->Params()[3], 0.9);
}

TEST(DeckVoicingStages, DeckOutsideTheTableIsClamped) {
  DeckVoicing voicing;
  voicing.SelectDeck(12);
  EXPECT_EQ(voicing.deck, 7);
  voicing.SelectDeck(-1);
  EXPECT_EQ(voicing.deck, 0);
}

}  // namespace
