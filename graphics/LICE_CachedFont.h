#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "graphics/LICE_IFont.h"

// A raster font that renders each glyph once into 8-bit coverage and draws
// text by blending its text colour over the bitmap by that coverage. Used on
// the user-interface thread only.
class LICE_CachedFont : public LICE_IFont {
 public:
  LICE_CachedFont() = default;
  ~LICE_CachedFont() override;
  LICE_CachedFont(const LICE_CachedFont&) = delete;
  LICE_CachedFont& operator=(const LICE_CachedFont&) = delete;

  void AttachFont(PlatformFont* font, int options) override;
  LICE_pixel SetTextColour(LICE_pixel colour) override { return std::exchange(textColour, colour); }
  LICE_pixel SetBackgroundColour(LICE_pixel colour) override { return std::exchange(backgroundColour, colour); }
  LICE_pixel SetEffectColour(LICE_pixel colour) override { return std::exchange(effectColour, colour); }
  int SetBackgroundMode(int mode) override { return std::exchange(backgroundMode, mode); }
  void SetCombineMode(int mode, float alpha) override {
    combineMode = mode;
    combineAlpha = alpha;
  }
  int RenderText(LICE_IBitmap* bitmap, const char* text, int length, Rect* rect, int format) override;
  LICE_pixel TextColour() const override { return textColour; }
  PlatformFont* Font() const override { return font; }
  int LineHeight() const override { return lineHeight; }

  // Draws one character with its top-left pen position at (x, y), clipped to clip.
  bool DrawGlyph(LICE_IBitmap* bitmap, std::uint32_t character, int x, int y, const Rect& clip);
  // Horizontal advance of one character in pixels (0 when it has no glyph).
  int Advance(std::uint32_t character);

 private:
  struct GlyphRecord {
    bool rendered = false;
    bool drawable = false;
    int advance = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::size_t offset = 0;  // into coverageStore
  };

  const GlyphRecord& Glyph(std::uint32_t character);
  GlyphRecord RenderGlyph(std::uint32_t character);
  void ClearGlyphs();
  int MeasureLine(const std::vector<std::uint32_t>& line);
  void DrawLine(LICE_IBitmap* bitmap, const std::vector<std::uint32_t>& line, int x, int y, const Rect& clip);

  LICE_pixel textColour = 0;
  LICE_pixel backgroundColour = 0xFFFFFFFF;
  LICE_pixel effectColour = 0xFFFFFFFF;
  int backgroundMode = 1;  // transparent
  int combineMode = 0;
  float combineAlpha = 1.0f;
  int options = 0;
  int lineHeight = 0;
  int extraLineSpacing = 0;
  std::array<GlyphRecord, 128> asciiGlyphs{};
  std::vector<unsigned char> coverageStore;
  std::vector<std::pair<std::uint32_t, GlyphRecord>> otherGlyphs;  // sorted by character
  PlatformFont* font = nullptr;
  bool useColourAlpha = false;  // for the draw in progress
};
