/*
 * Pins the sizing rules of LICE_MemBitmap and LICE_SysBitmap. It covers row-span rounding for a
 * given alignment, a 64-byte aligned buffer, a memory bitmap that grows by a quarter and never
 * shrinks, a system bitmap section that is kept when the bitmap shrinks, and zero sizes dropping
 * the pixels.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "graphics/LICE_MemBitmap.h"
#include "graphics/LICE_SysBitmap.h"

namespace {

TEST(LICE_MemBitmap, StartsEmptyAndGrowsWithAlignedRows) {
  LICE_MemBitmap bitmap(0, 0, 4);
  EXPECT_EQ(bitmap.GetWidth(), 0);
  EXPECT_EQ(bitmap.GetHeight(), 0);
  EXPECT_EQ(bitmap.GetBits(), nullptr);
  EXPECT_EQ(bitmap.AllocatedBytes(), 0u);

  EXPECT_TRUE(bitmap.ResizeTo(42, 84));
  // A width of 42 rounded up to a multiple of 4 gives a span of 44.
  EXPECT_EQ(bitmap.GetRowSpan(), 44);
  // 84 rows · 44 pixels · 4 bytes = 14784 bytes, with nothing extra on the first allocation.
  EXPECT_EQ(bitmap.AllocatedBytes(), 84u * 44u * 4u);
  ASSERT_NE(bitmap.GetBits(), nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(bitmap.GetBits()) % 64, 0u);
  // Resizing to the current size reports no change.
  EXPECT_FALSE(bitmap.ResizeTo(42, 84));

  // The last pixel of the last row is writable (AddressSanitizer checks the extent).
  bitmap.GetBits()[83 * 44 + 41] = 0xFFFFFFFF;
}

TEST(LICE_MemBitmap, GrowsByAQuarterAndNeverShrinks) {
  LICE_MemBitmap bitmap(4, 4, 4);
  EXPECT_EQ(bitmap.AllocatedBytes(), 64u);
  ASSERT_TRUE(bitmap.ResizeTo(8, 8));
  // 8·8·4 = 256 bytes plus a quarter gives 320.
  EXPECT_EQ(bitmap.AllocatedBytes(), 256u / 4 * 5);
  ASSERT_TRUE(bitmap.ResizeTo(2, 2));
  // Shrinking keeps the 320 bytes already held.
  EXPECT_EQ(bitmap.AllocatedBytes(), 320u);
  EXPECT_EQ(bitmap.GetRowSpan(), 4);
  // A zero width also zeroes the height and drops the pixels, and the call still returns true.
  ASSERT_TRUE(bitmap.ResizeTo(0, 5));
  EXPECT_EQ(bitmap.GetBits(), nullptr);
  EXPECT_EQ(bitmap.GetWidth(), 0);
  EXPECT_EQ(bitmap.GetHeight(), 0);
}

TEST(LICE_MemBitmap, RowAlignmentTable) {
  struct Case {
    int alignment;
    int width;
    int rowSpan;
  } cases[] = {{0, 42, 42}, {1, 42, 42}, {2, 41, 42}, {4, 42, 44}, {6, 41, 42}, {16, 17, 32}, {64, 17, 32}};
  for (const auto& c : cases) {
    LICE_MemBitmap bitmap(c.width, 1, c.alignment);
    EXPECT_EQ(bitmap.GetRowSpan(), c.rowSpan) << "alignment " << c.alignment;
  }
}

TEST(LICE_SysBitmap, KeepsALargerSectionAndRoundsRowsToFour) {
  LICE_SysBitmap bitmap(760, 450);
  ASSERT_NE(bitmap.GetBits(), nullptr);
  ASSERT_NE(bitmap.DeviceContext(), nullptr);
  EXPECT_EQ(bitmap.GetRowSpan(), 760);
  LICE_pixel* section = bitmap.GetBits();
  section[0] = 0x12345678;

  // Shrinking reuses the same section with its old row span and keeps its contents.
  EXPECT_TRUE(bitmap.ResizeTo(700, 400));
  EXPECT_EQ(bitmap.GetWidth(), 700);
  EXPECT_EQ(bitmap.GetHeight(), 400);
  EXPECT_EQ(bitmap.GetRowSpan(), 760);
  EXPECT_EQ(bitmap.GetBits(), section);
  EXPECT_EQ(bitmap.GetBits()[0], 0x12345678u);

  // Growing past the section makes a new one with a span of 764, 761 rounded up to a multiple of
  // 4, and its first pixel reads zero.
  EXPECT_TRUE(bitmap.ResizeTo(761, 450));
  EXPECT_EQ(bitmap.GetRowSpan(), 764);
  EXPECT_EQ(bitmap.GetBits()[0], 0u);
  bitmap.GetBits()[449 * 764 + 763] = 1;
  EXPECT_FALSE(bitmap.ResizeTo(761, 450));
}

TEST(LICE_SysBitmap, ZeroSizeHasNoPixels) {
  LICE_SysBitmap bitmap(10, 10);
  // Unlike LICE_MemBitmap::ResizeTo, a zero width here returns false while still dropping the
  // pixels.
  EXPECT_FALSE(bitmap.ResizeTo(0, 10));
  EXPECT_EQ(bitmap.GetBits(), nullptr);
  EXPECT_EQ(bitmap.GetWidth(), 0);
  EXPECT_TRUE(bitmap.ResizeTo(3, 2));
  EXPECT_EQ(bitmap.GetRowSpan(), 4);
  EXPECT_NE(bitmap.GetBits(), nullptr);
}

}  // namespace
