/*
 * Checks LICE_CachedFont over a platform font with a 15-pixel cell. It covers the metrics,
 * measuring with DT_CALCRECT, alignment inside a rectangle, clipping, the colour-alpha flag and
 * non-ASCII input, and it checks PlatformFont's embedded face metrics directly. The fixture draws
 * on a 200×60 system bitmap cleared to white. Ink returns the bounding box of every non-white
 * pixel, and DarkestRed returns the lowest red byte, so a check can ask where the text landed and
 * how dark it is.
 */
#include "graphics/LICE_CachedFont.h"

#include <gtest/gtest.h>

#include <memory>

#include "graphics/LICE_SysBitmap.h"
#include "graphics/PlatformFont.h"
#include "graphics/TextFormat.h"

namespace {

constexpr LICE_pixel kWhite = 0xFFFFFFFF;

class CachedFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlatformFontSpec request;
    request.height = 15;
    auto handle = PlatformFont::Create(request);
    ASSERT_TRUE(handle);
    // release gives up the unique_ptr's hold on the handle, and kFontOwnsHandle hands it to the
    // font.
    font.AttachFont(handle.release(), kFontOwnsHandle | kFontPreferPlatform);
    font.SetTextColour(0xFF000000);
    Clear();
  }

  void Clear() {
    for (int i = 0; i < canvas.GetRowSpan() * canvas.GetHeight(); ++i) canvas.GetBits()[i] = kWhite;
  }

  // The bounding box of every pixel that is no longer white; empty when none.
  Rect Ink() {
    // The box starts inverted, with left at the width and right at −1, so the first inked pixel
    // sets all four edges. A right edge that is still negative means nothing was drawn.
    Rect ink{canvas.GetWidth(), canvas.GetHeight(), -1, -1};
    for (int y = 0; y < canvas.GetHeight(); ++y) {
      for (int x = 0; x < canvas.GetWidth(); ++x) {
        if (canvas.GetBits()[y * canvas.GetRowSpan() + x] == kWhite) continue;
        ink = Rect{std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1), std::max(ink.bottom, y + 1)};
      }
    }
    return ink.right < 0 ? Rect{} : ink;
  }

  int DarkestRed() {
    int darkest = 255;
    for (int i = 0; i < canvas.GetRowSpan() * canvas.GetHeight(); ++i) {
      // The red byte of white is 255, and black text pulls it down toward 0.
      darkest = std::min(darkest, static_cast<int>((canvas.GetBits()[i] >> 16) & 0xFF));
    }
    return darkest;
  }

  Rect Measure(const char* text, int format = DT_SINGLELINE) {
    Rect r{};
    // With no bitmap and DT_CALCRECT, RenderText only writes the text's extent into r.
    font.RenderText(nullptr, text, -1, &r, format | DT_CALCRECT);
    return r;
  }

  LICE_CachedFont font;
  LICE_SysBitmap canvas{200, 60};
};

TEST_F(CachedFontTest, TheEmbeddedFaceHasWindowsCellMetrics) {
  EXPECT_EQ(font.LineHeight(), 15);
  // Ascent plus descent must add up to the 15-pixel cell height.
  EXPECT_EQ(font.Font()->Ascent() + font.Font()->Descent(), 15);
  // The Arial-compatible face has figures of one width.
  for (char digit = '1'; digit <= '9'; ++digit) EXPECT_EQ(font.Advance(digit), font.Advance('0')) << digit;
  EXPECT_GT(font.Advance('W'), font.Advance('i'));
}

TEST_F(CachedFontTest, MeasuringGivesWidthAndLineHeightAndDrawsNothing) {
  const Rect one = Measure("0.0 dB");
  EXPECT_EQ(one.left, 0);
  EXPECT_EQ(one.top, 0);
  EXPECT_GT(one.right, 20);
  EXPECT_EQ(one.bottom, 15);
  EXPECT_GT(Measure("-18.0 dB").right, one.right);
  EXPECT_EQ(Measure("ab\ncd", 0).bottom, 30) << "two lines without DT_SINGLELINE";
  EXPECT_EQ(Measure("ab\ncd").bottom, 15) << "a line feed becomes a space on a single line";
  EXPECT_EQ(Measure("ab\rcd").right, Measure("abcd").right) << "carriage returns are skipped";
  // With neither a bitmap nor a rectangle, RenderText neither draws nor measures, and returns 0.
  EXPECT_EQ(font.RenderText(nullptr, "x", -1, nullptr, DT_SINGLELINE), 0) << "no bitmap, no measuring";
  EXPECT_TRUE(Ink().IsEmpty());
}

TEST_F(CachedFontTest, AlignmentPlacesTheInkInsideTheRectangle) {
  const int width = Measure("Tape").right;
  struct Case {
    const char* name;
    int format;
    int left;   // where the text's box starts
    int top;
  } cases[] = {
      {"left, top", DT_SINGLELINE, 20, 10},
      {"centred", DT_SINGLELINE | DT_CENTER | DT_VCENTER, 20 + (160 - width) / 2, 10 + (40 - 15) / 2},
      {"right, bottom", DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, 180 - width, 50 - 15},
  };
  for (const auto& c : cases) {
    Clear();
    Rect r{20, 10, 180, 50};
    // Drawing returns the line height, 15.
    EXPECT_EQ(font.RenderText(&canvas, "Tape", -1, &r, c.format), 15) << c.name;
    const Rect ink = Ink();
    ASSERT_FALSE(ink.IsEmpty()) << c.name;
    // One pixel of slack either way horizontally; vertically the ink must stay inside the line.
    EXPECT_GE(ink.left, c.left - 1) << c.name;
    EXPECT_LE(ink.right, c.left + width + 1) << c.name;
    EXPECT_GE(ink.top, c.top) << c.name;
    EXPECT_LE(ink.bottom, c.top + 15) << c.name;
    EXPECT_EQ(r, (Rect{20, 10, 180, 50})) << "drawing leaves the rectangle alone";
  }
}

TEST_F(CachedFontTest, ClipsToTheRectangleUnlessToldNotTo) {
  Rect narrow{10, 10, 20, 30};
  font.RenderText(&canvas, "Wide text here", -1, &narrow, DT_SINGLELINE);
  Rect ink = Ink();
  EXPECT_GE(ink.left, 10);
  EXPECT_LE(ink.right, 20);

  Clear();
  font.RenderText(&canvas, "Wide text here", -1, &narrow, DT_SINGLELINE | DT_NOCLIP);
  // With DT_NOCLIP the same text runs past x 40, well beyond the 20-pixel right edge.
  EXPECT_GT(Ink().right, 40);
}

TEST_F(CachedFontTest, ColourAlphaCountsOnlyWithItsFlag) {
  font.SetTextColour(0x40000000);  // black at alpha 64
  Rect r{10, 10, 190, 50};
  font.RenderText(&canvas, "H", -1, &r, DT_SINGLELINE);
  const int opaque = DarkestRed();
  EXPECT_LT(opaque, 40) << "the colour's alpha is ignored without the flag";

  Clear();
  font.RenderText(&canvas, "H", -1, &r, DT_SINGLELINE | kTextUseColourAlpha);
  const int blended = DarkestRed();
  // The expected value scales the opaque darkening by 64/255: if opaque were 0, blended would be
  // 255 − 64 = 191.
  EXPECT_NEAR(blended, 255 - (255 - opaque) * 64 / 255, 2) << "coverage scaled by alpha 64";
}

TEST_F(CachedFontTest, UnknownAndNonAsciiCharactersAreSafe) {
  Rect r{0, 0, 200, 60};
  // Whatever the escaped bytes are, rendering must return the line height and leave some ink.
  EXPECT_EQ(font.RenderText(&canvas, "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xFF\xFE \xF0\x9F\x8E\xB5", -1, &r, DT_SINGLELINE), 15);
  EXPECT_FALSE(Ink().IsEmpty());
  // The two-byte sequence measures as the advance of code point 0xE9.
  EXPECT_EQ(Measure("\xC3\xA9").right, font.Advance(0xE9)) << "UTF-8 decoded";
}

TEST(PlatformFont, GlyphsComeFromTheEmbeddedArialCompatibleFace) {
  // A cell of 286 pixels makes a 256-pixel em (cell = 2288 of 2048 units).
  PlatformFontSpec request;
  request.height = 286;
  auto font = PlatformFont::Create(request);
  ASSERT_TRUE(font);
  RenderedGlyph zero;
  ASSERT_TRUE(font->Render('0', zero));
  // 1139·256/2048 = 142.375, and the space's 569·256/2048 = 71.125, each within 1 of the advance.
  EXPECT_NEAR(zero.advance, 1139 * 256 / 2048, 1) << "Arial's figure width";
  RenderedGlyph space;
  ASSERT_TRUE(font->Render(' ', space));
  EXPECT_NEAR(space.advance, 569 * 256 / 2048, 1);
  // 1854·286/2288 = 231.75, which gives 232.
  EXPECT_EQ(font->Ascent(), 232) << "win ascent 1854 of 2288";
}

TEST(PlatformFont, AnyFaceNameResolvesToTheEmbeddedFace) {
  PlatformFontSpec request;
  request.height = 12;
  std::snprintf(request.face, sizeof request.face, "%s", "No Such Face");
  EXPECT_TRUE(PlatformFont::Create(request));
  // A zero height makes Create fail.
  request.height = 0;
  EXPECT_FALSE(PlatformFont::Create(request));
}

}  // namespace
