/*
 * Turns mouse drags and wheel notches into a new knob value and passes it to CommitUserValue.
 */
#include "controls/IKnobControl.h"

IKnobControl::IKnobControl(IPlugBase* plugin, const Rect& rect, int paramIndex, ChannelBlend blend)
    : IControl(plugin, rect, paramIndex, blend) {}

void IKnobControl::OnMouseDrag(int /*x*/, int /*y*/, int dx, int dy, const MouseMods& mods) {
  double g = gearing;
  if (mods.control || mods.shift) g *= 10.0;
  double v = Value();
  // With gearing 4 and a 100-pixel-high target, a 50-pixel drag upward gives dy = -50, so v rises
  // by (-50 / -100) / 4 = 0.125.
  if (direction == kKnobVertical) {
    // The divisor is negative: dragging up raises the value.
    v += static_cast<double>(dy) / static_cast<double>(targetRect.top - targetRect.bottom) / g;
  } else {
    v += static_cast<double>(dx) / static_cast<double>(targetRect.right - targetRect.left) / g;
  }
  // v is not clamped here, so it may leave 0 to 1 before the commit.
  CommitUserValue(v);
}

void IKnobControl::OnMouseWheel(int /*x*/, int /*y*/, const MouseMods& mods, int steps) {
  const double notch = (mods.control || mods.shift) ? 0.001 : 0.01;
  CommitUserValue(Value() + steps * notch);
}
