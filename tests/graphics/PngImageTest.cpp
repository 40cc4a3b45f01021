/*
 * Tests DecodePng and LoadPngResource. Small images are built with PngBytes or encoded by libpng,
 * decoded, and each pixel is compared with an expected ARGB value. Damaged or oversized input must
 * give null, and a bitmap passed in is reused. Editor resources are found by id and type.
 */
#include "graphics/PngImage.h"

#include <gtest/gtest.h>
#include <png.h>

#include <memory>
#include <vector>

#include "graphics/LICE_MemBitmap.h"
#include "graphics/LICE_SysBitmap.h"
#include "tests/graphics/PngBytes.h"

namespace {

// Packs the channels into one pixel, with alpha in the top byte and blue in the bottom.
LICE_pixel Argb(int a, int r, int g, int b) {
  return (static_cast<LICE_pixel>(a) << 24) | (static_cast<LICE_pixel>(r) << 16) |
         (static_cast<LICE_pixel>(g) << 8) | static_cast<LICE_pixel>(b);
}

LICE_pixel At(LICE_IBitmap& bitmap, int x, int y) { return bitmap.GetBits()[y * bitmap.GetRowSpan() + x]; }

// Passes nullptr as the target so DecodePng allocates the bitmap, and the unique_ptr takes
// ownership.
std::unique_ptr<LICE_IBitmap> Decode(const std::vector<unsigned char>& png) {
  return std::unique_ptr<LICE_IBitmap>(DecodePng(png.data(), png.size(), nullptr));
}

std::vector<unsigned char> RgbTwoByOne() {
  return PngBytes(2, 1, 8, 2).Rows({{10, 20, 30, 200, 100, 0}}).End();
}

TEST(DecodePng, RgbWithoutAlphaGetsAlpha255) {
  auto bitmap = Decode(RgbTwoByOne());
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->GetWidth(), 2);
  EXPECT_EQ(bitmap->GetHeight(), 1);
  EXPECT_EQ(At(*bitmap, 0, 0), Argb(255, 10, 20, 30));
  EXPECT_EQ(At(*bitmap, 1, 0), Argb(255, 200, 100, 0));
}

TEST(DecodePng, RgbaKeepsItsAlpha) {
  auto bitmap = Decode(PngBytes(1, 2, 8, 6).Rows({{1, 2, 3, 4}, {250, 251, 252, 0}}).End());
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(At(*bitmap, 0, 0), Argb(4, 1, 2, 3));
  EXPECT_EQ(At(*bitmap, 0, 1), Argb(0, 250, 251, 252));
}

TEST(DecodePng, PaletteWithTransparencyTakesItAsAlpha) {
  // Four 2-bit indices: 0, 1, 2, 1; entry 0 fully transparent, entry 1 half.
  auto bitmap = Decode(PngBytes(4, 1, 2, 3)
                           .Chunk("PLTE", {255, 0, 0, 0, 255, 0, 0, 0, 255})
                           .Chunk("tRNS", {0, 128})
                           .Rows({{0b00011001}})
                           .End());
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(At(*bitmap, 0, 0), Argb(0, 255, 0, 0));
  EXPECT_EQ(At(*bitmap, 1, 0), Argb(128, 0, 255, 0));
  EXPECT_EQ(At(*bitmap, 2, 0), Argb(255, 0, 0, 255)) << "entries past the tRNS list are opaque";
  EXPECT_EQ(At(*bitmap, 3, 0), Argb(128, 0, 255, 0));
}

TEST(DecodePng, GreyAndSixteenBitBecomeEightBitRgb) {
  // A 4-bit grey byte 0xF3 holds two pixels. Each nibble is scaled by 17, so F becomes 255 and 3
  // becomes 0x33.
  auto grey = Decode(PngBytes(2, 1, 4, 0).Rows({{0xF3}}).End());
  ASSERT_TRUE(grey);
  EXPECT_EQ(At(*grey, 0, 0), Argb(255, 255, 255, 255));
  EXPECT_EQ(At(*grey, 1, 0), Argb(255, 0x33, 0x33, 0x33));

  // A 16-bit sample keeps its high byte: 0x1234 becomes 0x12, 0xABCD becomes 0xAB, 0xFF00 becomes
  // 0xFF and alpha 0x8001 becomes 0x80.
  auto wide = Decode(PngBytes(1, 1, 16, 6).Rows({{0x12, 0x34, 0xAB, 0xCD, 0xFF, 0x00, 0x80, 0x01}}).End());
  ASSERT_TRUE(wide);
  EXPECT_EQ(At(*wide, 0, 0), Argb(0x80, 0x12, 0xAB, 0xFF));
}

// Encodes an RGBA image with libpng itself, optionally Adam7-interlaced.
std::vector<unsigned char> EncodeRgba(int w, int h, bool interlaced, const std::vector<unsigned char>& rgba) {
  std::vector<unsigned char> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // The write callback appends to the vector given as the io pointer, and no flush function is
  // set.
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t n) {
        auto* sink = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(p));
        sink->insert(sink->end(), data, data + n);
      },
      nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGB_ALPHA,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_bytep> rows;
  // Each row pointer points into rgba with a stride of w*4 bytes.
  for (int y = 0; y < h; ++y) rows.push_back(const_cast<png_bytep>(rgba.data()) + y * w * 4);
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

TEST(DecodePng, InterlacedImagesDecodeLikePlainOnes) {
  constexpr int w = 11;
  constexpr int h = 9;
  std::vector<unsigned char> rgba;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      rgba.insert(rgba.end(), {static_cast<unsigned char>(x * 20), static_cast<unsigned char>(y * 25),
                               static_cast<unsigned char>(x + y), static_cast<unsigned char>(255 - x * y)});
  // Every pixel of the 11 by 9 image has different values, so a pixel that lands in the wrong
  // place fails the formula check below.
  auto interlaced = Decode(EncodeRgba(w, h, true, rgba));
  ASSERT_TRUE(interlaced);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      ASSERT_EQ(At(*interlaced, x, y), Argb(255 - x * y, x * 20, y * 25, x + y)) << x << "," << y;
    }
  }
}

TEST(DecodePng, DamagedDataGivesNull) {
  const std::vector<unsigned char> good = RgbTwoByOne();
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
  };
  std::vector<unsigned char> badCrc = good;
  // The signature takes 8 bytes, then IHDR's length and type take 8 more and its 13 data bytes end
  // at 28. Its CRC therefore occupies bytes 29 to 32, and 30 falls inside it.
  badCrc[30] ^= 0xFF;  // inside IHDR's CRC
  std::vector<unsigned char> badSignature = good;
  badSignature[1] = 'X';
  std::vector<unsigned char> corruptData = good;
  // IDAT's length and type follow at 33 to 40, so its compressed data starts at 41 and byte 45
  // lies inside it. A cut at 20 lands inside IHDR's data.
  corruptData[45] ^= 0x5A;  // inside the compressed rows
  const Case cases[] = {
      {"truncated to the signature", std::vector<unsigned char>(good.begin(), good.begin() + 8)},
      {"truncated inside the header", std::vector<unsigned char>(good.begin(), good.begin() + 20)},
      {"truncated inside the rows", std::vector<unsigned char>(good.begin(), good.end() - 20)},
      {"shorter than a signature", std::vector<unsigned char>(good.begin(), good.begin() + 7)},
      {"not a PNG", badSignature},
      {"header checksum broken", badCrc},
      {"row data corrupted", corruptData},
  };
  for (const auto& c : cases) EXPECT_FALSE(Decode(c.bytes)) << c.name;
}

TEST(DecodePng, RefusesImagesOverTheSizeLimitFromTheHeader) {
  // Headers only: a decoder that trusted them would allocate gigabytes.
  EXPECT_FALSE(Decode(PngBytes(kMaxPngDimension + 1, 1, 8, 6).End()));
  EXPECT_FALSE(Decode(PngBytes(1, kMaxPngDimension + 1, 8, 6).End()));
  EXPECT_FALSE(Decode(PngBytes(100000, 100000, 8, 2).End()));
}

TEST(DecodePng, ResizesAGivenBitmapAndLeavesItToTheCaller) {
  LICE_SysBitmap target(5, 5);
  const std::vector<unsigned char> png = RgbTwoByOne();
  // Given a target, DecodePng resizes it to 2 by 1 and returns the same pointer, and the caller
  // keeps ownership.
  LICE_IBitmap* result = DecodePng(png.data(), png.size(), &target);
  ASSERT_EQ(result, &target);
  EXPECT_EQ(target.GetWidth(), 2);
  EXPECT_EQ(target.GetHeight(), 1);
  EXPECT_EQ(At(target, 1, 0), Argb(255, 200, 100, 0));
}

struct ResourceCase {
  int id;
  int width;
  int height;
};

TEST(LoadPngResource, DecodesEveryEditorStripAtItsSize) {
  const ResourceCase cases[] = {{101, 760, 450}, {102, 42, 84},    {103, 16, 320},
                                {104, 250, 12500}, {105, 120, 8760}, {106, 180, 720}};
  for (const auto& c : cases) {
    std::unique_ptr<LICE_IBitmap> bitmap(LoadPngResource(nullptr, c.id, nullptr));
    ASSERT_TRUE(bitmap) << c.id;
    EXPECT_EQ(bitmap->GetWidth(), c.width) << c.id;
    EXPECT_EQ(bitmap->GetHeight(), c.height) << c.id;
  }
  std::unique_ptr<LICE_IBitmap> background(LoadPngResource(nullptr, 101 + 0x10000, nullptr));
  EXPECT_TRUE(background) << "only the low 16 bits of the id count";
}

TEST(LoadPngResource, OtherTypesAndUnknownIdsAreNotFound) {
  // Resource 107 exists with type RCDATA, so the PNG loader does not find it, and an RCDATA lookup
  // of PNG 101 fails too. The lowercase name "png" still finds 101.
  EXPECT_EQ(LoadPngResource(nullptr, 107, nullptr), nullptr) << "107 is the font, of type RCDATA";
  EXPECT_EQ(LoadPngResource(nullptr, 100, nullptr), nullptr);
  EXPECT_NE(FindModuleResource(nullptr, 107, kResourceTypeRcData), nullptr);
  EXPECT_EQ(FindModuleResource(nullptr, 101, kResourceTypeRcData), nullptr);
  EXPECT_NE(FindModuleResource(nullptr, 101, ResourceType{0, "png"}), nullptr) << "type names ignore case";
}

}  // namespace
