/*
 * Draws a rectangle of one bitmap onto another: BlitBitmap clips it to both bitmaps, picks a
 * per-row operation by mode and alpha, and ForEachRow hands each clipped row to it as a Span.
 * Opaque copies move whole rows and half-alpha copies average bytes; every other case turns alpha
 * into an integer weight of 1 to 256 and blends each pixel in integer arithmetic.
 */
#include "graphics/BlitBitmap.h"

#include <algorithm>
#include <cstring>

namespace {

struct Span {
  LICE_pixel* dest;
  const LICE_pixel* src;
  int count;
};

int Channel(LICE_pixel p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }

LICE_pixel Pack(int a, int r, int g, int b) {
  return (static_cast<LICE_pixel>(a) << 24) | (static_cast<LICE_pixel>(r) << 16) |
         (static_cast<LICE_pixel>(g) << 8) | static_cast<LICE_pixel>(b);
}

int Clamp255(int v) { return std::clamp(v, 0, 255); }

// Integer arithmetic of the blends: divisions truncate toward zero.
int Mix(int s, int d, int keep) { return s + (d - s) * keep / 256; }

// keep = 256 - ia is dest's share: ia = 128 with s = 200, d = 100 gives 200 + (-100 * 128) / 256 =
// 150, in every channel including alpha.
LICE_pixel CopyWithConstantAlpha(LICE_pixel s, LICE_pixel d, int ia) {
  const int keep = 256 - ia;
  return Pack(Mix(Channel(s, 24), Channel(d, 24), keep), Mix(Channel(s, 16), Channel(d, 16), keep),
              Mix(Channel(s, 8), Channel(d, 8), keep), Mix(Channel(s, 0), Channel(d, 0), keep));
}

// A fully transparent source pixel leaves dest, and with ia = 256 an opaque one replaces it;
// otherwise colour mixes by a weight from both alphas (ia = 128, a = 255 gives 128), and the
// result's alpha is dest alpha plus that weight, capped at 255.
LICE_pixel CopyBySourceAlpha(LICE_pixel s, LICE_pixel d, int ia) {
  const int a = Channel(s, 24);
  if (a == 0) return d;
  int weight;
  int keep;
  if (ia == 256) {
    if (a == 255) return s;
    weight = a;
    keep = 255 - a;
  } else {
    weight = ia * (a + 1) / 256;
    keep = 256 - weight;
  }
  return Pack(std::min(Channel(d, 24) + weight, 255), Mix(Channel(s, 16), Channel(d, 16), keep),
              Mix(Channel(s, 8), Channel(d, 8), keep), Mix(Channel(s, 0), Channel(d, 0), keep));
}

// Adds the source scaled by n = ia * (a + 1) / 256 to each channel, alpha too, saturating at 255;
// ia = 256 with a = 255 gives n = 256, a plain saturating add.
LICE_pixel AddBySourceAlpha(LICE_pixel s, LICE_pixel d, int ia) {
  const int a = Channel(s, 24);
  if (a == 0) return d;
  const int n = ia * (a + 1) / 256;
  auto add = [&](int shift) { return Clamp255(Channel(d, shift) + Channel(s, shift) * n / 256); };
  return Pack(add(24), add(16), add(8), add(0));
}

// Divides d by the scaled inverse of the source: n = 256, s = 128 gives k = 128, so d = 100
// becomes 200; when k is 1 or less, every nonzero d goes to 255.
int DodgeChannel(int d, int s, int n) {
  const int k = 256 - n * s / 256;
  return k > 1 ? Clamp255(d * 256 / k) : Clamp255(d * 256);
}

LICE_pixel DodgeBySourceAlpha(LICE_pixel s, LICE_pixel d, int ia) {
  const int n = ia * (Channel(s, 24) + 1) / 256;
  auto dodge = [&](int shift) { return DodgeChannel(Channel(d, shift), Channel(s, shift), n); };
  return Pack(dodge(24), dodge(16), dodge(8), dodge(0));
}

// Shifting the whole pixel moves each byte's low bit into the byte below, and the mask clears it,
// so bytes 0x01 and 0xFF become 0x00 and 0x7F.
LICE_pixel HalfAndHalf(LICE_pixel s, LICE_pixel d) {
  // Per byte: half of each, low bits dropped.
  return ((d >> 1) & 0x7F7F7F7Fu) + ((s >> 1) & 0x7F7F7F7Fu);
}

template <typename Op>
void ForEachRow(LICE_IBitmap* dest, LICE_IBitmap* src, int destX, int destY, int srcX, int srcY,
                int w, int h, Op op) {
  LICE_pixel* destBits = dest->GetBits();
  LICE_pixel* srcBits = src->GetBits();
  // Row spans are counted in pixels; nothing is drawn when either bitmap has no pixel memory.
  if (!destBits || !srcBits) return;
  const long destSpan = dest->GetRowSpan();
  const long srcSpan = src->GetRowSpan();
  for (int row = 0; row < h; ++row) {
    Span span{destBits + (destY + row) * destSpan + destX, srcBits + (srcY + row) * srcSpan + srcX, w};
    op(span);
  }
}

template <typename PixelOp>
auto PerPixel(PixelOp pixelOp) {
  return [pixelOp](Span span) {
    for (int i = 0; i < span.count; ++i) span.dest[i] = pixelOp(span.src[i], span.dest[i]);
  };
}

}  // namespace

void BlitBitmap(LICE_IBitmap* dest, LICE_IBitmap* src, int destX, int destY, int srcX, int srcY,
                int srcWidth, int srcHeight, float alpha, int mode) {
  if (!dest || !src || alpha == 0.0f) return;

  int left = srcX;
  int top = srcY;
  int right = srcX + srcWidth;
  int bottom = srcY + srcHeight;
  // A negative source origin moves the destination by the same amount, and a negative destination
  // origin moves the source, so both stay aligned: srcX = -3 moves destX right by 3.
  if (left < 0) {
    destX -= left;
    left = 0;
  }
  if (top < 0) {
    destY -= top;
    top = 0;
  }
  right = std::min(right, src->GetWidth());
  bottom = std::min(bottom, src->GetHeight());
  if (destX < 0) {
    left -= destX;
    destX = 0;
  }
  if (destY < 0) {
    top -= destY;
    destY = 0;
  }
  // An empty or off-destination rectangle stops here, before it is trimmed to the destination's
  // right and bottom edges.
  if (right <= left || bottom <= top || destX >= dest->GetWidth() || destY >= dest->GetHeight()) return;
  right = std::min(right, left + dest->GetWidth() - destX);
  bottom = std::min(bottom, top + dest->GetHeight() - destY);
  const int w = right - left;
  const int h = bottom - top;
  if (w <= 0 || h <= 0) return;

  // Single-channel copies are not part of this editor.
  if ((mode & 0xFF) >= 0xF0) return;
  // Keeps the low byte and the source-alpha flag and drops all other bits; combinations the switch
  // does not list draw nothing.
  mode = (mode & 0xFF) | (mode & kBlitUseSourceAlpha);

  if (mode == kBlitCopy && alpha == 1.0f) {
    ForEachRow(dest, src, destX, destY, left, top, w, h, [](Span span) {
      std::memmove(span.dest, span.src, static_cast<std::size_t>(span.count) * sizeof(LICE_pixel));
    });
    return;
  }
  if (mode == kBlitCopy && alpha == 0.5f) {
    ForEachRow(dest, src, destX, destY, left, top, w, h, PerPixel(HalfAndHalf));
    return;
  }

  // Weights above 1 act as 1; a weight that truncates to 0 draws nothing.
  const int ia = std::min(static_cast<int>(alpha * 256.0f), 256);
  if (ia <= 0) return;
  // For example, alpha 0.3 gives ia = 76 (76.8 truncated).
  switch (mode) {
    case kBlitCopy:
      if (ia == 256) {
        ForEachRow(dest, src, destX, destY, left, top, w, h, PerPixel([](LICE_pixel s, LICE_pixel) { return s; }));
      } else {
        ForEachRow(dest, src, destX, destY, left, top, w, h,
                   PerPixel([ia](LICE_pixel s, LICE_pixel d) { return CopyWithConstantAlpha(s, d, ia); }));
      }
      break;
    case kBlitUseSourceAlpha:
      ForEachRow(dest, src, destX, destY, left, top, w, h,
                 PerPixel([ia](LICE_pixel s, LICE_pixel d) { return CopyBySourceAlpha(s, d, ia); }));
      break;
    case kBlitUseSourceAlpha | kBlitAdd:
      ForEachRow(dest, src, destX, destY, left, top, w, h,
                 PerPixel([ia](LICE_pixel s, LICE_pixel d) { return AddBySourceAlpha(s, d, ia); }));
      break;
    case kBlitUseSourceAlpha | kBlitDodge:
      ForEachRow(dest, src, destX, destY, left, top, w, h,
                 PerPixel([ia](LICE_pixel s, LICE_pixel d) { return DodgeBySourceAlpha(s, d, ia); }));
      break;
    default:
      break;
  }
}
