#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "graphics/LICE_IFont.h"

// Process-wide raster fonts keyed by size, orientation, style and face name
// (the quality is not part of the key). Fonts live until the module is unloaded. Any thread.
class FontCache {
 public:
  static FontCache& Instance();

  LICE_IFont* Find(int size, int orientation, int style, const char* name);
  // Takes the font and returns it.
  LICE_IFont* Add(int size, int orientation, int style, const char* name, std::unique_ptr<LICE_IFont> font);

 private:
  struct Entry {
    int size;
    int orientation;
    int style;
    char name[32];
    std::unique_ptr<LICE_IFont> font;
  };
  std::mutex lock;
  std::vector<Entry> entries;
};
