/*
 * Checks that the tape model's processing and setters allocate nothing, using the tape folder's
 * counting allocator. A sanity test shows that building a model is counted. Each quality is then
 * processed with hiss on and off for block sizes from 1 to 20000 frames, every deck is selected,
 * and a group of setters and stage calls are measured together.
 */
#include <gtest/gtest.h>

#include <vector>

#include "plugin/tape/TapeModel.h"
#include "tests/tape/CountingAllocator.h"

namespace {

// Reads the process-wide count, so allocations made by other threads while fn runs would be
// counted too.
template <class Fn>
long AllocationsDuring(Fn&& fn) {
  const long before = AllocationCount();
  fn();
  return AllocationCount() - before;
}

TEST(TapeModelAllocation, CountingAllocatorSeesAllocations) {
  EXPECT_GT(AllocationsDuring([] { TapeModel model; }), 0);
}

TEST(TapeModelAllocation, ProcessAndDeckChangesAllocateNothing) {
  TapeModel model;
  std::vector<double> left(20000, 0.25), right(20000, -0.5);
  double* channels[2] = {left.data(), right.data()};
  model.SetSampleRate(48000);
  for (TapeQuality quality : {TapeQuality::kStandard, TapeQuality::kHigh, TapeQuality::kBest}) {
    EXPECT_EQ(AllocationsDuring([&] { model.SetQuality(quality); }), 0) << kTapeQualityNames[QualityIndex(quality)];
    for (bool hiss : {true, false}) {
      model.hissOn = hiss;
      for (int frames : {1, 32, 512, 8192, 20000})
        EXPECT_EQ(AllocationsDuring([&] { model.Process(channels, frames); }), 0)
            << frames << " frames, " << kTapeQualityNames[QualityIndex(quality)];
    }
  }
  for (int deck = 0; deck < kDeckCount; ++deck)
    EXPECT_EQ(AllocationsDuring([&] { model.voicing.SelectDeck(deck); }), 0) << "deck " << deck;
  EXPECT_EQ(AllocationsDuring([&] {
              model.biasDb = 6;
              model.UpdateShelves();
              // Switching the sample rate both up and down must also allocate nothing.
              model.SetSampleRate(96000);
              model.SetSampleRate(22050);
              model.MeasureVu(channels, 512);
              model.MeasureClip(channels, 512);
              model.AddHiss(channels, 512);
              model.voicing.Process(channels, 512);
            }),
            0);
}

}  // namespace
