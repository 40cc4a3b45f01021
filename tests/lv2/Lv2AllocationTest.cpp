// run() never allocates, whatever the host sends: any block length, port
// changes, transport events, the host's bypass fading, a group to follow.
#include <gtest/gtest.h>

#include <vector>

#include "lv2/LV2Uris.h"
#include "tests/lv2/Lv2TestHost.h"
#include "tests/support/CountingAllocator.h"

using counting_allocator::AllocationsDuring;

TEST(Lv2RunAllocation, RunAllocatesNothing) {
  Lv2World world(SPOOLEX_LV2_BUNDLE);
  // The plug-in's own allocations reach the counter: instantiation makes its buffers.
  ASSERT_GT(AllocationsDuring([&] { Lv2Instance probe(world, kSpoolexLV2Uri, 48000, 0); }), 20)
      << "the counting allocator does not see the plug-in's allocations";
  for (int maxBlock : {0, 4096}) {
    Lv2Instance instance(world, kSpoolexLV2Uri, 48000, maxBlock);
    ASSERT_TRUE(instance.Valid());
    std::vector<float> left(20000, 0.25f), right(20000, -0.25f), outLeft(20000), outRight(20000);
    const float* inputs[] = {left.data(), right.data()};
    float* outputs[] = {outLeft.data(), outRight.data()};
    int step = 0;
    for (int frames : {0, 1, 13, 512, 8193, 20000}) {
      for (bool autoInput : {false, true}) {
        instance.Set("auto_input", autoInput ? 1.0f : 0.0f);
        instance.Set("deck_type", static_cast<float>(step % 8));
        instance.Set("input_level", static_cast<float>(step % 5));
        instance.Set("enabled", (step % 3) ? 1.0f : 0.0f);
        instance.Set("group", static_cast<float>(step % 3));
        instance.Set("quality", static_cast<float>(step % 3));
        instance.SendSpeed((step % 2) ? 1.0f : 0.0f);
        ++step;
        EXPECT_EQ(AllocationsDuring([&] { instance.Run(inputs, outputs, static_cast<std::uint32_t>(frames)); }), 0)
            << frames << " frames, host block option " << maxBlock << ", auto input " << autoInput;
      }
    }
  }
}
