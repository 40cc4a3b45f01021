#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "graphics/LICE_IBitmap.h"

// Process-wide: every resource bitmap, so each is decoded once per process and
// shared by every editor. The bitmap objects live until the module is unloaded;
// the decoded pixels of those that decode on demand (LazyPngBitmap) are dropped
// when the last graphics object (the last user) goes. Any thread.
class BitmapStore {
 public:
  static BitmapStore& Instance();

  // Every graphics object is a user from construction to destruction.
  void AddUser();
  void RemoveUser();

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
  int users = 0;
};
