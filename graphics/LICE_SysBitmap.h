#pragma once

#include <memory>

#include "graphics/LICE_IBitmap.h"

// What the draw bitmap's device context stands for here: the object that
// presents it reads its pixels; nothing else is selected into it.
struct MemoryDeviceContext {
  LICE_IBitmap* selected = nullptr;
};

// The editor's draw bitmap. Its "section" is plain zeroed memory with rows
// padded to a multiple of 4 pixels; the section is kept, not shrunk, when the
// bitmap is resized smaller.
class LICE_SysBitmap : public LICE_IBitmap {
 public:
  LICE_SysBitmap(int width = 0, int height = 0);
  ~LICE_SysBitmap() override;
  LICE_SysBitmap(const LICE_SysBitmap&) = delete;
  LICE_SysBitmap& operator=(const LICE_SysBitmap&) = delete;

  LICE_pixel* GetBits() override { return bits; }
  int GetWidth() const override { return width; }
  int GetHeight() const override { return height; }
  int GetRowSpan() const override { return allocatedWidth; }
  bool ResizeTo(int newWidth, int newHeight) override;
  void* DeviceContext() override { return deviceContext.get(); }

 private:
  void DeleteSection();

  int width = 0;
  int height = 0;
  std::unique_ptr<MemoryDeviceContext> deviceContext;
  LICE_pixel* bits = nullptr;  // points into section
  int allocatedWidth = 0;
  int allocatedHeight = 0;
  std::unique_ptr<LICE_pixel[]> section;
};
