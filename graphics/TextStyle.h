#pragma once

#include "graphics/Color.h"

class LICE_IFont;

enum TextStyleFlags : int { kTextNormal = 0, kTextBold = 1, kTextItalic = 2 };
enum TextAlign : int { kAlignLeft = 0, kAlignCenter = 1, kAlignRight = 2 };
enum TextQuality : int {
  kQualityDefault = 0,
  kQualityNoAntiAlias = 1,
  kQualityAntiAlias = 2,
  kQualityClearType = 3,
};

// How a text is drawn; entryBackground and entryForeground colour the text-entry box.
struct TextStyle {
  char font[32] = "Arial";
  int size = 12;
  Color color{255, 0, 0, 0};
  Color entryBackground{255, 255, 255, 255};
  Color entryForeground{255, 0, 0, 0};
  int style = kTextNormal;
  int align = kAlignCenter;
  int valign = 0;  // 1 places the text at the bottom of its rectangle
  int orientation = 0;  // degrees
  int quality = kQualityDefault;
  // Remembered raster font; the process-wide font cache owns it.
  LICE_IFont* cachedFont = nullptr;
};
