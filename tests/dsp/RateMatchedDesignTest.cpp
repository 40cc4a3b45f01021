#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#include "dsp/BiquadAnalysis.h"
#include "dsp/RateMatchedDesign.h"
#include "dsp/RbjDesigns.h"

namespace {

using namespace Dsp::RBJ::Design;

template <class D>
double Db(const Dsp::FilterParams& p, double hz) {
  return 20.0 * std::log10(std::abs(Dsp::BiquadResponse(D::Design(p), hz / p[0])));
}

// The largest difference in dB between two designs from 20 Hz to top, every 1 %.
template <class D>
double WorstDb(const Dsp::FilterParams& a, const Dsp::FilterParams& b, double top) {
  double worst = 0.0;
  for (double hz = 20.0; hz <= top; hz *= 1.01) worst = std::max(worst, std::fabs(Db<D>(a, hz) - Db<D>(b, hz)));
  return worst;
}

TEST(MatchedFrequency, KeepsTheAnalogueFrequencyAndStaysBelowNyquist) {
  EXPECT_DOUBLE_EQ(Dsp::MatchedFrequency(1000.0, 48000.0, 48000.0), 1000.0);
  // tan(pi f / rate) * rate is what the bilinear transform keeps.
  const double f = Dsp::MatchedFrequency(20000.0, 44100.0, 96000.0);
  EXPECT_NEAR(std::tan(std::numbers::pi * f / 96000.0) * 96000.0, std::tan(std::numbers::pi * 20000.0 / 44100.0) * 44100.0,
              1e-6);
  for (double rate : {8000.0, 11025.0, 1000.0, 1.0}) {
    EXPECT_LT(Dsp::MatchedFrequency(20000.0, 44100.0, rate), rate / 2) << rate;
    EXPECT_GT(Dsp::MatchedFrequency(20000.0, 44100.0, rate), 0.0) << rate;
  }
}

TEST(MatchRate, TheReferenceRateGivesTheReferenceBitForBit) {
  const Dsp::FilterParams reference = {44100, 95, 1.5, 5.66, 0, 0, 0, 0};
  const Dsp::FilterParams same = Dsp::MatchRate<LowShelf>(reference, 44100, 16000);
  EXPECT_EQ(std::memcmp(&same, &reference, sizeof same), 0);
}

template <class D>
void ExpectMatched(const std::string& name, const Dsp::FilterParams& reference, double rate, double top,
                   double toleranceDb) {
  const Dsp::FilterParams fitted = Dsp::MatchRate<D>(reference, rate, top);
  EXPECT_EQ(fitted[0], rate) << name;
  const double fittedDb = WorstDb<D>(fitted, reference, top);
  EXPECT_LT(fittedDb, toleranceDb) << name << " at " << rate;
  // Designed afresh with the same numbers, a design the warping moved would be further off.
  Dsp::FilterParams naive = reference;
  naive[0] = rate;
  const double naiveDb = WorstDb<D>(naive, reference, top);
  if (naiveDb > 0.05) {
    EXPECT_LT(fittedDb, naiveDb / 2) << name << " at " << rate;
  }
}

TEST(MatchRate, EveryDesignFollowsItsReferenceResponse) {
  for (double rate : {48000.0, 96000.0, 192000.0}) {
    ExpectMatched<HighShelf>("de-emphasis", {44100, 2500, -9, 0.3}, rate, 19845, 0.05);
    ExpectMatched<LowShelf>("low shelf", {44100, 95, 1.5, 5.66}, rate, 16000, 0.01);
    ExpectMatched<BandShelf>("band shelf", {44100, 5000, -0.5, 1.2}, rate, 16000, 0.03);
    ExpectMatched<HighPass>("high-pass", {44100, 60, 0.7}, rate, 16000, 0.01);
    ExpectMatched<LowPass>("low-pass", {44100, 20000, 0.7}, rate, 16000, 0.03);
  }
  // Down to a low rate, within the band both rates share.
  ExpectMatched<LowPass>("low-pass down", {44100, 20000, 0.7}, 22050, 0.45 * 22050, 0.1);
  ExpectMatched<BandShelf>("band shelf down", {44100, 5000, -0.5, 1.2}, 11025, 0.45 * 11025, 0.05);
}

// A free fit of the resonant 20 kHz low-pass buys hundredths of a dB with an ever higher Q; the pull
// towards the start keeps its poles well inside the unit circle.
TEST(MatchRate, ResonancesStayModest) {
  for (double rate : {96000.0, 192000.0, 768000.0}) {
    const Dsp::FilterParams fitted = Dsp::MatchRate<LowPass>({44100, 20000, 1.18}, rate, 16000);
    EXPECT_LT(fitted[2], 3.0) << rate;
    EXPECT_LT(LowPass::Design(fitted).a2, 0.99) << rate;
    EXPECT_LT(WorstDb<LowPass>(fitted, {44100, 20000, 1.18}, 16000), 0.11) << rate;
  }
}

TEST(MatchRate, WithoutAGridOrAUsableReferenceOnlyTheFrequencyMoves) {
  // Below about 89 Hz no grid from 20 Hz fits under 0.45 of the rate.
  const Dsp::FilterParams tiny = Dsp::MatchRate<LowPass>({44100, 20000, 1.18}, 50, 16000);
  EXPECT_EQ(tiny[0], 50);
  EXPECT_EQ(tiny[1], Dsp::MatchedFrequency(20000, 44100, 50));
  EXPECT_EQ(tiny[2], 1.18);
  // A slope of 0 designs NaN coefficients: nothing to fit to.
  const Dsp::FilterParams nan = Dsp::MatchRate<HighShelf>({44100, 1.0, 0.0, 0.0}, 96000, 16000);
  EXPECT_EQ(nan[1], Dsp::MatchedFrequency(1.0, 44100, 96000));
  EXPECT_EQ(nan[2], 0.0);
  EXPECT_EQ(nan[3], 0.0);
}

}  // namespace
