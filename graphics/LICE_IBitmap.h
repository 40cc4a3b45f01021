#pragma once

#include <cstdint>

// A raster pixel: A·2^24 + R·2^16 + G·2^8 + B, not premultiplied.
using LICE_pixel = std::uint32_t;

// A 32-bit raster bitmap with rows top to bottom; pixel (x, y) is at
// GetBits() + y · GetRowSpan() + x.
class LICE_IBitmap {
 public:
  virtual ~LICE_IBitmap() = default;
  virtual LICE_pixel* GetBits() = 0;
  virtual int GetWidth() const = 0;
  virtual int GetHeight() const = 0;
  // Row length in pixels.
  virtual int GetRowSpan() const = 0;
  virtual bool IsFlipped() const { return false; }
  // True when the size changed.
  virtual bool ResizeTo(int width, int height) = 0;
  virtual void* DeviceContext() { return nullptr; }
  virtual long long Query(int /*code*/, void* /*data*/) { return 0; }
};
