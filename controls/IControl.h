#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <string>

#include "controls/AuxParam.h"
#include "graphics/ChannelBlend.h"
#include "graphics/MouseMods.h"
#include "graphics/Rect.h"
#include "graphics/TextStyle.h"

class IGraphics;
class IPlugBase;
class IPlugParam;
class ITextControl;

// Base of every element of the editor. A control has a rectangle it draws
// in, a rectangle that takes the mouse, a normalised value 0..1 and
// optionally the parameter it shows. Values from the plug-in side only
// redraw it; values the user makes are also sent to the plug-in.
//
// Threads: value, default, dirty/redraw, hidden, grey-out and blend weight
// are atomics, because the audio thread sets meter values and other threads
// set parameter values while the user-interface thread draws. Everything
// else belongs to the user-interface thread.
class IControl {
 public:
  IControl(IPlugBase* plugin, const Rect& rect, int paramIndex, ChannelBlend blend);
  virtual ~IControl();
  IControl(const IControl&) = delete;
  IControl& operator=(const IControl&) = delete;

  // User-interface thread: mouse and keys, from the graphics core.
  virtual void OnMouseDown(int x, int y, const MouseMods& mods);
  virtual void OnMouseUp(int /*x*/, int /*y*/, const MouseMods& /*mods*/) {}
  virtual void OnMouseDrag(int /*x*/, int /*y*/, int /*dx*/, int /*dy*/, const MouseMods& /*mods*/) {}
  virtual void OnMouseDoubleClick(int x, int y, const MouseMods& mods);
  virtual void OnMouseWheel(int /*x*/, int /*y*/, const MouseMods& /*mods*/, int /*steps*/) {}
  virtual bool OnKeyDown(int /*x*/, int /*y*/, int /*key*/) { return false; }
  virtual void OnMouseOver(int /*x*/, int /*y*/, const MouseMods& /*mods*/) {}
  virtual void OnMouseOut() {}
  // User-interface thread, inside the graphics core's DrawArea.
  virtual bool Draw(IGraphics& graphics) = 0;
  virtual void ApplyScale(double /*factor*/) {}
  // Any thread (the audio thread for meters): a value from the plug-in side.
  virtual void SetValueFromPlugin(double v);
  // User-interface thread: a value the user chose; sent to the plug-in.
  virtual void SetValueFromUser(double v);
  // User-interface thread: a committed text entry without a parameter.
  virtual void SetTextFromEntry(const char* /*text*/) {}
  virtual void Hide(bool hide);
  virtual void GrayOut(bool gray);
  virtual bool IsHit(int x, int y) const { return targetRect.Contains(x, y); }
  // The area the control paints; the graphics core redraws it when the control is dirty.
  virtual Rect DrawnArea() const { return rect; }
  // Clamps the value and marks the control for redrawing; with push the value
  // goes to the plug-in. Any thread; push only on the user-interface thread.
  // A value another thread stores meanwhile is never overwritten.
  virtual void SetDirty(bool push);
  // User-interface thread, after drawing: a change since keeps it dirty for one more pass.
  virtual void SetClean();
  virtual bool IsDirty() const { return (state.load() & kDirty) != 0; }
  virtual void OnIdle() {}
  virtual void SetAuxValueFromPlugin(int auxIndex, double v);
  virtual void MoveTo(int x, int y);

  // Asks the user for a new value of the bound parameter. User-interface thread.
  void PromptForValue();

  void SetIndex(int newIndex) { index = newIndex; }
  int Index() const { return index; }
  int ParamIndex() const { return paramIndex; }
  double Value() const { return value.load(); }
  double DefaultValue() const { return defaultValue.load(); }
  void SetClamp(double low, double high) {
    clampLow = low;
    clampHigh = high;
  }
  const Rect& GetRect() const { return rect; }
  const Rect& GetTargetRect() const { return targetRect; }
  const Rect& GetBaseRect() const { return baseRect; }
  void SetTargetRect(const Rect& r) { targetRect = r; }
  bool IsHidden() const { return hidden.load(); }
  bool IsGrayed() const { return grayed.load(); }
  bool MouseOverWhenGrayed() const { return mouseOverWhenGrayed; }
  bool DoubleClickAsSingle() const { return doubleClickAsSingle; }
  void SetDoubleClickAsSingle(bool single) { doubleClickAsSingle = single; }
  bool PromptDisabled() const { return promptDisabled; }
  void DisablePrompt(bool disable) { promptDisabled = disable; }
  ChannelBlend Blend() const { return ChannelBlend{blendMethod, blendWeight.load()}; }
  TextStyle& GetTextStyle() { return textStyle; }
  int TextEntryLength() const { return textEntryLength; }
  void SetTextEntryLength(int length) { textEntryLength = length; }
  const std::string& Tooltip() const { return tooltip; }
  void SetTooltip(std::string text) { tooltip = std::move(text); }
  void AddAuxParam(int auxParamIndex) { auxParams.emplace_back(auxParamIndex); }
  int AuxParamCount() const { return static_cast<int>(auxParams.size()); }
  int AuxParamIndex(int auxIndex) const { return auxParams[static_cast<std::size_t>(auxIndex)].paramIndex; }
  double AuxValue(int auxIndex) const { return auxParams[static_cast<std::size_t>(auxIndex)].value.load(); }
  // Text controls that show the bound parameter's value text and name; not owned.
  void SetValueDisplay(ITextControl* display) { valueDisplay = display; }
  void SetNameDisplay(ITextControl* display) { nameDisplay = display; }
  IPlugBase* Plugin() const { return plugin; }

 protected:
  // The graphics object the plug-in base holds; null before the editor is attached.
  IGraphics* Graphics() const;
  // The bound parameter, or null.
  IPlugParam* Param() const;
  // The bound parameter's display text of its current value (useTexts picks value texts), under the plug-in lock.
  void FormatParamValue(char (&out)[32], bool useTexts) const;
  // A rectangle around r's centre with r's half sizes, as the text entry is placed.
  static Rect CentredOn(const Rect& r);
  void MarkRedraw() { state.fetch_or(kRedraw); }
  // User-interface thread: a value the user made, clamped, shown and sent to the plug-in as it
  // is, whatever other threads store into the control meanwhile. A NaN is no value and ignored.
  void CommitUserValue(double v);

  int textEntryLength = 7;
  TextStyle textStyle;
  IPlugBase* plugin;
  Rect rect;
  Rect targetRect;
  const Rect baseRect;
  const int paramIndex;
  int index = -1;
  std::deque<AuxParam> auxParams;
  std::atomic<double> value{0.0};
  std::atomic<double> defaultValue{-1.0};  // negative: no default known yet
  double clampLow = 0.0;
  double clampHigh = 1.0;
  std::atomic<bool> hidden{false};
  std::atomic<bool> grayed{false};
  bool promptDisabled = true;
  bool doubleClickAsSingle = false;
  bool mouseOverWhenGrayed = false;
  const std::int32_t blendMethod;
  std::atomic<float> blendWeight;
  ITextControl* valueDisplay = nullptr;
  ITextControl* nameDisplay = nullptr;
  std::string tooltip;

 private:
  // dirty and redraw live in one word so that SetClean cannot lose a change
  // made on another thread between reading redraw and writing dirty.
  static constexpr unsigned kDirty = 1;
  static constexpr unsigned kRedraw = 2;
  std::atomic<unsigned> state{kDirty};

  double Clamp(double v) const;
  void PushToPlugin(double v);
  void ShareWithSiblings(double v);
};
