#include "graphics/StripList.h"

StripList& StripList::Instance() {
  static StripList list;
  return list;
}

BitmapStrip StripList::Append(int resourceId, const char* name, const BitmapStrip& strip) {
  std::lock_guard guard(lock);
  entries.push_back(Entry{resourceId, name, strip});
  ++count;
  return entries.back().strip;
}

int StripList::Count() {
  std::lock_guard guard(lock);
  return count;
}
