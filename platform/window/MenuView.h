#pragma once

#include <vector>

#include "platform/window/NativeMenu.h"
#include "platform/window/WindowTypes.h"

class TextPainter;

// The layout and drawing of one level of a popup menu: entries stacked
// inside a border, room on the left for the check mark and on the right for
// the submenu arrow.
class MenuView {
 public:
  static constexpr int kBorder = 2;
  static constexpr int kTextLeft = 20;
  static constexpr int kTextRight = 20;
  static constexpr int kSeparatorHeight = 7;
  static constexpr int kEntryPadding = 6;

  MenuView(const NativeMenu& menu, TextPainter& painter);

  const NativeMenu& Menu() const { return *menu; }
  int Width() const { return width; }
  int Height() const { return height; }
  // In the menu's own coordinates.
  const WindowRect& EntryRect(int index) const { return rects[static_cast<std::size_t>(index)]; }
  // The entry under a point, separators excluded; -1 for none.
  int EntryAt(int x, int y) const;

  void Paint(const PixelCanvas& canvas, int highlighted, TextPainter& painter) const;

 private:
  const NativeMenu* menu;
  std::vector<WindowRect> rects;
  int width = 0;
  int height = 0;
};
