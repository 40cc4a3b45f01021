#pragma once

#include <cstdint>

#include "platform/window/WindowTypes.h"

// Draws the texts of popup menus and edit boxes. The window system lies below
// the editor's text code, so the editor hands a painter in with each menu or
// box. User-interface thread.
class TextPainter {
 public:
  virtual ~TextPainter() = default;
  // Width in pixels of the first length bytes of a UTF-8 text (-1: all of it).
  virtual int TextWidth(const char* text, int length = -1) = 0;
  virtual int LineHeight() = 0;
  // Draws one line with the top of its line box at y, starting at x, clipped to clip.
  virtual void DrawLine(const PixelCanvas& canvas, const char* text, int x, int y, std::uint32_t colour,
                        const WindowRect& clip) = 0;
};
