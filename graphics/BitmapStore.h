#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "graphics/LICE_IBitmap.h"

// Process-wide: every decoded resource bitmap, so each is decoded once per
// process. Bitmaps live until the module is unloaded. Any thread.
class BitmapStore {
 public:
  static BitmapStore& Instance();

  // found is false when the id was never stored; a stored null means the load failed.
  LICE_IBitmap* Find(int resourceId, bool& found);
  // Takes the bitmap (null allowed) and returns the stored pointer.
  LICE_IBitmap* Add(int resourceId, std::unique_ptr<LICE_IBitmap> bitmap);

 private:
  struct Entry {
    int resourceId;
    std::unique_ptr<LICE_IBitmap> bitmap;
  };
  std::mutex lock;
  std::vector<Entry> entries;
};
