/*
 * Each click raises the value by one frame step, 1 / (frames - 1), and wraps to 0 once past 1.
 * With five frames it goes 0, 0.25, 0.5, 0.75, 1, then 0.
 */
#include "controls/ISwitchControl.h"

ISwitchControl::ISwitchControl(IPlugBase* plugin, int x, int y, int paramIndex, const BitmapStrip& strip,
                               int blendMethod)
    : IBitmapControl(plugin, x, y, paramIndex, strip, blendMethod) {}

void ISwitchControl::OnMouseDown(int /*x*/, int /*y*/, const MouseMods& /*mods*/) {
  double v = Value() + (strip.frames > 1 ? 1.0 / (strip.frames - 1) : 1.0);
  // The small margin lets a sum that rounds just above 1 still select the last frame.
  if (v > 1.001) v = 0.0;
  CommitUserValue(v);
}

void ISwitchControl::OnMouseDoubleClick(int x, int y, const MouseMods& mods) { OnMouseDown(x, y, mods); }
