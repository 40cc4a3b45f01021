#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "graphics/LICE_IBitmap.h"
#include "graphics/LICE_MemBitmap.h"
#include "platform/resources/FindModuleResource.h"

// A PNG resource of the module as a bitmap whose size is known from the image header at once and
// whose pixels are decoded on the first GetBits, so a plug-in can lay out its editor without paying
// for the decoding until something is drawn. The pixels are immutable once decoded; the process-wide
// bitmap store drops them when the last editor has gone (ReleasePixels), and the next draw decodes
// them again. Any thread; the decoding happens once, under the bitmap's own lock.
class LazyPngBitmap : public LICE_IBitmap {
 public:
  // Null when the resource is missing or its header is not that of a PNG of at most
  // kMaxPngDimension pixels a side (the cases in which decoding would give null at once).
  static std::unique_ptr<LazyPngBitmap> FromResource(ModuleHandle module, int resourceId);

  // The decoded pixels, or null when the image turns out to be damaged.
  LICE_pixel* GetBits() override;
  int GetWidth() const override { return width; }
  int GetHeight() const override { return height; }
  // Rows of the decoded bitmap are padded to a multiple of 4 pixels.
  int GetRowSpan() const override { return (width + 3) & ~3; }
  // A resource image keeps its size.
  bool ResizeTo(int, int) override { return false; }

  bool Decoded() const { return decoded.load(std::memory_order_acquire) != nullptr; }
  // Only while nothing can draw from this bitmap (no editor exists).
  void ReleasePixels();

 private:
  LazyPngBitmap(const unsigned char* bytes, std::size_t size, int width, int height);

  const unsigned char* bytes;  // the module's resource, valid while the module is loaded
  std::size_t size;
  int width;
  int height;
  std::mutex lock;
  std::unique_ptr<LICE_MemBitmap> pixels;
  std::atomic<LICE_pixel*> decoded{nullptr};
  bool damaged = false;
};
