#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "plugin/tape/VoicingDesignCache.h"

namespace {

// Each test binary is a process of its own, so the cache starts empty here.
TEST(VoicingDesignCache, ComputesARateOnceAndSharesIt) {
  VoicingDesigns spare;
  const VoicingDesigns& first = VoicingDesignCache::For(48000, spare);
  EXPECT_EQ(first.rate, 48000);
  EXPECT_NE(&first, &spare);
  EXPECT_EQ(&VoicingDesignCache::For(48000, spare), &first);
  VoicingDesigns computed;
  computed.Compute(48000);
  EXPECT_EQ(first.decks, computed.decks);

  // Once every slot is taken, new rates are computed into the spare.
  for (int rate = 1000; rate < 1000 + VoicingDesignCache::kSlots; ++rate) VoicingDesignCache::Prefetch(rate);
  const VoicingDesigns& overflow = VoicingDesignCache::For(123456, spare);
  EXPECT_EQ(&overflow, &spare);
  EXPECT_EQ(spare.rate, 123456);
  EXPECT_EQ(&VoicingDesignCache::For(48000, spare), &first) << "rates in the cache stay there";
}

}  // namespace
