#pragma once

#include "controls/IBitmapControl.h"

// A switch that steps through its strip's frames on every click (any button)
// and wraps to the first; a double click steps twice.
class ISwitchControl : public IBitmapControl {
 public:
  ISwitchControl(IPlugBase* plugin, int x, int y, int paramIndex, const BitmapStrip& strip, int blendMethod);

  void OnMouseDown(int x, int y, const MouseMods& mods) override;
  void OnMouseDoubleClick(int x, int y, const MouseMods& mods) override;
};
