/*
 * Backs the draw bitmap with an anonymous mmap owned by a unique_ptr whose deleter unmaps it. The
 * device context points at the bitmap only while a mapping exists. A first-touch callback set
 * through SetFirstTouch is run under touchLock by the first GetBits that sees touchPending.
 * DeleteSection drops the callback together with the mapping, so it never runs on pixels it was
 * not set for.
 */
#include "graphics/LICE_SysBitmap.h"

#include <sys/mman.h>

#include <cstddef>

LICE_SysBitmap::LICE_SysBitmap(int newWidth, int newHeight)
    : deviceContext(std::make_unique<MemoryDeviceContext>()) {
  ResizeTo(newWidth, newHeight);
}

LICE_SysBitmap::~LICE_SysBitmap() { DeleteSection(); }

void LICE_SysBitmap::UnmapSection::operator()(LICE_pixel* p) const {
  if (p) munmap(p, bytes);
}

void LICE_SysBitmap::SetFirstTouch(std::function<void()> touch) {
  std::lock_guard guard(touchLock);
  firstTouch = std::move(touch);
  // The atomic flag lets GetBits skip the lock once no touch is pending; an empty function counts
  // as none.
  touchPending.store(static_cast<bool>(firstTouch), std::memory_order_release);
}

void LICE_SysBitmap::RunFirstTouch() {
  std::lock_guard guard(touchLock);
  if (!touchPending.load(std::memory_order_relaxed)) return;
  // Cleared first: the touch itself may ask for the pixels.
  std::function<void()> touch = std::move(firstTouch);
  firstTouch = nullptr;
  touchPending.store(false, std::memory_order_release);
  if (touch) touch();
}

void LICE_SysBitmap::DeleteSection() {
  if (deviceContext) deviceContext->selected = nullptr;
  SetFirstTouch(nullptr);
  section.reset();
  bits = nullptr;
}

bool LICE_SysBitmap::ResizeTo(int newWidth, int newHeight) {
  if (!deviceContext) {
    width = height = 0;
    bits = nullptr;
    return false;
  }
  if (newWidth == width && newHeight == height) return false;
  width = newWidth;
  height = newHeight;
  // A shrink, or a growth within the rounded allocation, keeps the mapping, its pixels and any
  // pending first touch.
  if (newWidth && newHeight && section && newWidth <= allocatedWidth && newHeight <= allocatedHeight) {
    return true;
  }
  allocatedHeight = newHeight;
  // Rounds the width up to a multiple of 4 pixels (5 becomes 8); this is also the row span.
  allocatedWidth = (newWidth + 3) & ~3;
  DeleteSection();
  // A zero or negative size leaves no mapping, a zero-sized bitmap and a false result.
  if (newWidth < 1 || newHeight < 1) {
    width = height = 0;
    return false;
  }
  const auto pixels = static_cast<std::size_t>(allocatedWidth) * static_cast<std::size_t>(newHeight);
  // A mapping of its own, whatever the heap's state: its pages stay untouched until drawn.
  const std::size_t bytes = pixels * sizeof(LICE_pixel);
  void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  section = std::unique_ptr<LICE_pixel[], UnmapSection>(
      memory == MAP_FAILED ? nullptr : static_cast<LICE_pixel*>(memory), UnmapSection{bytes});
  if (section) {
    bits = section.get();
    deviceContext->selected = this;
  } else {
    // A failed mapping leaves a zero-sized bitmap with null bits, but still reports a change.
    width = height = 0;
  }
  return true;
}
