/*
 * A label bound to no parameter (index -1). It draws its text in its rectangle, with a style
 * rebuilt from the kept base style whenever the scale changes.
 */
#include "controls/ITextControl.h"

#include "graphics/IGraphics.h"

ITextControl::ITextControl(IPlugBase* plugin, const Rect& rect, const TextStyle& style, const char* newText)
    : IControl(plugin, rect, -1, ChannelBlend{kBlendAlpha, 1.0f}), text(newText ? newText : ""), baseStyle(style) {
  textStyle = style;
  ITextControl::ApplyScale(1.0);
}

bool ITextControl::Draw(IGraphics& graphics) {
  if (text.empty()) return true;
  // DrawText gets a copy, so the control's own rect is not altered by the call.
  Rect area = rect;
  return graphics.DrawText(textStyle, text.c_str(), area, false);
}

void ITextControl::ApplyScale(double factor) {
  textStyle = baseStyle;
  textStyle.size = static_cast<int>(baseStyle.size * factor);
  textStyle.cachedFont = nullptr;
}

void ITextControl::SetTextFromPlugin(const char* newText) {
  const char* t = newText ? newText : "";
  if (text == t) return;
  SetDirty(false);
  text = t;
}
