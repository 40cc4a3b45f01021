#pragma once

#include <cstdint>

// A window of a window system; 0 stands for no window.
using WindowId = std::uintptr_t;

// A rectangle in window pixels; right and bottom are exclusive.
struct WindowRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool Contains(int x, int y) const { return left <= x && x < right && top <= y && y < bottom; }
  bool operator==(const WindowRect&) const = default;
};

// Bounding rectangle of two; an empty rectangle adds nothing.
inline WindowRect BoundingRect(const WindowRect& a, const WindowRect& b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return WindowRect{a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
                    a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom};
}

// 32-bit pixels A·2^24 + R·2^16 + G·2^8 + B, rows top to bottom; pixel (x, y)
// is at pixels[y · rowSpan + x]. The memory belongs to whoever made the canvas.
struct PixelCanvas {
  std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int rowSpan = 0;

  void Fill(const WindowRect& rect, std::uint32_t colour) const;
  std::uint32_t At(int x, int y) const { return pixels[y * rowSpan + x]; }
};
