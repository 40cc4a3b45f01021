/*
 * Adapts the window system's text drawing to a cached raster font. A text's width is the sum of
 * the glyph advances of its decoded UTF-8 characters. DrawLine wraps the canvas in a bitmap view
 * and draws each glyph in turn, moving the pen by that glyph's advance.
 */
#include "graphics/LiceTextPainter.h"

#include <string>

#include "graphics/TextFormat.h"
#include "platform/window/EditBoxModel.h"

namespace {

// A window-system canvas seen as a raster bitmap, so glyphs can be blended into it.
class CanvasBitmap : public LICE_IBitmap {
 public:
  // Copies the canvas description only; the pixels stay the window system's, so the view must not
  // outlive them.
  explicit CanvasBitmap(const PixelCanvas& newCanvas) : canvas(newCanvas) {}
  LICE_pixel* GetBits() override { return canvas.pixels; }
  int GetWidth() const override { return canvas.width; }
  int GetHeight() const override { return canvas.height; }
  int GetRowSpan() const override { return canvas.rowSpan; }
  bool ResizeTo(int, int) override { return false; }

 private:
  PixelCanvas canvas;
};

}  // namespace

std::unique_ptr<LiceTextPainter> LiceTextPainter::Create(const PlatformFontSpec& request) {
  std::unique_ptr<PlatformFont> handle = PlatformFont::Create(request);
  if (!handle) return nullptr;
  std::unique_ptr<LiceTextPainter> painter(new LiceTextPainter());
  // The font takes the handle and, with kFontOwnsHandle, deletes it, so the unique_ptr must give
  // it up.
  painter->font.AttachFont(handle.release(), kFontOwnsHandle);
  return painter;
}

int LiceTextPainter::TextWidth(const char* text, int length) {
  if (!text) return 0;
  // A negative length takes the text up to its terminating zero; otherwise only the first length
  // bytes are measured.
  const std::string part = length < 0 ? std::string(text) : std::string(text, static_cast<std::size_t>(length));
  int width = 0;
  for (const char32_t c : DecodeUtf8(part.c_str())) width += font.Advance(c);
  return width;
}

void LiceTextPainter::DrawLine(const PixelCanvas& canvas, const char* text, int x, int y, std::uint32_t colour,
                               const WindowRect& clip) {
  if (!text) return;
  CanvasBitmap bitmap(canvas);
  font.SetTextColour(colour);
  // Converts the window rectangle into an editor Rect for the per-glyph clip.
  const Rect glyphClip{clip.left, clip.top, clip.right, clip.bottom};
  for (const char32_t c : DecodeUtf8(text)) {
    font.DrawGlyph(&bitmap, c, x, y, glyphClip);
    x += font.Advance(c);
  }
}
