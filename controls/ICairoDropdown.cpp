#include "controls/ICairoDropdown.h"

#include <mutex>

#include "core/IPlugBase.h"
#include "core/IPlugParam.h"

ICairoDropdown::ICairoDropdown(IPlugBase* plugin, const Rect& newRect, int paramIndex, ycairo_canvas* canvas)
    : IControl(plugin, newRect, paramIndex, ChannelBlend{kBlendAlpha, 1.0f}),
      ycairo_gui(canvas, this),
      ycairo_text(canvas) {}

ICairoDropdown::~ICairoDropdown() = default;

void ICairoDropdown::OnMouseDown(int /*x*/, int /*y*/, const MouseMods& mods) {
  // The middle button sets neither flag and does nothing.
  if (mods.left || mods.right) PromptForValue();
}

void ICairoDropdown::OnMouseDoubleClick(int /*x*/, int /*y*/, const MouseMods& /*mods*/) { PromptForValue(); }

void ICairoDropdown::MakeLabel() {
  label.clear();
  const IPlugParam* param = Param();
  if (!param) return;
  char display[32] = {};
  // The parameter belongs to the plug-in lock; the audio thread may be changing it.
  std::lock_guard guard(plugin->PlugLock());
  param->FormatForHost(param->Value(), false, true, display);
  label = display;
  label += param->LabelForHost();
}

bool ICairoDropdown::Draw(IGraphics& /*graphics*/) {
  if (!BeginDraw()) return true;
  MakeLabel();
  const double size = (rect.bottom - rect.top) * 0.5;
  DrawTextIn(Context(), label.c_str(), size, textColor, rect, kCairoAlignCentre, kCairoAlignMiddle);
  EndDraw();
  return true;
}
