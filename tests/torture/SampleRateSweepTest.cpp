// Every deck at every rate a host may run, and at rates no host should: finite output, and no
// louder than the same render at 44100 Hz by more than 6 dB.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "tests/integration/ModuleFixture.h"
#include "tests/support/SilencedStdout.h"
#include "tests/torture/TortureSupport.h"

namespace {

using torture::FillTones;
using torture::FirstNonFinite;

constexpr int kBlock = 512;
constexpr int kDecks = 8;

class SampleRateSweep : public ModuleFixture {
 protected:
  struct Render {
    bool finite = true;
    double peak = 0.0;
  };

  // Half a second of the tones through one deck, at the rate the host initialises the instance with.
  Render RenderDeck(float sampleRate, int deck, int frames) {
    PluginInstance::Options options;
    options.sampleRate = sampleRate;
    auto instance = NewInstance(true, options);
    instance->Automate("7", deck / 7.0);
    AudioBuffers input(2, kBlock);
    AudioBuffers output(2, kBlock);
    // The signal's own rate: the host's, or 44100 Hz where the host's is not a rate.
    const double signalRate = std::isfinite(sampleRate) && sampleRate >= 8000.0f ? sampleRate : 44100.0;
    Render render;
    SilencedStdout quiet;
    for (int done = 0; done < frames; done += kBlock) {
      FillTones(input, done, signalRate);
      instance->Render(input.ConstPointers(), output.Pointers(), kBlock);
      if (FirstNonFinite(output, kBlock) >= 0) render.finite = false;
      for (int c = 0; c < 2; ++c) {
        for (int i = 0; i < kBlock; ++i) render.peak = std::max(render.peak, std::fabs(double{output.Channel(c)[i]}));
      }
    }
    return render;
  }
};

// Between 10 and 20 kHz every deck used to give NaN: the 10 kHz bias shelf was designed at or above
// Nyquist and unstable.
TEST_F(SampleRateSweep, EveryDeckAtEveryRateIsFiniteAndNoLouderThanAt44100) {
  const float rates[] = {8000, 11025, 16000, 22050, 44100, 48000, 96000, 192000, 384000};
  int swept = 0;
  for (int deck = 0; deck < kDecks; ++deck) {
    const Render reference = RenderDeck(44100, deck, 44100 / 2);
    ASSERT_TRUE(reference.finite);
    for (float rate : rates) {
      SCOPED_TRACE(testing::Message() << "deck " << deck << " at " << rate << " Hz");
      const Render render = RenderDeck(rate, deck, static_cast<int>(rate / 2));
      EXPECT_TRUE(render.finite);
      EXPECT_LE(20 * std::log10(render.peak / reference.peak), 6.0) << "peak " << render.peak << " against " << reference.peak;
      ++swept;
    }
  }
  std::fprintf(stderr, "sample-rate sweep: %d renders (%d decks x %zu rates)\n", swept, kDecks, std::size(rates));
}

// Rates outside the supported range must stay finite; nonsense ones are refused or clamped, without
// undefined behaviour (the sanitizer build aborts on any).
TEST_F(SampleRateSweep, RatesOutsideTheRangeAndNonsenseRatesStayFinite) {
  const float inf = std::numeric_limits<float>::infinity();
  const float rates[] = {1, 10, 100, 1000, 5000, 10001, 19999, 20000, 500000, 768000,
                         0, -1, -44100, std::numeric_limits<float>::quiet_NaN(), inf, -inf,
                         1e6f, 2147483648.0f, 1e30f, std::numeric_limits<float>::max()};
  for (float rate : rates) {
    SCOPED_TRACE(testing::Message() << rate << " Hz");
    for (int deck : {0, 5, 7}) {
      const Render render = RenderDeck(rate, deck, 8 * kBlock);
      EXPECT_TRUE(render.finite) << "deck " << deck;
    }
  }
  std::fprintf(stderr, "nonsense and extreme rates: %zu rates x 3 decks\n", std::size(rates));
}

}  // namespace
