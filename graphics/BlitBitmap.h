#pragma once

#include "graphics/LICE_IBitmap.h"

// Blit modes; the low byte picks the operation, kBlitUseSourceAlpha weighs
// each pixel by the source pixel's alpha.
enum BlitMode : int {
  kBlitCopy = 0,
  kBlitAdd = 1,
  kBlitDodge = 2,
  kBlitUseSourceAlpha = 0x10000,
};

// Copies the source rectangle (srcX, srcY, srcWidth, srcHeight) to (destX,
// destY), clipped to both bitmaps, combined by mode with the overall alpha.
// Supported: copy (0), copy by source alpha (0x10000), add and dodge by source
// alpha (0x10001, 0x10002); other modes draw nothing.
void BlitBitmap(LICE_IBitmap* dest, LICE_IBitmap* src, int destX, int destY, int srcX, int srcY,
                int srcWidth, int srcHeight, float alpha, int mode);
