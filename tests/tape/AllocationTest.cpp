#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "plugin/tape/TapeModel.h"

// Every allocation in this test binary passes through here, so a test can count what a call costs.
namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

template <class Fn>
long AllocationsDuring(Fn&& fn) {
  const long before = allocations.load();
  fn();
  return allocations.load() - before;
}

TEST(TapeModelAllocation, CountingAllocatorSeesAllocations) {
  EXPECT_GT(AllocationsDuring([] { TapeModel model; }), 0);
}

TEST(TapeModelAllocation, ProcessAndDeckChangesAllocateNothing) {
  TapeModel model;
  std::vector<double> left(20000, 0.25), right(20000, -0.5);
  double* channels[2] = {left.data(), right.data()};
  model.SetSampleRate(48000);
  for (bool hiss : {true, false}) {
    model.hissOn = hiss;
    for (int frames : {1, 32, 512, 8192, 20000})
      EXPECT_EQ(AllocationsDuring([&] { model.Process(channels, frames); }), 0) << frames << " frames";
  }
  for (int deck = 0; deck < kDeckCount; ++deck)
    EXPECT_EQ(AllocationsDuring([&] { model.voicing.SelectDeck(deck); }), 0) << "deck " << deck;
  EXPECT_EQ(AllocationsDuring([&] {
              model.biasDb = 6;
              model.UpdateShelves();
              model.SetSampleRate(96000);
              model.MeasureVu(channels, 512);
              model.MeasureClip(channels, 512);
              model.AddHiss(channels, 512);
              model.voicing.Process(channels, 512);
            }),
            0);
}

}  // namespace
