/*
 * Lays out one menu level once, at construction, and keeps the entry rectangles index for index
 * with the menu's entries for both hit testing and painting. Width comes from the widest
 * non-separator text (never under 40) plus the margins; entries are stacked from the top border,
 * separators at a fixed height. Paint fills the frame and background, then draws each entry's
 * highlight, check mark, submenu arrow and text.
 */
#include "platform/window/MenuView.h"

#include <algorithm>

#include "platform/window/TextPainter.h"

namespace {

constexpr std::uint32_t kMenuBackground = 0xFFF0F0F0u;
constexpr std::uint32_t kMenuBorder = 0xFF808080u;
constexpr std::uint32_t kMenuText = 0xFF000000u;
constexpr std::uint32_t kMenuGreyText = 0xFF9A9A9Au;
constexpr std::uint32_t kHighlight = 0xFF3874D8u;
constexpr std::uint32_t kHighlightText = 0xFFFFFFFFu;

// A check mark centred in the left margin: three 2-pixel steps going down, then six going up to
// the right.
void DrawCheck(const PixelCanvas& canvas, const WindowRect& r, std::uint32_t colour) {
  const int cx = r.left + MenuView::kTextLeft / 2;
  const int cy = (r.top + r.bottom) / 2;
  for (int i = 0; i < 3; ++i) canvas.Fill(WindowRect{cx - 4 + i, cy + i - 1, cx - 3 + i, cy + i + 1}, colour);
  for (int i = 0; i < 6; ++i) canvas.Fill(WindowRect{cx - 1 + i, cy + 1 - i, cx + i, cy + 3 - i}, colour);
}

// A right-pointing triangle in the right margin, four columns shrinking from 7 pixels tall to 1.
void DrawArrow(const PixelCanvas& canvas, const WindowRect& r, std::uint32_t colour) {
  const int x = r.right - MenuView::kTextRight / 2 - 2;
  const int cy = (r.top + r.bottom) / 2;
  for (int i = 0; i < 4; ++i) canvas.Fill(WindowRect{x + i, cy - 3 + i, x + i + 1, cy + 4 - i}, colour);
}

}  // namespace

MenuView::MenuView(const NativeMenu& newMenu, TextPainter& painter) : menu(&newMenu) {
  const int entryHeight = painter.LineHeight() + kEntryPadding;
  int textWidth = 40;
  for (const auto& entry : menu->entries) {
    if (entry.kind != NativeMenu::kSeparator) textWidth = std::max(textWidth, painter.TextWidth(entry.text.c_str()));
  }
  // With the minimum text width: 2*2 + 20 + 40 + 20 = 84. A line height of 14 gives entries of 20,
  // so command, separator, command sit at y 2, 22 and 29, and height is 51.
  width = kBorder * 2 + kTextLeft + textWidth + kTextRight;
  int y = kBorder;
  for (const auto& entry : menu->entries) {
    const int h = entry.kind == NativeMenu::kSeparator ? kSeparatorHeight : entryHeight;
    rects.push_back(WindowRect{kBorder, y, width - kBorder, y + h});
    y += h;
  }
  height = y + kBorder;
}

int MenuView::EntryAt(int x, int y) const {
  for (std::size_t i = 0; i < rects.size(); ++i) {
    // A point over a separator yields -1, so hovering there clears the highlight.
    if (menu->entries[i].kind != NativeMenu::kSeparator && rects[i].Contains(x, y)) return static_cast<int>(i);
  }
  return -1;
}

void MenuView::Paint(const PixelCanvas& canvas, int highlighted, TextPainter& painter) const {
  // The border colour fills everything and the background is then inset by one pixel, leaving a
  // 1-pixel frame.
  canvas.Fill(WindowRect{0, 0, width, height}, kMenuBorder);
  canvas.Fill(WindowRect{1, 1, width - 1, height - 1}, kMenuBackground);
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const NativeMenu::Entry& entry = menu->entries[i];
    const WindowRect& r = rects[i];
    if (entry.kind == NativeMenu::kSeparator) {
      const int y = (r.top + r.bottom) / 2;
      canvas.Fill(WindowRect{r.left + 4, y, r.right - 4, y + 1}, kMenuBorder);
      continue;
    }
    // Greyed entries are never lit, so pointing at them shows no bar.
    const bool lit = static_cast<int>(i) == highlighted && !entry.greyed;
    if (lit) canvas.Fill(r, kHighlight);
    const std::uint32_t colour = entry.greyed ? kMenuGreyText : lit ? kHighlightText : kMenuText;
    if (entry.checked) DrawCheck(canvas, r, colour);
    if (entry.kind == NativeMenu::kSubmenu) DrawArrow(canvas, r, colour);
    // Text is centred vertically and clipped to the entry rectangle.
    const int y = r.top + (r.Height() - painter.LineHeight()) / 2;
    painter.DrawLine(canvas, entry.text.c_str(), r.left + kTextLeft, y, colour, r);
  }
}
