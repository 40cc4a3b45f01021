#pragma once

#include <algorithm>
#include <cstdint>

// An editor rectangle; right and bottom are exclusive. Only the all-zero
// rectangle is empty, so a zero-width one such as (5, 5, 5, 9) still counts.
struct Rect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;

  bool IsEmpty() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }

  bool Contains(int x, int y) const {
    return !IsEmpty() && left <= x && x < right && top <= y && y < bottom;
  }

  // Rectangles that only touch along an edge meet too.
  static bool Meets(const Rect& a, const Rect& b) {
    return !a.IsEmpty() && !b.IsEmpty() && a.right >= b.left && a.left < b.right &&
           a.bottom >= b.top && a.top < b.bottom;
  }

  static Rect Intersect(const Rect& a, const Rect& b) {
    if (!Meets(a, b)) return Rect{};
    return Rect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
  }

  static Rect Union(const Rect& a, const Rect& b) {
    if (a.IsEmpty()) return b;
    if (b.IsEmpty()) return a;
    return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
  }

  bool operator==(const Rect&) const = default;
};
