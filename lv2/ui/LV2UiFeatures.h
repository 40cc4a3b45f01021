#pragma once

#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include "platform/window/WindowTypes.h"

// What a host offers an LV2 editor at instantiation, as far as Spoolex's uses
// it: the window to embed in, the size request, ui:touch, the URID map and
// the scale factor from the options. Absent features stay null (or 0).
struct LV2UiFeatures {
  WindowId parent = 0;
  const LV2UI_Resize* resize = nullptr;
  const LV2UI_Touch* touch = nullptr;
  const LV2_URID_Map* map = nullptr;
  float scaleFactor = 0.0f;  // ui:scaleFactor; 0 when the host does not give it

  // Instantiation (user-interface) thread.
  static LV2UiFeatures Read(const LV2_Feature* const* features);
};
