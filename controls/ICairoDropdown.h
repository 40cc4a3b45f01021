#pragma once

#include <string>

#include "controls/IControl.h"
#include "graphics/Color.h"
#include "graphics/ycairo_gui.h"
#include "graphics/ycairo_text.h"

// A drop-down field: shows its parameter's value text (and unit label) as
// one centred line of cairo text over a box the background already paints,
// and asks for a new value on a click: a menu of the choices, or a text entry
// for a real-valued parameter. It cannot be dragged or scrolled.
class ICairoDropdown : public IControl, public ycairo_gui, public ycairo_text {
 public:
  ICairoDropdown(IPlugBase* plugin, const Rect& rect, int paramIndex, ycairo_canvas* canvas);
  ~ICairoDropdown() override;

  // User-interface thread.
  void OnMouseDown(int x, int y, const MouseMods& mods) override;
  void OnMouseDoubleClick(int x, int y, const MouseMods& mods) override;
  bool Draw(IGraphics& graphics) override;

  void SetTextColor(const Color& color) { textColor = color; }
  const Color& TextColor() const { return textColor; }
  void EnablePrompt(bool enable) { promptDisabled = !enable; }
  const std::string& Label() const { return label; }

 private:
  void MakeLabel();

  Color textColor{255, 0, 0, 0};
  std::string label;
};
