/*
 * Measures and draws text as fixed cells: TextWidth multiplies the number of entries DecodeUtf8
 * returns by kAdvance, and DrawLine fills one clipped solid block per entry.
 */
#pragma once

#include <cstring>

#include "platform/window/EditBoxModel.h"
#include "platform/window/TextPainter.h"

// A painter with 7-pixel cells 12 pixels high; each character is a solid
// 5 × 8 block, so drawn text can be found in the pixels.
class FixedPainter : public TextPainter {
 public:
  static constexpr int kAdvance = 7;
  static constexpr int kLine = 12;

  // A negative length measures up to the terminator, and any other length takes exactly that many
  // bytes. For example, "abcdef" with length 3 gives 3 × 7 = 21.
  int TextWidth(const char* text, int length = -1) override {
    if (!text) return 0;
    const std::string part = length < 0 ? std::string(text) : std::string(text, static_cast<std::size_t>(length));
    return static_cast<int>(DecodeUtf8(part.c_str()).size()) * kAdvance;
  }
  int LineHeight() override { return kLine; }
  void DrawLine(const PixelCanvas& canvas, const char* text, int x, int y, std::uint32_t colour,
                const WindowRect& clip) override {
    for (std::size_t i = 0; i < DecodeUtf8(text).size(); ++i) {
      // Cell i starts at x + 7i. The block is inset one pixel, is 5 wide and covers rows y+2 to
      // y+10. For example, x = 10 and i = 2 give left 25 and right 30.
      const int left = x + static_cast<int>(i) * kAdvance + 1;
      WindowRect block{left, y + 2, left + 5, y + 10};
      // Intersects the block with the clip rectangle, so a block lying wholly outside the clip
      // comes out empty and is not filled.
      block = WindowRect{std::max(block.left, clip.left), std::max(block.top, clip.top),
                         std::min(block.right, clip.right), std::min(block.bottom, clip.bottom)};
      if (!block.IsEmpty()) canvas.Fill(block, colour);
    }
  }
};
