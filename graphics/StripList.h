#pragma once

#include <mutex>
#include <vector>

#include "graphics/BitmapStrip.h"

// Process-wide record of every strip handed out; strips are never freed
// while the module is loaded. Count counts every call; a strip equal to one
// recorded before (same resource, name and frames) is recorded once. Any thread.
class StripList {
 public:
  static StripList& Instance();

  // Records the strip (unless recorded before) and returns the copy recorded.
  BitmapStrip Append(int resourceId, const char* name, const BitmapStrip& strip);
  int Count();

 private:
  struct Entry {
    int resourceId;
    const char* name;  // the caller's text
    BitmapStrip strip;
  };
  std::mutex lock;
  int count = 0;
  std::vector<Entry> entries;
};
