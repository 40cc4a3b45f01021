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

// At 44100 Hz the designs are the table's own numbers, so the output there is what it always was.
TEST(DeckVoicingRates, At44100TheFiltersAreTheTablesDesigns) {
  DeckVoicing voicing;
  voicing.SetDesignRate(48000);
  voicing.SetDesignRate(44100);
  voicing.SelectDeck(4);
  const Dsp::FilterParams lowPass = {44100, 20000, 0.7, 0, 0, 0, 0, 0};
  const Dsp::FilterParams highShelf = {44100, 3000, -0.2, 0.7, 0, 0, 0, 0};
  const Dsp::FilterParams bandShelf = {44100, 100, -0.3, 0.9, 0, 0, 0, 0};
  EXPECT_EQ(voicing.lowPass->Params(), lowPass);
  EXPECT_EQ(voicing.highShelf->Params(), highShelf);
  EXPECT_EQ(voicing.bandShelf->Params(), bandShelf);
}

// The small-signal response of a deck in dB, filters and trim, at a rate.
double VoicingDbAt(int deck, int rate, double hz) {
  DeckVoicing voicing;
  voicing.SetDesignRate(rate);
  voicing.SelectDeck(deck);
  const int shelves = voicing.ShelfMask();
  double db = voicing.Voice().trimDb + ResponseDb(*voicing.highPass, hz, rate) + ResponseDb(*voicing.lowPass, hz, rate);
  if ((shelves & DeckVoicing::kRunLowShelf) != 0) db += ResponseDb(*voicing.lowShelf, hz, rate);
  if ((shelves & DeckVoicing::kRunBandShelf) != 0) db += ResponseDb(*voicing.bandShelf, hz, rate);
  if ((shelves & DeckVoicing::kRunHighShelf) != 0) db += ResponseDb(*voicing.highShelf, hz, rate);
  return db;
}

// Every deck reads the same in dB at every common rate as it does at 44.1 kHz, below 16 kHz.
TEST(DeckVoicingRates, EveryDeckSoundsAsAt44100AtEveryRate) {
  const double frequencies[] = {20, 30, 50, 100, 200, 500, 1000, 2000, 5000, 8000, 10000, 12500, 15000};
  for (int deck = 0; deck < kDeckCount; ++deck) {
    for (int rate : {48000, 88200, 96000, 192000}) {
      for (double hz : frequencies) {
        EXPECT_NEAR(VoicingDbAt(deck, rate, hz), VoicingDbAt(deck, 44100, hz), 0.1)
            << "deck " << deck << " at " << rate << " Hz, " << hz << " Hz";
      }
    }
  }
  // What it used to be: the 44.1 kHz designs at 96 kHz put deck 3 some 12 dB lower at 30 Hz.
  DeckVoicing stale;
  stale.SelectDeck(3);
  const double staleDb = stale.voices[3].trimDb + ResponseDb(*stale.highPass, 30 * 44100.0 / 96000.0, 44100) +
                         ResponseDb(*stale.lowShelf, 30 * 44100.0 / 96000.0, 44100) +
                         ResponseDb(*stale.bandShelf, 30 * 44100.0 / 96000.0, 44100);
  EXPECT_LT(staleDb, VoicingDbAt(3, 96000, 30) - 6.0);
}

// At low rates every design stays below Nyquist and the decks keep their response as far up as
// the rate allows.
TEST(DeckVoicingRates, LowRatesKeepEveryDesignBelowNyquist) {
  for (int rate : {22050, 11025, 8000}) {
    for (int deck = 0; deck < kDeckCount; ++deck) {
      DeckVoicing voicing;
      voicing.SetDesignRate(rate);
      voicing.SelectDeck(deck);
      EXPECT_LT(voicing.lowPass->Params()[1], rate / 2.0) << "deck " << deck << " at " << rate;
      for (double hz : {30.0, 100.0, 1000.0, 0.3 * rate}) {
        EXPECT_NEAR(VoicingDbAt(deck, rate, hz), VoicingDbAt(deck, 44100, hz), 0.15)
            << "deck " << deck << " at " << rate << " Hz, " << hz << " Hz";
      }
      Stereo signal(Noise(4096, 1.0, 9), Sine(4096, 0.5, 0.45 * rate, rate));
      voicing.Process(signal.At(0), signal.Frames());
      for (int i = 0; i < signal.Frames(); ++i) ASSERT_TRUE(std::isfinite(signal.left[i] + signal.right[i])) << i;
    }
  }
}

// A new rate redesigns the selected deck and keeps its histories, as a reset does; the same rate
// again touches nothing.
TEST(DeckVoicingRates, ANewRateRedesignsWithoutClearing) {
  DeckVoicing voicing;
  voicing.SelectDeck(3);
  Stereo signal(Noise(256, 0.5, 10), Noise(256, 0.5, 11));
  voicing.Process(signal.At(0), signal.Frames());
  const double history = voicing.lowShelf->ChannelState(0).w1;
  voicing.SetDesignRate(96000);
  EXPECT_EQ(voicing.designRate, 96000.0);
  EXPECT_EQ(voicing.lowShelf->Params()[0], 96000.0);
  EXPECT_EQ(voicing.lowShelf->ChannelState(0).w1, history);
  const Dsp::FilterParams designed = voicing.highShelf->Params();
  voicing.SetDesignRate(96000);
  voicing.SetDesignRate(0);
  EXPECT_EQ(voicing.highShelf->Params(), designed);
  EXPECT_EQ(voicing.designRate, 96000.0);
}

TEST(DeckVoicingStages, DeckOutsideTheTableIsClamped) {
  DeckVoicing voicing;
  voicing.SelectDeck(12);
  EXPECT_EQ(voicing.deck, 7);
  voicing.SelectDeck(-1);
  EXPECT_EQ(voicing.deck, 0);
}

}  // namespace
