#pragma once

class LICE_IBitmap;

// A bitmap holding frames side by side or stacked; frames are numbered from 1.
struct BitmapStrip {
  LICE_IBitmap* bitmap = nullptr;  // owned by the process-wide bitmap store
  int width = 0;
  int height = 0;
  int frames = 1;
  bool framesHorizontal = false;

  bool operator==(const BitmapStrip&) const = default;

  int FrameWidth() const { return framesHorizontal && frames > 0 ? width / frames : width; }
  int FrameHeight() const { return !framesHorizontal && frames > 0 ? height / frames : height; }
};
