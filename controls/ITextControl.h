#pragma once

#include <string>

#include "controls/IControl.h"
#include "graphics/TextStyle.h"

// A text label, such as the version label.
class ITextControl : public IControl {
 public:
  ITextControl(IPlugBase* plugin, const Rect& rect, const TextStyle& style, const char* text);

  bool Draw(IGraphics& graphics) override;
  // The style's size scaled from the base style; the font is looked up again.
  void ApplyScale(double factor) override;
  // User-interface thread: an equal text changes nothing.
  void SetTextFromPlugin(const char* newText);
  const std::string& Text() const { return text; }

 private:
  std::string text;
  TextStyle baseStyle;
};
