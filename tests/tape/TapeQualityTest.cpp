#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "dsp/SpectrumAnalysis.h"
#include "plugin/tape/TapeModel.h"
#include "tests/tape/TapeTestSupport.h"

namespace {

using namespace tape_test;

constexpr TapeQuality kQualities[] = {TapeQuality::kStandard, TapeQuality::kHigh, TapeQuality::kBest};
constexpr double kDbToGain = 0.1151292546497;

std::string NameOf(TapeQuality q) { return kTapeQualityNames[QualityIndex(q)]; }

void Configure(TapeModel& model, int rate, TapeQuality quality, int deck, double inputDb) {
  model.SetSampleRate(rate);
  model.SetQuality(quality);
  model.voicing.SelectDeck(deck);
  model.hissOn = false;
  model.inputGain = std::exp(inputDb * kDbToGain);
  model.outputGain = std::exp(-inputDb * kDbToGain);
}

void ProcessInBlocks(TapeModel& model, Stereo& signal, int block) {
  InBlocks(signal, {block}, [&](double* const* channels, int frames) { model.Process(channels, frames); });
}

// A sine at -6 dBFS driven 12 dB harder ("Input level" +12 dB, output compensated), as the aliasing
// figures are measured: the strongest component that is neither the tone nor a harmonic of it.
Dsp::ToneSpectrum AliasesOf(TapeQuality quality, double hz, int rate = 44100) {
  constexpr int kSize = 1 << 15;
  const int bin = Dsp::ToneBin(hz, rate, kSize);
  const int settle = rate / 4;
  TapeModel model;
  Configure(model, rate, quality, 0, 12.0);
  std::vector<double> tone(static_cast<std::size_t>(settle + kSize));
  for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = 0.5 * std::sin(2.0 * std::numbers::pi * bin * i / kSize);
  Stereo signal(tone, tone);
  ProcessInBlocks(model, signal, 512);
  return Dsp::AnalyseTone(std::vector<double>(signal.left.begin() + settle, signal.left.end()), bin);
}

// The figures the qualities are for: a 9 kHz tone at 44.1 kHz leaves aliases only about 10 dB
// below itself in Standard; High keeps every one at least 40 dB down, Best at least 60 dB.
TEST(TapeQualityAliasing, TheNineKilohertzFigures) {
  const double standard = AliasesOf(TapeQuality::kStandard, 9000).worstAliasDb;
  const double high = AliasesOf(TapeQuality::kHigh, 9000).worstAliasDb;
  const double best = AliasesOf(TapeQuality::kBest, 9000).worstAliasDb;
  EXPECT_GT(standard, -20.0) << "the measurement sees Standard's aliases";
  EXPECT_LT(high, -40.0);
  EXPECT_LT(best, -60.0);
}

TEST(TapeQualityAliasing, EachQualityAliasesLessThanTheOneBelow) {
  for (double hz : {3000.0, 6000.0, 13000.0}) {
    const double standard = AliasesOf(TapeQuality::kStandard, hz).worstAliasDb;
    const double high = AliasesOf(TapeQuality::kHigh, hz).worstAliasDb;
    const double best = AliasesOf(TapeQuality::kBest, hz).worstAliasDb;
    EXPECT_LT(high, standard - 10.0) << hz << " Hz";
    EXPECT_LT(best, high - 10.0) << hz << " Hz";
  }
}

// Several tones at a normal level (-18 dBFS each, the saturation working but far from its knee):
// each comes out of High and Best within 0.1 dB of its level in Standard, below 10 kHz.
TEST(TapeQualityResponse, NormalLevelsSoundAsInStandardBelowTenKilohertz) {
  const double tones[] = {30, 100, 1000, 5000, 10000};
  for (int rate : {44100, 48000, 96000}) {
    for (int deck : {0, 3, 7}) {
      const int frames = rate;  // one second: every tone has a whole number of cycles
      std::vector<double> mix(static_cast<std::size_t>(2 * frames), 0.0);
      for (double hz : tones) {
        for (std::size_t i = 0; i < mix.size(); ++i) mix[i] += 0.126 * std::sin(2.0 * std::numbers::pi * hz * i / rate);
      }
      double levels[3][5];
      for (TapeQuality quality : kQualities) {
        TapeModel model;
        Configure(model, rate, quality, deck, 0.0);
        Stereo signal(mix, mix);
        ProcessInBlocks(model, signal, 1000);
        for (int t = 0; t < 5; ++t) levels[QualityIndex(quality)][t] = Db(AmplitudeAt(signal.left, frames, frames, tones[t], rate));
      }
      for (int q = 1; q < 3; ++q) {
        for (int t = 0; t < 5; ++t) {
          EXPECT_NEAR(levels[q][t], levels[0][t], 0.1) << kTapeQualityNames[q] << ", deck " << deck << " at " << rate
                                                       << " Hz: " << tones[t] << " Hz";
        }
      }
    }
  }
}

// The resampling around the curves delays low frequencies by what LowFrequencyDelay reports (within
// a tenth of a sample or so: the oversampled de-emphasis and voicing are fitted in magnitude, and
// their phase differs from the host-rate designs' by a little).
TEST(TapeQualityResponse, LowFrequenciesAreDelayedByTheReportedDelay) {
  const int rate = 48000;
  const double hz = 200.0;
  std::complex<double> phase[3];
  for (TapeQuality quality : kQualities) {
    TapeModel model;
    Configure(model, rate, quality, 4, 0.0);
    Stereo signal(Sine(2 * rate, 0.01, hz, rate), Sine(2 * rate, 0.01, hz, rate));
    ProcessInBlocks(model, signal, 512);
    std::complex<double> sum = 0.0;
    for (int i = rate; i < 2 * rate; ++i) sum += signal.left[i] * std::polar(1.0, -2.0 * std::numbers::pi * hz * i / rate);
    phase[QualityIndex(quality)] = sum;
  }
  for (TapeQuality quality : {TapeQuality::kHigh, TapeQuality::kBest}) {
    const double turn = std::arg(phase[0] / phase[QualityIndex(quality)]);
    const double delayFrames = turn / (2.0 * std::numbers::pi * hz / rate);
    EXPECT_NEAR(delayFrames, TapeOversampler::LowFrequencyDelay(quality), 0.15) << NameOf(quality);
    EXPECT_LT(delayFrames, 5.0) << NameOf(quality);
  }
  EXPECT_EQ(TapeOversampler::LowFrequencyDelay(TapeQuality::kStandard), 0.0);
}

// The oversampled pieces carry every history across blocks: the cut of a signal into blocks does
// not show, on the exact path and on the fastest.
TEST(TapeQualityBlocks, AudioDoesNotDependOnHowTheSignalIsCut) {
  for (Dsp::MathPath path : {Dsp::MathPath::kExact, Dsp::SaturationMath::Fastest(), Dsp::MathPath::kBaseline}) {
    for (TapeQuality quality : {TapeQuality::kHigh, TapeQuality::kBest}) {
      auto render = [&](const std::vector<int>& blocks) {
        Stereo out;
        OnFreshThread([&] {
          TapeModel model;
          model.SetMathPath(path);
          Configure(model, 48000, quality, 3, 9.0);
          model.hissOn = true;
          out = Stereo(Noise(9000, 0.7, 12), Sine(9000, 0.9, 7000, 48000));
          InBlocks(out, blocks, [&](double* const* channels, int frames) { model.Process(channels, frames); });
        });
        return out;
      };
      const Stereo whole = render({9000});
      for (const std::vector<int>& blocks : std::vector<std::vector<int>>{{1}, {37, 200}, {129, 127, 8192}}) {
        const Stereo cut = render(blocks);
        EXPECT_EQ(cut.left, whole.left) << NameOf(quality) << " on " << Dsp::SaturationMath::Name(path);
        EXPECT_EQ(cut.right, whole.right) << NameOf(quality) << " on " << Dsp::SaturationMath::Name(path);
      }
    }
  }
}

// The vector kernels change the oversampled chain no more than they change Standard's.
TEST(TapeQualityBlocks, VectorPathsStayCloseToTheExactPath) {
  for (TapeQuality quality : {TapeQuality::kHigh, TapeQuality::kBest}) {
    auto render = [&](Dsp::MathPath path) {
      TapeModel model;
      model.SetMathPath(path);
      Configure(model, 44100, quality, 2, 12.0);
      Stereo signal(Noise(20000, 0.5, 13), Sine(20000, 0.7, 3000, 44100));
      ProcessInBlocks(model, signal, 512);
      return signal;
    };
    const Stereo exact = render(Dsp::MathPath::kExact);
    for (Dsp::MathPath path : {Dsp::MathPath::kBaseline, Dsp::MathPath::kAvx2, Dsp::MathPath::kAvx512}) {
      if (!Dsp::SaturationMath::Supported(path)) continue;
      const Stereo fast = render(path);
      double worst = 0.0;
      for (int i = 0; i < exact.Frames(); ++i) {
        worst = std::max({worst, std::fabs(exact.left[i] - fast.left[i]), std::fabs(exact.right[i] - fast.right[i])});
      }
      EXPECT_LT(worst, 1e-10) << NameOf(quality) << " on " << Dsp::SaturationMath::Name(path);
    }
  }
}

// Changing the quality designs the de-emphasis and the voicing for the rate they run at and starts
// them afresh; Standard's designs are the host rate's, bit for bit.
TEST(TapeQualitySwitching, FiltersFollowTheQualitysRate) {
  TapeModel model;
  model.SetSampleRate(48000);
  model.voicing.SelectDeck(2);
  const Dsp::FilterParams standardDe = model.deEmphasis->Params();
  const Dsp::FilterParams standardLowPass = model.voicing.lowPass->Params();
  Stereo signal(Noise(1000, 0.5, 14), Noise(1000, 0.5, 15));
  model.Process(signal.At(0), 1000);
  for (TapeQuality quality : {TapeQuality::kBest, TapeQuality::kHigh}) {
    model.SetQuality(quality);
    EXPECT_EQ(model.deEmphasis->Params()[0], 48000.0 * VoicingFactor(quality));
    EXPECT_EQ(model.voicing.lowPass->Params()[0], 48000.0 * VoicingFactor(quality));
    EXPECT_EQ(model.deEmphasis->ChannelState(0).w1, 0.0);
    EXPECT_EQ(model.voicing.highPass->ChannelState(1).w1, 0.0);
    model.Process(signal.At(0), 1000);
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(std::isfinite(signal.left[i] + signal.right[i])) << i;
  }
  model.SetQuality(TapeQuality::kStandard);
  EXPECT_EQ(model.deEmphasis->Params(), standardDe);
  EXPECT_EQ(model.voicing.lowPass->Params(), standardLowPass);
  // A reset at a new rate keeps the quality and designs for it.
  model.SetQuality(TapeQuality::kBest);
  model.SetSampleRate(44100);
  EXPECT_EQ(model.Quality(), TapeQuality::kBest);
  EXPECT_EQ(model.voicing.designRate, 4 * 44100.0);
  EXPECT_EQ(model.deEmphasis->Params()[0], 4 * 44100.0);
}

}  // namespace
