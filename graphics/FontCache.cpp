/*
 * Keeps one process-wide list of fonts, searched linearly under a mutex. Find and Add both cut the
 * face name to 31 characters, so longer names that share those characters match. Pointers handed
 * out stay valid as the list grows, because each entry owns its font through a unique_ptr.
 */
#include "graphics/FontCache.h"

#include <cstdio>
#include <cstring>

FontCache& FontCache::Instance() {
  static FontCache cache;
  return cache;
}

LICE_IFont* FontCache::Find(int size, int orientation, int style, const char* name) {
  char key[32];
  std::snprintf(key, sizeof key, "%s", name ? name : "");
  std::lock_guard guard(lock);
  for (const Entry& entry : entries) {
    if (entry.size == size && entry.orientation == orientation && entry.style == style &&
        std::strcmp(entry.name, key) == 0) {
      return entry.font.get();
    }
  }
  return nullptr;
}

LICE_IFont* FontCache::Add(int size, int orientation, int style, const char* name,
                           std::unique_ptr<LICE_IFont> font) {
  Entry entry{size, orientation, style, {}, std::move(font)};
  std::snprintf(entry.name, sizeof entry.name, "%s", name ? name : "");
  std::lock_guard guard(lock);
  entries.push_back(std::move(entry));
  return entries.back().font.get();
}
