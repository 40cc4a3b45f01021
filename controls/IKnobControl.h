#pragma once

#include "controls/IControl.h"

enum KnobDirection : int { kKnobVertical = 0, kKnobHorizontal = 1 };

// A knob that follows drags with a fixed gearing (ten times finer with Shift
// or Ctrl) and moves 1 % of its range per wheel notch (0.1 % with a modifier).
class IKnobControl : public IControl {
 public:
  IKnobControl(IPlugBase* plugin, const Rect& rect, int paramIndex, ChannelBlend blend);

  void OnMouseDrag(int x, int y, int dx, int dy, const MouseMods& mods) override;
  void OnMouseWheel(int x, int y, const MouseMods& mods, int steps) override;

  int Direction() const { return direction; }
  void SetDirection(int newDirection) { direction = newDirection; }
  double Gearing() const { return gearing; }
  void SetGearing(double newGearing) { gearing = newGearing; }

 protected:
  int direction = kKnobVertical;
  double gearing = 4.0;  // the full range takes this many target heights of drag
};
