#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "plugin/tape/VoicingDesignCache.h"

namespace {

// Instances reset on several audio threads at once: each gets whole designs of its rate, from a
// slot another thread filled or from its own spare.
TEST(VoicingDesignCacheConcurrency, ThreadsMeetingOnNewRatesGetWholeDesigns) {
  VoicingDesigns expected[3];
  const int rates[3] = {96000, 192000, 22050};
  for (int r = 0; r < 3; ++r) expected[r].Compute(rates[r]);
  std::vector<std::thread> threads;
  std::vector<int> wrong(6, 0);
  for (int t = 0; t < 6; ++t) {
    threads.emplace_back([&, t] {
      VoicingDesigns spare;
      for (int r = 0; r < 3; ++r) {
        const int which = (r + t) % 3;
        const VoicingDesigns& got = VoicingDesignCache::For(rates[which], spare);
        if (got.rate != rates[which] || got.decks != expected[which].decks) ++wrong[static_cast<std::size_t>(t)];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < 6; ++t) EXPECT_EQ(wrong[static_cast<std::size_t>(t)], 0) << "thread " << t;
}

}  // namespace
