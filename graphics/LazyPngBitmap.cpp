/*
 * Reads a PNG resource's size from its IHDR header without decoding it, then decodes on demand
 * with double-checked locking. The atomic decoded pointer answers later GetBits calls without the
 * lock; the first caller decodes into a LICE_MemBitmap under the lock. A decode that fails or
 * gives a different size sets damaged, so it is not retried. ReleasePixels clears the pointer
 * before freeing the pixels.
 */
#include "graphics/LazyPngBitmap.h"

#include <cstring>

#include "graphics/PngImage.h"

namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

int BigEndian32(const unsigned char* p) {
  const unsigned long value = (static_cast<unsigned long>(p[0]) << 24) | (static_cast<unsigned long>(p[1]) << 16) |
                              (static_cast<unsigned long>(p[2]) << 8) | static_cast<unsigned long>(p[3]);
  // A dimension above kMaxPngDimension becomes -1, so FromResource rejects it just like a zero
  // one.
  return value > static_cast<unsigned long>(kMaxPngDimension) ? -1 : static_cast<int>(value);
}

}  // namespace

std::unique_ptr<LazyPngBitmap> LazyPngBitmap::FromResource(ModuleHandle module, int resourceId) {
  const ModuleResource* resource = FindModuleResource(module, resourceId & 0xFFFF, kResourceTypePng);
  // Signature, then the IHDR chunk: length, type, width, height.
  if (!resource || !resource->bytes || resource->size < 24) return nullptr;
  const unsigned char* b = resource->bytes;
  // Bytes 8 to 11 hold the chunk length and are not checked; the type at 12 must be IHDR, with the
  // width at 16 and the height at 20.
  if (std::memcmp(b, kPngSignature, 8) != 0 || std::memcmp(b + 12, "IHDR", 4) != 0) return nullptr;
  const int width = BigEndian32(b + 16);
  const int height = BigEndian32(b + 20);
  if (width < 1 || height < 1) return nullptr;
  return std::unique_ptr<LazyPngBitmap>(new LazyPngBitmap(b, resource->size, width, height));
}

LazyPngBitmap::LazyPngBitmap(const unsigned char* newBytes, std::size_t newSize, int newWidth, int newHeight)
    : bytes(newBytes), size(newSize), width(newWidth), height(newHeight) {}

LICE_pixel* LazyPngBitmap::GetBits() {
  if (LICE_pixel* bits = decoded.load(std::memory_order_acquire)) return bits;
  std::lock_guard guard(lock);
  // Checked again under the lock, because another thread may have finished decoding while this one
  // waited.
  if (LICE_pixel* bits = decoded.load(std::memory_order_relaxed)) return bits;
  if (damaged) return nullptr;
  auto fresh = std::make_unique<LICE_MemBitmap>(0, 0, 4);
  // The decoded size must match the header's, since GetWidth and GetHeight reported that size
  // before decoding.
  if (!DecodePng(bytes, size, fresh.get()) || fresh->GetWidth() != width || fresh->GetHeight() != height) {
    damaged = true;
    return nullptr;
  }
  pixels = std::move(fresh);
  // Published only after pixels holds the bitmap, so a reader that sees the pointer also sees
  // complete pixels.
  decoded.store(pixels->GetBits(), std::memory_order_release);
  return pixels->GetBits();
}

void LazyPngBitmap::ReleasePixels() {
  std::lock_guard guard(lock);
  decoded.store(nullptr, std::memory_order_release);
  pixels.reset();
}
