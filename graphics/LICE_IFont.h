#pragma once

#include "graphics/LICE_IBitmap.h"
#include "graphics/Rect.h"

class PlatformFont;

// A raster font: draws UTF-8 text into a bitmap with Windows-style format flags (TextFormat.h).
class LICE_IFont {
 public:
  virtual ~LICE_IFont() = default;
  // Takes the font handle; with kFontOwnsHandle it deletes the handle when replaced or destroyed.
  virtual void AttachFont(PlatformFont* font, int options) = 0;
  virtual LICE_pixel SetTextColour(LICE_pixel colour) = 0;
  virtual LICE_pixel SetBackgroundColour(LICE_pixel colour) = 0;
  virtual LICE_pixel SetEffectColour(LICE_pixel colour) = 0;
  virtual int SetBackgroundMode(int mode) = 0;
  virtual void SetCombineMode(int mode, float alpha) = 0;
  // Length -1: up to the terminating zero. With DT_CALCRECT the rectangle
  // becomes the text's extent and nothing is drawn. Returns the text height.
  virtual int RenderText(LICE_IBitmap* bitmap, const char* text, int length, Rect* rect, int format) = 0;
  virtual LICE_pixel TextColour() const = 0;
  virtual PlatformFont* Font() const = 0;
  virtual int LineHeight() const = 0;
};
