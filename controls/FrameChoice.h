#pragma once

#include "graphics/BitmapStrip.h"
#include "graphics/Rect.h"

// The strip frame (1..frames) that shows a normalised value: frame
// int((frames − 1)·value + 0.5) + 1, limited to 1..frames.
inline int FrameForValue(int frames, double value) {
  if (frames < 2) return 1;
  const double position = (frames - 1) * value + 0.5;
  // Compared before converting, so NaN and huge values stay defined.
  if (!(position >= 1.0)) return 1;
  if (position >= frames - 1) return frames;
  return static_cast<int>(position) + 1;
}

// The rectangle of one frame of a strip drawn at (x, y).
inline Rect FrameRect(const BitmapStrip& strip, int x, int y) {
  return Rect{x, y, x + strip.FrameWidth(), y + strip.FrameHeight()};
}
