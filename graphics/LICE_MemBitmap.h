#pragma once

#include <cstddef>

#include "graphics/LICE_IBitmap.h"

// A bitmap in ordinary memory. Rows are padded to the alignment given at
// construction, pixel memory starts on a 64-byte boundary, and the storage
// grows by a quarter more than needed and never shrinks on a smaller size.
class LICE_MemBitmap : public LICE_IBitmap {
 public:
  LICE_MemBitmap(int width = 0, int height = 0, int rowAlignment = 4);
  ~LICE_MemBitmap() override;
  LICE_MemBitmap(const LICE_MemBitmap&) = delete;
  LICE_MemBitmap& operator=(const LICE_MemBitmap&) = delete;

  LICE_pixel* GetBits() override;
  int GetWidth() const override { return width; }
  int GetHeight() const override { return height; }
  int GetRowSpan() const override { return (width + alignMask) & ~alignMask; }
  bool ResizeTo(int newWidth, int newHeight) override;

  // Bytes reserved for pixels (without the alignment slack); 0 without memory.
  std::size_t AllocatedBytes() const { return raw ? allocated : 0; }

 private:
  void Release();

  unsigned char* raw = nullptr;
  int width = 0;
  int height = 0;
  std::size_t allocated = 0;
  int alignMask = 0;
};
