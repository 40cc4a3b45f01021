/*
 * Renders an instance on a separate audio thread while the test thread sends 200 steps of
 * automation, once in queued and once in immediate mode. Afterwards the host's recorded events
 * must show every value applied and posted in order. The last values must stick and the output
 * must stay finite.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "host/AudioBuffers.h"
#include "host/AudioThread.h"
#include "tests/integration/ModuleFixture.h"

namespace {

using Kind = HostAutomation::Kind;

// Collects, in the order recorded, the value of every Post event for one parameter id.
std::vector<double> PostedValues(const HostAutomation& automation, const std::string& id) {
  std::vector<double> values;
  for (const auto& event : automation.EventsOf(Kind::Post)) {
    if (event.id == id) values.push_back(event.value);
  }
  return values;
}

class ModuleAutomationTest : public ModuleFixture {};

// The host renders on its audio thread while automation arrives, once from the
// host's automation thread (queued) and once straight from a script thread.
TEST_F(ModuleAutomationTest, AutomationWhileRenderingAppliesEveryValue) {
  for (HostAutomation::Mode mode : {HostAutomation::Mode::Queued, HostAutomation::Mode::Immediate}) {
    PluginInstance::Options options;
    options.automation = mode;
    auto instance = NewInstance(true, options);
    constexpr int kFrames = 256;
    constexpr int kSteps = 200;
    AudioBuffers input(2, kFrames);
    AudioBuffers output(2, kFrames);
    for (int c = 0; c < 2; ++c) {
      for (int i = 0; i < kFrames; ++i) input.Channel(c)[i] = 0.2f * static_cast<float>(std::sin(0.02 * i));
    }
    instance->Transport().SetPlaying(true);
    instance->Automation().ClearEvents();

    std::vector<double> deckValues;
    std::vector<double> hissValues;
    {
      StdoutCapture quiet;
      // The audio thread renders until the automation is through, so the two overlap throughout.
      AudioThread audio([&](int) { instance->Render(input.ConstPointers(), output.Pointers(), kFrames); },
                        1 << 30);
      while (audio.RenderedBlocks() == 0) std::this_thread::yield();
      // The wait above for a first rendered block ensures that automation starts while rendering
      // is already under way.
      for (int step = 0; step < kSteps; ++step) {
        // Every step changes both values, so each application is visible to the host.
        const double deck = ((step % 2 == 0) ? 7.0 : static_cast<double>(step % 7)) / 7.0;
        const double hiss = (step + 1) / (kSteps + 1.0);
        instance->Automate("7", deck);
        instance->Automate("11", hiss);
        // The empty id carries an alternating 1 and 0. It counts toward the 3 * kSteps
        // applications expected below.
        instance->Automate("", step % 2 == 0 ? 1.0 : 0.0);
        deckValues.push_back(deck);
        hissValues.push_back(hiss);
        if (step % 16 == 0) std::this_thread::yield();
      }
      // Drain runs before the counts below, which expect all 600 applications. The rendered-block
      // count is taken before Stop, so it measures the automation period.
      instance->Automation().Drain();
      const int renderedDuringAutomation = audio.RenderedBlocks();
      audio.Stop();
      audio.Join();
      EXPECT_GT(renderedDuringAutomation, 1);
    }

    EXPECT_EQ(instance->Automation().AppliedCount(), 3 * kSteps);
    EXPECT_EQ(PostedValues(instance->Automation(), "7"), deckValues);
    EXPECT_EQ(PostedValues(instance->Automation(), "11"), hissValues);
    EXPECT_DOUBLE_EQ(instance->NormalizedValue("7"), deckValues.back());
    EXPECT_DOUBLE_EQ(instance->NormalizedValue("11"), hissValues.back());
    EXPECT_EQ(instance->ValueString(""), "bypass");
    for (int c = 0; c < 2; ++c) {
      for (int i = 0; i < kFrames; ++i) ASSERT_TRUE(std::isfinite(output.Channel(c)[i]));
    }
  }
}

}  // namespace
