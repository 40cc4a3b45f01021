#pragma once

#include <string>

#include "controls/IKnobMultiControl.h"
#include "graphics/TextStyle.h"

// Where the value text sits relative to the knob.
enum KnobTextPlacement : int {
  kTextBelow = 0,
  kTextAbove = 1,
  kTextCentred = 2,
  kTextLeft = 3,
  kTextRight = 4,
  kTextRightBottom = 5,
};

// A strip knob with its parameter's value text (and unit label) beside it;
// the text takes the mouse too, and a click on it opens a text entry.
class IKnobMultiControlText : public IKnobMultiControl {
 public:
  IKnobMultiControlText(IPlugBase* plugin, int x, int y, int paramIndex, const BitmapStrip& strip,
                        const TextStyle& style, bool showLabel, int placement, int offset);

  void OnMouseDown(int x, int y, const MouseMods& mods) override;
  bool Draw(IGraphics& graphics) override;
  Rect DrawnArea() const override { return Rect::Union(rect, targetRect); }

  const Rect& TextRect() const { return textRect; }
  const Rect& KnobRect() const { return knobRect; }
  const std::string& ValueText() const { return valueText; }

 private:
  void PlaceText(int placement, int offset);

  Rect textRect;
  Rect knobRect;
  std::string valueText;
  bool showLabel;
};
