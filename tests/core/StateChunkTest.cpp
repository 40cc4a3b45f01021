/*
 * Checks that StateChunk stores appended values lowest byte first. ReadAt returns the offset just
 * after the value read, or -1 when the read would leave the data.
 */
#include "core/StateChunk.h"

#include <gtest/gtest.h>

TEST(StateChunk, AppendsLittleEndianAndReadsWithinBounds) {
  StateChunk chunk;
  chunk.Append(std::int32_t{11});
  chunk.Append(-76.0);
  ASSERT_EQ(chunk.Size(), 12);
  const std::uint8_t expected[] = {0x0B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x53, 0xC0};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(chunk.Data()[i], expected[i]) << "byte " << i;

  std::int32_t count = 0;
  double v = 0;
  EXPECT_EQ(chunk.ReadAt(0, count), 4);
  EXPECT_EQ(count, 11);
  EXPECT_EQ(chunk.ReadAt(4, v), 12);
  EXPECT_EQ(v, -76.0);

  double untouched = 3.0;
  // Offset 5 plus 8 bytes passes the 12-byte end; failed reads leave the target unchanged.
  EXPECT_EQ(chunk.ReadAt(5, untouched), -1) << "runs past the end";
  EXPECT_EQ(chunk.ReadAt(-1, untouched), -1);
  EXPECT_EQ(untouched, 3.0);
}
