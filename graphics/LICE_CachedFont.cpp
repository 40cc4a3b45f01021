/*
 * Draws UTF-8 text into a 32-bit raster bitmap. The attached platform font renders each glyph once
 * into 8-bit coverage, which is cached, and drawing blends the text colour over the bitmap by that
 * coverage. RenderText decodes the text, splits it into lines and measures each line from glyph
 * advances, then either reports the text's size (DT_CALCRECT) or aligns and draws each line. ASCII
 * glyphs are cached in a fixed array and other code points in a vector sorted by code point. Both
 * hold offsets into one shared coverage buffer, which AttachFont clears.
 */
#include "graphics/LICE_CachedFont.h"

#include <algorithm>
#include <cstring>

#include "graphics/PlatformFont.h"
#include "graphics/TextFormat.h"

namespace {

// Coverage capacity is rounded up to a multiple of this many bytes; needing 5000 bytes reserves
// 8192.
constexpr std::size_t kCoverageGrowth = 4096;
// When otherGlyphs is full it grows by this many bytes' worth of entries.
constexpr std::size_t kOtherGlyphGrowth = 65536;

// Decodes UTF-8; a byte that starts no valid sequence stands for itself.
std::vector<std::uint32_t> DecodeUtf8(const unsigned char* s, std::size_t n) {
  std::vector<std::uint32_t> out;
  out.reserve(n);
  std::size_t i = 0;
  while (i < n) {
    const unsigned char c = s[i];
    // Number of continuation bytes the lead byte announces; 0xC0, 0xC1, bytes from 0xF5 and stray
    // continuation bytes give 0 and are kept as literal values.
    const int extra = (c >= 0xC2 && c < 0xE0) ? 1 : (c >= 0xE0 && c < 0xF0) ? 2 : (c >= 0xF0 && c < 0xF5) ? 3 : 0;
    std::uint32_t code = extra == 1 ? (c & 0x1Fu) : extra == 2 ? (c & 0x0Fu) : (c & 0x07u);
    // All continuation bytes must lie inside the n bytes, so a sequence cut off at the end falls
    // back to its lead byte.
    bool valid = extra > 0 && i + static_cast<std::size_t>(extra) < n;
    for (int k = 1; valid && k <= extra; ++k) {
      valid = (s[i + k] & 0xC0) == 0x80;
      code = (code << 6) | (s[i + k] & 0x3Fu);
    }
    // Lead bytes from 0xC2 already exclude two-byte overlongs. E0 80 80 decodes to 0 and is
    // overlong, so 0xE0 is emitted and decoding resumes at the next byte.
    const bool overlong = (extra == 2 && code < 0x800) || (extra == 3 && code < 0x10000);
    const bool outOfRange = code > 0x10FFFF || (code >= 0xD800 && code < 0xE000);
    if (valid && !overlong && !outOfRange) {
      out.push_back(code);
      i += static_cast<std::size_t>(extra) + 1;
    } else {
      out.push_back(c);
      ++i;
    }
  }
  return out;
}

// Carriage returns are dropped; line feeds break lines unless the text is single-line.
std::vector<std::vector<std::uint32_t>> SplitLines(const std::vector<std::uint32_t>& text, bool singleLine) {
  // Starts with one empty line, so empty text still yields one line and one line of height.
  std::vector<std::vector<std::uint32_t>> lines(1);
  for (std::uint32_t c : text) {
    if (c == '\r') continue;
    if (c == '\n') {
      if (singleLine) {
        lines.back().push_back(' ');
      } else {
        lines.emplace_back();
      }
      continue;
    }
    lines.back().push_back(c);
  }
  return lines;
}

// Moves d toward s by a/255 with integer division; d=0, s=255, a=128 gives 128.
int Blend(int d, int s, int a) { return d + (s - d) * a / 255; }

}  // namespace

LICE_CachedFont::~LICE_CachedFont() {
  if (options & kFontOwnsHandle) delete font;
}

void LICE_CachedFont::AttachFont(PlatformFont* newFont, int newOptions) {
  // Re-attaching the same owned font must not delete it.
  if ((options & kFontOwnsHandle) && font != newFont) delete font;
  options = newOptions;
  font = newFont;
  lineHeight = font ? font->Height() : 0;
  // Cached records and coverage describe the previous font and must go.
  ClearGlyphs();
  if (font && (options & kFontRenderAsciiNow)) {
    for (std::uint32_t c = 0; c < 128; ++c) Glyph(c);
  }
}

void LICE_CachedFont::ClearGlyphs() {
  asciiGlyphs.fill(GlyphRecord{});
  coverageStore.clear();
  otherGlyphs.clear();
}

LICE_CachedFont::GlyphRecord LICE_CachedFont::RenderGlyph(std::uint32_t character) {
  GlyphRecord record;
  // Marked rendered even when rendering fails, so a character the font lacks is cached as
  // undrawable with zero advance and not retried.
  record.rendered = true;
  RenderedGlyph glyph;
  if (!font || !font->Render(character, glyph)) return record;
  record.drawable = true;
  record.advance = glyph.advance;
  record.left = glyph.left;
  record.top = glyph.top;
  record.width = glyph.width;
  record.height = glyph.height;
  record.offset = coverageStore.size();
  const std::size_t bytes = static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.height);
  if (coverageStore.capacity() < record.offset + bytes) {
    coverageStore.reserve((record.offset + bytes + kCoverageGrowth - 1) / kCoverageGrowth * kCoverageGrowth);
  }
  for (int y = 0; y < glyph.height; ++y) {
    // Rows are copied without pitch padding, so stored coverage is exactly width bytes per row.
    const unsigned char* row = glyph.coverage + static_cast<long>(y) * glyph.pitch;
    coverageStore.insert(coverageStore.end(), row, row + glyph.width);
  }
  return record;
}

const LICE_CachedFont::GlyphRecord& LICE_CachedFont::Glyph(std::uint32_t character) {
  if (character < 128) {
    GlyphRecord& record = asciiGlyphs[character];
    if (!record.rendered) record = RenderGlyph(character);
    return record;
  }
  auto byCode = [](const std::pair<std::uint32_t, GlyphRecord>& entry, std::uint32_t c) { return entry.first < c; };
  auto it = std::lower_bound(otherGlyphs.begin(), otherGlyphs.end(), character, byCode);
  if (it != otherGlyphs.end() && it->first == character) return it->second;
  const GlyphRecord record = RenderGlyph(character);
  if (otherGlyphs.size() == otherGlyphs.capacity()) {
    otherGlyphs.reserve(otherGlyphs.size() + kOtherGlyphGrowth / sizeof(otherGlyphs[0]));
  }
  // Searched again because reserve may have moved the entries and invalidated the earlier
  // iterator.
  it = std::lower_bound(otherGlyphs.begin(), otherGlyphs.end(), character, byCode);
  return otherGlyphs.insert(it, {character, record})->second;
}

int LICE_CachedFont::Advance(std::uint32_t character) { return Glyph(character).advance; }

bool LICE_CachedFont::DrawGlyph(LICE_IBitmap* bitmap, std::uint32_t character, int x, int y, const Rect& clip) {
  // Copied because a later Glyph call can insert into otherGlyphs and move the entry a reference
  // points at.
  const GlyphRecord glyph = Glyph(character);
  if (!glyph.drawable || !bitmap || !bitmap->GetBits()) return false;
  const int colourAlpha = useColourAlpha ? static_cast<int>(textColour >> 24) : 255;
  // combineAlpha is clamped to 0..1 and scales the colour's alpha, or 255 when kTextUseColourAlpha
  // is off; 0.5 with alpha 255 gives 128.
  const int weight = static_cast<int>(std::clamp(combineAlpha, 0.0f, 1.0f) * colourAlpha + 0.5f);
  if (weight <= 0) return true;
  const int sr = static_cast<int>((textColour >> 16) & 0xFF);
  const int sg = static_cast<int>((textColour >> 8) & 0xFF);
  const int sb = static_cast<int>(textColour & 0xFF);
  // The glyph box is intersected with the clip rectangle and the bitmap; right and bottom edges
  // are exclusive.
  const int x0 = std::max(x + glyph.left, std::max(clip.left, 0));
  const int y0 = std::max(y + glyph.top, std::max(clip.top, 0));
  const int x1 = std::min({x + glyph.left + glyph.width, clip.right, bitmap->GetWidth()});
  const int y1 = std::min({y + glyph.top + glyph.height, clip.bottom, bitmap->GetHeight()});
  for (int py = y0; py < y1; ++py) {
    const unsigned char* coverage =
        coverageStore.data() + glyph.offset + static_cast<std::size_t>(py - y - glyph.top) * glyph.width;
    LICE_pixel* row = bitmap->GetBits() + static_cast<long>(py) * bitmap->GetRowSpan();
    for (int px = x0; px < x1; ++px) {
      // Coverage 255 at weight 128 gives 128; pixels with zero coverage are left untouched.
      const int a = coverage[px - x - glyph.left] * weight / 255;
      if (a == 0) continue;
      const LICE_pixel d = row[px];
      const int da = static_cast<int>(d >> 24);
      const int nr = Blend(static_cast<int>((d >> 16) & 0xFF), sr, a);
      const int ng = Blend(static_cast<int>((d >> 8) & 0xFF), sg, a);
      const int nb = Blend(static_cast<int>(d & 0xFF), sb, a);
      // Destination alpha moves toward opaque by the same fraction as the colour channels.
      const int na = da + (255 - da) * a / 255;
      row[px] = (static_cast<LICE_pixel>(na) << 24) | (static_cast<LICE_pixel>(nr) << 16) |
                (static_cast<LICE_pixel>(ng) << 8) | static_cast<LICE_pixel>(nb);
    }
  }
  return true;
}

int LICE_CachedFont::MeasureLine(const std::vector<std::uint32_t>& line) {
  int width = 0;
  for (std::uint32_t c : line) width += Advance(c);
  return width;
}

void LICE_CachedFont::DrawLine(LICE_IBitmap* bitmap, const std::vector<std::uint32_t>& line, int x, int y,
                               const Rect& clip) {
  for (std::uint32_t c : line) {
    DrawGlyph(bitmap, c, x, y, clip);
    x += Advance(c);
  }
}

int LICE_CachedFont::RenderText(LICE_IBitmap* bitmap, const char* text, int length, Rect* rect, int format) {
  // Measuring needs no bitmap; drawing does.
  if (!bitmap && !(format & DT_CALCRECT)) return 0;
  // A negative format has only its sign bit cleared.
  if (format < 0) format &= 0x7FFFFFFF;
  if (!text || !rect || !font) return 0;
  const std::size_t n = length < 0 ? std::strlen(text) : static_cast<std::size_t>(length);
  const bool singleLine = (format & DT_SINGLELINE) != 0;
  const auto lines = SplitLines(DecodeUtf8(reinterpret_cast<const unsigned char*>(text), n), singleLine);
  const int lineStep = lineHeight + extraLineSpacing;
  // No extra spacing after the last line: 3 lines at height 12 with spacing 2 give 3·14−2 = 40.
  const int textHeight = static_cast<int>(lines.size()) * lineStep - extraLineSpacing;

  std::vector<int> widths;
  int widest = 0;
  for (const auto& line : lines) {
    widths.push_back(MeasureLine(line));
    widest = std::max(widest, widths.back());
  }
  if (format & DT_CALCRECT) {
    rect->right = rect->left + widest;
    rect->bottom = rect->top + textHeight;
    return textHeight;
  }

  int y = rect->top;
  // Bottom and vertical-centre alignment apply only to single-line text; multi-line text always
  // starts at the top.
  if (singleLine && (format & DT_BOTTOM)) {
    y = rect->bottom - textHeight;
  } else if (singleLine && (format & DT_VCENTER)) {
    y = rect->top + (rect->bottom - rect->top - textHeight) / 2;
  }
  // DT_NOCLIP clips to the bitmap instead of the rectangle.
  const Rect clip = (format & DT_NOCLIP) ? Rect{0, 0, bitmap->GetWidth(), bitmap->GetHeight()} : *rect;
  // Holds only for this call and is reset after drawing.
  useColourAlpha = (format & kTextUseColourAlpha) != 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    int x = rect->left;
    if (format & DT_RIGHT) {
      x = rect->right - widths[i];
    } else if (format & DT_CENTER) {
      // Each line is aligned on its own; a 40-pixel line in a 100-pixel rectangle starts 30 pixels
      // in.
      x = rect->left + (rect->right - rect->left - widths[i]) / 2;
    }
    DrawLine(bitmap, lines[i], x, y, clip);
    y += lineStep;
  }
  useColourAlpha = false;
  return textHeight;
}
