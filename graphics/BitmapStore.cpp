/*
 * Keeps resource bitmaps in a mutex-guarded process singleton, found by id with a linear search,
 * and counts users so pixels decoded on demand are released when the count falls to zero.
 */
#include "graphics/BitmapStore.h"

#include "graphics/LazyPngBitmap.h"

BitmapStore& BitmapStore::Instance() {
  static BitmapStore store;
  return store;
}

LICE_IBitmap* BitmapStore::Find(int resourceId, bool& found) {
  std::lock_guard guard(lock);
  for (const Entry& entry : entries) {
    if (entry.resourceId == resourceId) {
      found = true;
      return entry.bitmap.get();
    }
  }
  found = false;
  return nullptr;
}

// There is no duplicate check: a second Add of an id is stored, but Find returns the first.
LICE_IBitmap* BitmapStore::Add(int resourceId, std::unique_ptr<LICE_IBitmap> bitmap) {
  std::lock_guard guard(lock);
  entries.push_back(Entry{resourceId, std::move(bitmap)});
  return entries.back().bitmap.get();
}

void BitmapStore::AddUser() {
  std::lock_guard guard(lock);
  ++users;
}

void BitmapStore::RemoveUser() {
  std::lock_guard guard(lock);
  if (--users > 0) return;
  // No editor is left to draw from the pixels.
  for (Entry& entry : entries) {
    if (auto* lazy = dynamic_cast<LazyPngBitmap*>(entry.bitmap.get())) lazy->ReleasePixels();
  }
}
