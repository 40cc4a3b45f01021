#include "graphics/LICE_SysBitmap.h"

#include <cstddef>
#include <new>

LICE_SysBitmap::LICE_SysBitmap(int newWidth, int newHeight)
    : deviceContext(std::make_unique<MemoryDeviceContext>()) {
  ResizeTo(newWidth, newHeight);
}

LICE_SysBitmap::~LICE_SysBitmap() { DeleteSection(); }

void LICE_SysBitmap::DeleteSection() {
  if (deviceContext) deviceContext->selected = nullptr;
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
  if (newWidth && newHeight && section && newWidth <= allocatedWidth && newHeight <= allocatedHeight) {
    return true;
  }
  allocatedHeight = newHeight;
  allocatedWidth = (newWidth + 3) & ~3;
  DeleteSection();
  if (newWidth < 1 || newHeight < 1) {
    width = height = 0;
    return false;
  }
  const auto pixels = static_cast<std::size_t>(allocatedWidth) * static_cast<std::size_t>(newHeight);
  section.reset(new (std::nothrow) LICE_pixel[pixels]());
  if (section) {
    bits = section.get();
    deviceContext->selected = this;
  } else {
    width = height = 0;
  }
  return true;
}
