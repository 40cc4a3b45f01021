#include "controls/IControl.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "controls/ITextControl.h"
#include "core/IPlugBase.h"
#include "graphics/IGraphics.h"

IControl::IControl(IPlugBase* newPlugin, const Rect& newRect, int newParamIndex, ChannelBlend blend)
    : plugin(newPlugin),
      rect(newRect),
      targetRect(newRect),
      baseRect(newRect),
      paramIndex(newParamIndex),
      blendMethod(blend.method),
      blendWeight(blend.weight) {}

IControl::~IControl() = default;

IGraphics* IControl::Graphics() const {
  return plugin ? dynamic_cast<IGraphics*>(plugin->GetGUI()) : nullptr;
}

IPlugParam* IControl::Param() const { return plugin ? plugin->Param(paramIndex) : nullptr; }

void IControl::FormatParamValue(char (&out)[32], bool useTexts) const {
  out[0] = '\0';
  const IPlugParam* param = Param();
  if (!param) return;
  std::lock_guard guard(plugin->PlugLock());
  param->FormatForHost(param->Value(), false, useTexts, out);
}

Rect IControl::CentredOn(const Rect& r) {
  const int cx = static_cast<int>(static_cast<float>(r.left + r.right) * 0.5f);
  const int cy = static_cast<int>(static_cast<float>(r.top + r.bottom) * 0.5f);
  const int hw = static_cast<int>(static_cast<float>(r.right - r.left) * 0.5f);
  const int hh = static_cast<int>(static_cast<float>(r.bottom - r.top) * 0.5f);
  return Rect{cx - hw, cy - hh, cx + hw, cy + hh};
}

void IControl::OnMouseDown(int /*x*/, int /*y*/, const MouseMods& mods) {
  if (mods.right) PromptForValue();
}

void IControl::OnMouseDoubleClick(int /*x*/, int /*y*/, const MouseMods& /*mods*/) {
  const double initial = defaultValue.load();
  if (initial < 0.0) return;
  CommitUserValue(initial);
}

void IControl::SetValueFromPlugin(double v) {
  if (std::isnan(v)) return;
  // The first value a control receives becomes its default.
  if (defaultValue.load() < 0.0) {
    defaultValue.store(v);
    value.store(v);
  }
  if (value.load() != v) {
    value.store(v);
    SetDirty(false);
    MarkRedraw();
  }
}

void IControl::SetValueFromUser(double v) {
  if (value.load() != v) CommitUserValue(v);
}

double IControl::Clamp(double v) const { return clampLow > v ? clampLow : std::min(clampHigh, v); }

void IControl::CommitUserValue(double v) {
  if (std::isnan(v)) return;
  v = Clamp(v);
  value.store(v);
  state.fetch_or(kDirty | kRedraw);
  PushToPlugin(v);
  ShareWithSiblings(v);
}

// Other threads set values too (meters, auto input, group polls, the host), so a value is never
// read and written back: a clamp that is due replaces only the value it was computed from. Only a
// push hands the value on (to the plug-in and the other controls of the parameter): values from
// the plug-in side reach every control of their parameter by themselves, and passing on one read
// here could put back a value the user has replaced since.
void IControl::SetDirty(bool push) {
  double v = value.load();
  const double clamped = Clamp(v);
  if (clamped != v && value.compare_exchange_strong(v, clamped)) v = clamped;
  state.fetch_or(kDirty | kRedraw);
  if (!push) return;
  PushToPlugin(v);
  ShareWithSiblings(v);
}

void IControl::PushToPlugin(double v) {
  if (!plugin || paramIndex < 0) return;
  plugin->SetParameterFromGUI(paramIndex, v);
  if (valueDisplay) {
    char text[32];
    FormatParamValue(text, true);
    valueDisplay->SetTextFromPlugin(text);
  }
  if (nameDisplay) {
    if (const IPlugParam* param = Param()) nameDisplay->SetTextFromPlugin(param->name);
  }
}

void IControl::ShareWithSiblings(double v) {
  if (paramIndex < 0) return;
  // Other controls bound to the parameter follow; this one sees an equal value and stops there.
  if (IGraphics* graphics = Graphics()) graphics->UpdateParameterControls(paramIndex, v, true);
}

void IControl::SetClean() {
  unsigned current = state.load();
  while (!state.compare_exchange_weak(current, (current & kRedraw) ? kDirty : 0u)) {
  }
}

void IControl::SetAuxValueFromPlugin(int auxIndex, double v) {
  if (auxIndex < 0 || auxIndex >= AuxParamCount()) return;
  AuxParam& aux = auxParams[static_cast<std::size_t>(auxIndex)];
  if (aux.value.load() != v) {
    aux.value.store(v);
    SetDirty(false);
    MarkRedraw();
  }
}

void IControl::Hide(bool hide) {
  hidden.store(hide);
  MarkRedraw();
  blendWeight.store(hide ? 0.0f : 1.0f);
  SetDirty(false);
}

void IControl::GrayOut(bool gray) {
  grayed.store(gray);
  blendWeight.store(gray ? 0.25f : 1.0f);
  SetDirty(false);
}

void IControl::MoveTo(int x, int y) {
  rect.right += x - rect.left;
  rect.bottom += y - rect.top;
  rect.left = x;
  rect.top = y;
  targetRect = rect;
}

void IControl::PromptForValue() {
  if (paramIndex < 0 || promptDisabled) return;
  IGraphics* graphics = Graphics();
  IPlugParam* param = Param();
  if (!graphics || !param) return;
  if (param->ValueTextCount() != 0) {
    graphics->PromptForParameter(this, param, rect);
  } else {
    graphics->PromptForParameter(this, param, CentredOn(rect));
  }
  MarkRedraw();
}
