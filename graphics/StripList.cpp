#include "graphics/StripList.h"

StripList& StripList::Instance() {
  static StripList list;
  return list;
}

BitmapStrip StripList::Append(int resourceId, const char* name, const BitmapStrip& strip) {
  std::lock_guard guard(lock);
  ++count;
  // A strip recorded before is not recorded again: an editor built over and
  // over (an LV2 editor opened and closed) would otherwise grow the list for good.
  for (const Entry& entry : entries) {
    if (entry.resourceId == resourceId && entry.name == name && entry.strip == strip) return entry.strip;
  }
  entries.push_back(Entry{resourceId, name, strip});
  return entries.back().strip;
}

int StripList::Count() {
  std::lock_guard guard(lock);
  return count;
}
