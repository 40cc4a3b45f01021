#pragma once

#include <memory>
#include <vector>

#include "platform/window/MenuView.h"
#include "platform/window/NativeMenu.h"

class TextPainter;

// What the user does with an open popup menu, level by level: pointing
// highlights an entry and opens its submenu beside it, releasing the button
// on a command chooses it, pressing outside every level dismisses, Esc closes
// the innermost level. Greyed and disabled entries cannot be chosen. Shared
// by the backends, which show one window per open level.
class MenuTracker {
 public:
  struct Level {
    const NativeMenu* menu;
    MenuView view;
    int screenX;
    int screenY;
    int highlighted = -1;
  };
  enum Outcome : int { kTracking, kChosen, kDismissed };

  MenuTracker(const NativeMenu& menu, int screenX, int screenY, TextPainter& painter);

  void PointerMoved(int screenX, int screenY);
  void ButtonPressed(int screenX, int screenY);
  void ButtonReleased(int screenX, int screenY);
  void KeyPressed(int virtualKey);

  Outcome Result() const { return outcome; }
  int ChosenId() const { return chosenId; }
  int LevelCount() const { return static_cast<int>(levels.size()); }
  const Level& LevelAt(int i) const { return *levels[static_cast<std::size_t>(i)]; }
  // The level under a screen point, innermost first; -1 for none.
  int LevelAtPoint(int screenX, int screenY) const;

 private:
  void Highlight(int level, int entry);
  void OpenSubmenu(int level, int entry);
  void CloseLevelsAbove(int level);
  void Choose(int level, int entry);

  TextPainter* painter;
  std::vector<std::unique_ptr<Level>> levels;
  Outcome outcome = kTracking;
  int chosenId = -1;
};
