/*
 * Keeps a heap bitmap's pixels in one malloc block with 63 spare bytes, so GetBits can round the
 * start up to a 64-byte boundary. ResizeTo grows the block, reserving five quarters of the need
 * when it reallocates, and keeps it when the size shrinks. The row span comes from the mask set
 * once at construction.
 */
#include "graphics/LICE_MemBitmap.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr std::size_t kAlignmentSlack = 63;

// Keeps only the lowest set bit of the alignment, capped at 16, so any value yields a mask: 12
// gives 4 (mask 3), 64 gives 16 (mask 15), and anything below 2 gives 0 (no padding).
int MaskForAlignment(int rowAlignment) {
  if (rowAlignment < 2) return 0;
  const int lowestBit = std::min(rowAlignment & -rowAlignment, 16);
  return lowestBit - 1;
}

}  // namespace

LICE_MemBitmap::LICE_MemBitmap(int newWidth, int newHeight, int rowAlignment)
    : alignMask(MaskForAlignment(rowAlignment)) {
  if (newWidth > 0 && newHeight > 0) ResizeTo(newWidth, newHeight);
}

LICE_MemBitmap::~LICE_MemBitmap() { Release(); }

void LICE_MemBitmap::Release() {
  std::free(raw);
  raw = nullptr;
  allocated = 0;
}

LICE_pixel* LICE_MemBitmap::GetBits() {
  if (!raw) return nullptr;
  const auto address = reinterpret_cast<std::uintptr_t>(raw);
  // Rounds up to the next multiple of 64: an address ending in 0x41 becomes one ending in 0x80.
  // The 63 extra bytes allocated keep the rounded block inside the allocation.
  return reinterpret_cast<LICE_pixel*>((address + kAlignmentSlack) & ~std::uintptr_t{kAlignmentSlack});
}

bool LICE_MemBitmap::ResizeTo(int newWidth, int newHeight) {
  if (newWidth == width && newHeight == height) return false;
  width = newWidth;
  height = newHeight;
  const long long needed =
      (newWidth > 0 && newHeight > 0) ? static_cast<long long>(newHeight) * GetRowSpan() * 4 : 0;
  if (needed > 0) {
    const auto neededBytes = static_cast<std::size_t>(needed);
    if (!raw) {
      raw = static_cast<unsigned char*>(std::malloc(neededBytes + kAlignmentSlack));
      allocated = neededBytes;
    } else if (allocated < neededBytes) {
      // Reserves a quarter more than needed: 1000 bytes needed reserves 1250, so a slightly larger
      // size later fits without another realloc.
      const std::size_t grown = neededBytes / 4 * 5;
      auto* moved = static_cast<unsigned char*>(std::realloc(raw, grown + kAlignmentSlack));
      if (moved) {
        raw = moved;
        allocated = grown;
      } else {
        // A failed realloc leaves the old block valid, so it is freed before an exact-size fresh
        // allocation.
        std::free(raw);
        raw = static_cast<unsigned char*>(std::malloc(neededBytes + kAlignmentSlack));
        allocated = neededBytes;
      }
    }
  } else {
    Release();
  }
  // Any failed allocation leaves an empty bitmap, so the sizes agree with GetBits returning null.
  if (!raw) {
    allocated = 0;
    width = 0;
    height = 0;
  }
  return true;
}
