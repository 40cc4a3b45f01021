#pragma once

#include <memory>

#include "graphics/LICE_CachedFont.h"
#include "graphics/PlatformFont.h"
#include "platform/window/TextPainter.h"

// Draws the window system's menu and edit-box texts with the editor's own
// raster text: a glyph font made from the embedded face. Owns its font.
// User-interface thread.
class LiceTextPainter : public TextPainter {
 public:
  // Null when the font cannot be made.
  static std::unique_ptr<LiceTextPainter> Create(const PlatformFontSpec& spec);

  int TextWidth(const char* text, int length = -1) override;
  int LineHeight() override { return font.LineHeight(); }
  void DrawLine(const PixelCanvas& canvas, const char* text, int x, int y, std::uint32_t colour,
                const WindowRect& clip) override;

 private:
  LiceTextPainter() = default;
  LICE_CachedFont font;
};
