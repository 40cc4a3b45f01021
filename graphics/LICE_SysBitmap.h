#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>

#include "graphics/LICE_IBitmap.h"

// What the draw bitmap's device context stands for here: the object that
// presents it reads its pixels; nothing else is selected into it.
struct MemoryDeviceContext {
  LICE_IBitmap* selected = nullptr;
};

// The editor's draw bitmap. Its "section" is plain zeroed memory with rows
// padded to a multiple of 4 pixels; the section is kept, not shrunk, when the
// bitmap is resized smaller. The memory is an anonymous mapping of its own, zero
// pages from the system that are not touched until someone asks for the pixels, so an editor that is never drawn
// costs no resident memory; work that has to be done to the pixels before
// anything else (the text layer's fill) waits for that first GetBits too.
// GetBits may be called from any thread; the first touch runs once.
class LICE_SysBitmap : public LICE_IBitmap {
 public:
  LICE_SysBitmap(int width = 0, int height = 0);
  ~LICE_SysBitmap() override;
  LICE_SysBitmap(const LICE_SysBitmap&) = delete;
  LICE_SysBitmap& operator=(const LICE_SysBitmap&) = delete;

  LICE_pixel* GetBits() override {
    if (touchPending.load(std::memory_order_acquire)) RunFirstTouch();
    return bits;
  }
  // The pixel memory without running the first touch, for laying a surface
  // over it.
  LICE_pixel* UntouchedBits() const { return bits; }
  // Runs touch before the first GetBits hands out the pixels; replaces one
  // set before. A resize that moves the pixels drops it.
  void SetFirstTouch(std::function<void()> touch);
  int GetWidth() const override { return width; }
  int GetHeight() const override { return height; }
  int GetRowSpan() const override { return allocatedWidth; }
  bool ResizeTo(int newWidth, int newHeight) override;
  void* DeviceContext() override { return deviceContext.get(); }

 private:
  void DeleteSection();
  void RunFirstTouch();

  struct UnmapSection {
    std::size_t bytes;
    void operator()(LICE_pixel* p) const;
  };

  int width = 0;
  int height = 0;
  std::unique_ptr<MemoryDeviceContext> deviceContext;
  LICE_pixel* bits = nullptr;  // points into section
  int allocatedWidth = 0;
  int allocatedHeight = 0;
  std::unique_ptr<LICE_pixel[], UnmapSection> section;
  std::mutex touchLock;
  std::function<void()> firstTouch;
  std::atomic<bool> touchPending{false};
};
