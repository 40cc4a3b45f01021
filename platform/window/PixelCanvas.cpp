/*
 * Fills a rectangle of the canvas with one colour, clipped to the canvas bounds first.
 */
#include <algorithm>

#include "platform/window/WindowTypes.h"

void PixelCanvas::Fill(const WindowRect& rect, std::uint32_t colour) const {
  const int left = std::max(rect.left, 0);
  const int top = std::max(rect.top, 0);
  const int right = std::min(rect.right, width);
  const int bottom = std::min(rect.bottom, height);
  for (int y = top; y < bottom; ++y) {
    // The max keeps the end at or after the start when the rectangle lies left of the canvas.
    std::fill(pixels + y * rowSpan + left, pixels + y * rowSpan + std::max(left, right), colour);
  }
}
