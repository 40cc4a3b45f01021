/*
 * Uses a counting allocator to check that rendering allocates nothing in steady state. It
 * allocates only when a block longer than any before arrives, and then not again for the same
 * length.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "host/AudioBuffers.h"
#include "tests/integration/ModuleFixture.h"
#include "tests/support/CountingAllocator.h"

namespace {

class ModuleAllocationTest : public ModuleFixture {};

// The render path allocates only when the block size changes.
TEST_F(ModuleAllocationTest, SteadyRenderCallsAllocateNothing) {
  PluginInstance::Options options;
  options.automation = HostAutomation::Mode::Immediate;
  auto instance = NewInstance(true, options);
  instance->Automation().SetRecording(false);
  instance->Transport().SetPlaying(true);
  AudioBuffers input(2, 2048);
  AudioBuffers output(2, 2048);
  for (int c = 0; c < 2; ++c) {
    for (int i = 0; i < 2048; ++i) input.Channel(c)[i] = 0.4f * static_cast<float>(std::sin(0.01 * i + c));
  }
  auto render = [&](int frames) { instance->Render(input.ConstPointers(), output.Pointers(), frames); };
  long steady = -1;
  long resized = -1;
  long steadyAgain = -1;
  {
    StdoutCapture quiet;
    // A first 512-frame render outside the count lets any setup for that block size happen before
    // measuring.
    render(512);
    steady = counting_allocator::AllocationsDuring([&] {
      for (int block = 0; block < 200; ++block) render(512);
    });
    resized = counting_allocator::AllocationsDuring([&] { render(2048); });
    // A second 2048-frame block must reuse the buffers that the first one grew.
    steadyAgain = counting_allocator::AllocationsDuring([&] { render(2048); });
  }
  EXPECT_EQ(steady, 0);
  // The count sees the module's allocations: a block longer than any before grows the buffers.
  EXPECT_GT(resized, 0);
  EXPECT_EQ(steadyAgain, 0);
}

}  // namespace
