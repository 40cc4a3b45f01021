/*
 * Checks with the counting allocator that the plug-in's audio path allocates nothing on the heap.
 * A first test shows that a small vector is counted. Blocks from 1 to 20000 frames then run with
 * auto input off and on, and with the transport playing and stopped. Last, GUI parameter changes,
 * a reset and an idle poll are measured together.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/plugin/ScriptedSpoolex.h"
#include "tests/support/CountingAllocator.h"

using counting_allocator::AllocationsDuring;

TEST(ProcessBlockAllocation, CountingAllocatorSeesAllocations) {
  EXPECT_GT(AllocationsDuring([] { std::vector<int> v(3); }), 0);
}

TEST(ProcessBlockAllocation, BlocksAllocateNothingWithOrWithoutAutoInput) {
  ScriptedSpoolex plug;
  // On the 0 to 8 Group scale, 1/8 is group 1, so every measured block and the final IdleHook run
  // with a group selected.
  plug.SetParameterFromGUI(kGroup, 1.0 / 8.0);
  std::vector<double> left(20000), right(20000), outLeft(20000), outRight(20000);
  FillSines(left, right, 0, 0.5);
  double* inputs[] = {left.data(), right.data()};
  double* outputs[] = {outLeft.data(), outRight.data()};
  // The test's own records of host and handler calls must not count.
  plug.hostValues.reserve(4096);
  plug.changes.reserve(4096);
  for (bool autoInput : {false, true}) {
    plug.Param(kAutoInput)->SetValue(autoInput ? 1.0 : 0.0);
    for (bool playing : {true, false}) {
      plug.playing = playing;
      for (int frames : {1, 512, 8192, 20000}) {
        EXPECT_EQ(AllocationsDuring([&] { plug.ProcessBlock(inputs, outputs, frames); }), 0)
            << frames << " frames, auto input " << autoInput;
      }
    }
  }
  EXPECT_EQ(AllocationsDuring([&] {
              plug.SetParameterFromGUI(kDeckType, 1.0);
              plug.SetParameterFromGUI(kBiasLevel, 0.5);
              plug.ResetState();
              plug.IdleHook();
            }),
            0)
      << "parameter changes, resets and group polls";
}
