/*
 * Adds a value-text box to a strip knob. The constructor places the box relative to the knob's
 * rectangle and stretches the target rectangle over it, so the box also takes the mouse. Each Draw
 * formats the parameter's current value, plus its label if asked, under the plug-in lock. A click
 * inside the box asks the graphics for a text entry, and a click elsewhere goes down the drag
 * path.
 */
#include "controls/IKnobMultiControlText.h"

#include <mutex>

#include "core/IPlugBase.h"
#include "graphics/IGraphics.h"

IKnobMultiControlText::IKnobMultiControlText(IPlugBase* plugin, int x, int y, int paramIndex,
                                             const BitmapStrip& strip, const TextStyle& style, bool newShowLabel,
                                             int placement, int offset)
    : IKnobMultiControl(plugin, x, y, paramIndex, strip, ChannelBlend{kBlendAlpha, 1.0f}),
      knobRect(rect),
      showLabel(newShowLabel) {
  textStyle = style;
  promptDisabled = false;
  PlaceText(placement, offset);
}

void IKnobMultiControlText::PlaceText(int placement, int offset) {
  const Rect& k = knobRect;
  const int s = textStyle.size;
  const int o = s + 4;  // the text box height
  const int h = k.bottom - k.top;
  // m centres a box of height o on the knob's middle, shifted down by offset + 2. For a knob with
  // top 10 and height 40, text size 12 and offset 0: o = 16 and m = 2 + 10 + 20 - 8 = 24, so the
  // box spans 24 to 40.
  const int m = offset + 2 + k.top + h / 2 - o / 2;
  switch (placement) {
    case kTextBelow:
      textRect = Rect{k.left, k.bottom + offset + 4, k.right, k.bottom + offset + 4 + o};
      targetRect.bottom = textRect.bottom;
      break;
    case kTextAbove:
      textRect = Rect{k.left, k.top - o - 4, k.right, k.top};
      targetRect.top = textRect.top;
      break;
    case kTextCentred:
      textRect = Rect{k.left, m, k.right, m + o};
      break;
    case kTextLeft:
      textRect = Rect{k.left - (k.right - k.left), m, k.left, m + o};
      targetRect.left = textRect.left;
      break;
    case kTextRight:
      textRect = Rect{k.right + 2, m, k.left + 6 * s + 2, m + o};
      targetRect.right = textRect.right;
      break;
    case kTextRightBottom:
      textRect = Rect{k.right - 4, k.bottom - o, k.left + 6 * s - 4, k.bottom};
      targetRect.right = textRect.right;
      break;
    default:
      textRect = Rect{};  // no text
      break;
  }
}

bool IKnobMultiControlText::Draw(IGraphics& graphics) {
  IKnobMultiControl::Draw(graphics);
  char display[32] = {};
  if (const IPlugParam* param = Param()) {
    // The parameter belongs to the plug-in lock; the audio thread may be changing it.
    std::lock_guard guard(plugin->PlugLock());
    param->FormatForHost(param->Value(), false, true, display);
    // valueText is rebuilt on every draw and is what ValueText() returns.
    valueText = display;
    if (showLabel) {
      valueText += ' ';
      valueText += param->LabelForHost();
    }
  } else {
    valueText.clear();
  }
  // An empty formatted value, or a placement with no box, draws nothing and still reports success.
  if (display[0] == '\0' || textRect.IsEmpty()) return true;
  graphics.MeasureText(textStyle, valueText.c_str(), textRect);
  // Whatever MeasureText leaves in textRect, the height is set back to one text line, size + 4.
  textRect.bottom = textRect.top + textStyle.size + 4;
  return graphics.DrawText(textStyle, valueText.c_str(), textRect, false);
}

void IKnobMultiControlText::OnMouseDown(int x, int y, const MouseMods& mods) {
  if (!textRect.IsEmpty() && textRect.Contains(x, y)) {
    // A click on the text of a control with no parameter, or with prompting disabled, is consumed
    // here and does not reach the drag.
    if (paramIndex < 0 || promptDisabled) return;
    IGraphics* graphics = Graphics();
    IPlugParam* param = Param();
    if (graphics && param) graphics->PromptForParameter(this, param, CentredOn(textRect));
    MarkRedraw();
    return;
  }
  // The value stays, but the drag pushes the current value to the plug-in again.
  OnMouseDrag(x, y, 0, 0, mods);
}
