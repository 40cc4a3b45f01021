/*
 * Pins BlitBitmap's per-pixel arithmetic and its clipping. The table blends one source pixel over
 * one destination pixel through 1×1 bitmaps for each weight and for the modes the cases name
 * (over, copy, add and dodge), and prints the channels of any pixel that does not match. The
 * clipping fixture copies an 8×8 source whose pixels encode their own coordinates into a cleared
 * 6×5 destination. An untouched pixel stays 0, and a drawn pixel shows which source pixel it was
 * read from.
 */
#include "graphics/BlitBitmap.h"

#include <gtest/gtest.h>

#include "graphics/LICE_MemBitmap.h"

namespace {

LICE_pixel Argb(int a, int r, int g, int b) {
  return (static_cast<LICE_pixel>(a) << 24) | (static_cast<LICE_pixel>(r) << 16) |
         (static_cast<LICE_pixel>(g) << 8) | static_cast<LICE_pixel>(b);
}

int Channel(LICE_pixel p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }

LICE_pixel& At(LICE_IBitmap& bitmap, int x, int y) { return bitmap.GetBits()[y * bitmap.GetRowSpan() + x]; }

void Fill(LICE_IBitmap& bitmap, LICE_pixel p) {
  for (int y = 0; y < bitmap.GetHeight(); ++y)
    for (int x = 0; x < bitmap.GetWidth(); ++x) At(bitmap, x, y) = p;
}

// One source pixel over one destination pixel.
LICE_pixel BlitOne(LICE_pixel src, LICE_pixel dest, float alpha, int mode) {
  LICE_MemBitmap s(1, 1, 4);
  LICE_MemBitmap d(1, 1, 4);
  At(s, 0, 0) = src;
  At(d, 0, 0) = dest;
  // The arguments are the destination, the source, the destination x and y, the source x and y,
  // the width, the height, the weight and the mode.
  BlitBitmap(&d, &s, 0, 0, 0, 0, 1, 1, alpha, mode);
  return At(d, 0, 0);
}

struct PixelCase {
  const char* name;
  LICE_pixel src;
  LICE_pixel dest;
  float alpha;
  int mode;
  LICE_pixel expected;
};

// Colour bytes d become s + (d − s)·k / 256 with truncating division.
int Mix(int s, int d, int k) { return s + (d - s) * k / 256; }

TEST(BlitBitmap, PixelArithmeticTable) {
  // The case names carry the derivation. A weight of 0.25 on alpha 128 gives P = 32, which keeps
  // 256 − 32 = 224 of each destination byte. The half copy gives alpha 255/2 + 101/2 = 127 + 50. A
  // weight of 0.003 gives 0.003·256 < 1, which truncates to zero.
  const PixelCase cases[] = {
      {"source alpha 128 at weight 1: alpha saturates, colours keep 127/256", Argb(128, 200, 10, 100),
       Argb(255, 40, 250, 100), 1.0f, 0x10000,
       Argb(255, Mix(200, 40, 127), Mix(10, 250, 127), Mix(100, 100, 127))},
      {"source alpha 128 at weight 0.25: P = 32, colours keep 224/256", Argb(128, 200, 10, 100),
       Argb(255, 40, 250, 100), 0.25f, 0x10000,
       Argb(255, Mix(200, 40, 224), Mix(10, 250, 224), Mix(100, 100, 224))},
      {"weight 0.25 raises a transparent destination's alpha by P", Argb(128, 200, 10, 100), Argb(0, 0, 0, 0),
       0.25f, 0x10000, Argb(32, Mix(200, 0, 224), Mix(10, 0, 224), Mix(100, 0, 224))},
      {"transparent source leaves the pixel", Argb(0, 255, 255, 255), Argb(255, 1, 2, 3), 1.0f, 0x10000,
       Argb(255, 1, 2, 3)},
      {"opaque source replaces the pixel", Argb(255, 9, 8, 7), Argb(10, 1, 2, 3), 1.0f, 0x10000,
       Argb(255, 9, 8, 7)},
      {"opaque copy ignores source alpha", Argb(0, 9, 8, 7), Argb(255, 1, 2, 3), 1.0f, 0, Argb(0, 9, 8, 7)},
      {"half-alpha copy halves both, low bits dropped", Argb(255, 201, 3, 100), Argb(101, 51, 255, 0), 0.5f, 0,
       Argb(127 + 50, 100 + 25, 1 + 127, 50)},
      {"copy at 0.25 mixes every byte", Argb(255, 200, 0, 0), Argb(0, 0, 200, 0), 0.25f, 0,
       Argb(Mix(255, 0, 192), Mix(200, 0, 192), Mix(0, 200, 192), 0)},
      {"add by source alpha", Argb(255, 100, 200, 10), Argb(100, 100, 100, 100), 1.0f, 0x10001,
       Argb(255, 200, 255, 110)},
      {"add at half source alpha", Argb(127, 100, 200, 10), Argb(100, 100, 100, 100), 1.0f, 0x10001,
       Argb(100 + 127 * 128 / 256, 100 + 100 * 128 / 256, 100 + 200 * 128 / 256, 100 + 10 * 128 / 256)},
      {"add with transparent source leaves the pixel", Argb(0, 100, 200, 10), Argb(100, 100, 100, 100), 1.0f,
       0x10001, Argb(100, 100, 100, 100)},
      {"dodge by source alpha", Argb(255, 128, 255, 0), Argb(255, 100, 100, 100), 1.0f, 0x10002,
       Argb(255, 100 * 256 / 128, 255, 100)},
      {"dodge with transparent source leaves the pixel", Argb(0, 255, 255, 255), Argb(200, 100, 100, 100),
       1.0f, 0x10002, Argb(200, 100, 100, 100)},
      {"zero alpha draws nothing", Argb(255, 9, 9, 9), Argb(255, 1, 1, 1), 0.0f, 0, Argb(255, 1, 1, 1)},
      {"weight truncating to zero draws nothing", Argb(255, 9, 9, 9), Argb(255, 1, 1, 1), 0.003f, 0x10000,
       Argb(255, 1, 1, 1)},
  };
  for (const auto& c : cases) {
    const LICE_pixel got = BlitOne(c.src, c.dest, c.alpha, c.mode);
    // On failure, prints each channel of the result in decimal next to the case name.
    EXPECT_EQ(got, c.expected) << c.name << ": got A" << Channel(got, 24) << " R" << Channel(got, 16) << " G"
                               << Channel(got, 8) << " B" << Channel(got, 0);
  }
}

class BlitClipping : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) At(src, x, y) = Argb(255, x, y, 1);
    Fill(dest, 0);
  }
  LICE_MemBitmap src{8, 8, 4};
  LICE_MemBitmap dest{6, 5, 4};
};

TEST_F(BlitClipping, NegativeDestXReadsFurtherRightInTheSource) {
  BlitBitmap(&dest, &src, -10, 0, 0, 0, 20, 3, 1.0f, 0);
  // Nothing: the source is 8 wide, so after moving 10 right nothing is left.
  EXPECT_EQ(At(dest, 0, 0), 0u);

  // Destination x −3 clips to 0 and moves the source start from 2 to 5. Columns 0 to 2 then read
  // source columns 5 to 7, where the source ends. Rows 1 and 2 read source rows 0 and 1.
  BlitBitmap(&dest, &src, -3, 1, 2, 0, 6, 2, 1.0f, 0);
  EXPECT_EQ(At(dest, 0, 1), Argb(255, 5, 0, 1)) << "column 0 takes srcX + 3";
  EXPECT_EQ(At(dest, 2, 1), Argb(255, 7, 0, 1));
  EXPECT_EQ(At(dest, 3, 1), 0u) << "source ends at its width";
  EXPECT_EQ(At(dest, 0, 2), Argb(255, 5, 1, 1));
  EXPECT_EQ(At(dest, 0, 3), 0u);
}

TEST_F(BlitClipping, NegativeSourceMovesTheDestinationAndCutsAtTheEdges) {
  // A source origin of (−2, −1) shifts the drawing to destination (2, 1) reading source (0, 0).
  // The destination's edge at (5, 4) reads source (3, 3).
  BlitBitmap(&dest, &src, 0, 0, -2, -1, 20, 20, 1.0f, 0);
  EXPECT_EQ(At(dest, 1, 0), 0u);
  EXPECT_EQ(At(dest, 2, 1), Argb(255, 0, 0, 1));
  EXPECT_EQ(At(dest, 5, 4), Argb(255, 3, 3, 1));
}

TEST_F(BlitClipping, OutsideTheDestinationDrawsNothing) {
  // These calls place x at the destination's width, y at its height, use a zero width and pass a
  // null source, and each must leave every pixel at 0.
  BlitBitmap(&dest, &src, 6, 0, 0, 0, 8, 8, 1.0f, 0);
  BlitBitmap(&dest, &src, 0, 5, 0, 0, 8, 8, 1.0f, 0);
  BlitBitmap(&dest, &src, 0, 0, 0, 0, 0, 8, 1.0f, 0);
  BlitBitmap(&dest, nullptr, 0, 0, 0, 0, 8, 8, 1.0f, 0);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(At(dest, x, y), 0u) << x << "," << y;
}

TEST_F(BlitClipping, OpaqueCopyFitsTheDestination) {
  // Destination (3, 2) takes source (1, 1), and the copy is cut at the destination's corner (5,
  // 4), which takes source (3, 3).
  BlitBitmap(&dest, &src, 3, 2, 1, 1, 8, 8, 1.0f, 0);
  EXPECT_EQ(At(dest, 3, 2), Argb(255, 1, 1, 1));
  EXPECT_EQ(At(dest, 5, 4), Argb(255, 3, 3, 1));
  EXPECT_EQ(At(dest, 2, 2), 0u);
}

}  // namespace
