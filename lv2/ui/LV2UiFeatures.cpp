/*
 * Collects the features an LV2 editor uses from the host's null-terminated feature array into an
 * LV2UiFeatures value. Each feature is found by URI, and an absent one leaves its field null. The
 * scale factor is read from the options only when the URID map is also present.
 */
#include "lv2/ui/LV2UiFeatures.h"

#include <cmath>
#include <cstring>

#include <lv2/atom/atom.h>
#include <lv2/options/options.h>

namespace {

// A linear search that returns the data of the first feature whose URI matches; a null array or no
// match gives null.
const void* FindFeature(const LV2_Feature* const* features, const char* uri) {
  for (; features && *features; ++features) {
    if ((*features)->URI && std::strcmp((*features)->URI, uri) == 0) return (*features)->data;
  }
  return nullptr;
}

// The options name their keys and types by URID, so they can only be read with the map.
float ScaleFactorOf(const LV2_Options_Option* option, const LV2_URID_Map* map) {
  // Walks the options up to the entry whose key is 0 and takes the first entry with the
  // scale-factor key, float type and float size. A factor that is not finite or not positive
  // counts as not given and yields 0.
  if (!option || !map) return 0.0f;
  const LV2_URID key = map->map(map->handle, LV2_UI__scaleFactor);
  const LV2_URID floatType = map->map(map->handle, LV2_ATOM__Float);
  for (; option->key != 0; ++option) {
    if (option->key != key || option->type != floatType || option->size != sizeof(float) || !option->value) continue;
    const float factor = *static_cast<const float*>(option->value);
    return std::isfinite(factor) && factor > 0.0f ? factor : 0.0f;
  }
  return 0.0f;
}

}  // namespace

LV2UiFeatures LV2UiFeatures::Read(const LV2_Feature* const* features) {
  LV2UiFeatures found;
  // The ui:parent feature's data is the window id itself, not a pointer to it, hence the
  // reinterpret_cast.
  found.parent = reinterpret_cast<WindowId>(FindFeature(features, LV2_UI__parent));
  found.resize = static_cast<const LV2UI_Resize*>(FindFeature(features, LV2_UI__resize));
  found.touch = static_cast<const LV2UI_Touch*>(FindFeature(features, LV2_UI__touch));
  found.map = static_cast<const LV2_URID_Map*>(FindFeature(features, LV2_URID__map));
  found.scaleFactor =
      ScaleFactorOf(static_cast<const LV2_Options_Option*>(FindFeature(features, LV2_OPTIONS__options)), found.map);
  return found;
}
