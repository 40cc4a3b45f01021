/*
 * Tracks pointer and key input against a stack of open menu levels, level 0 being the menu shown
 * and each higher level a submenu opened from the highlighted entry of the level below. Pointer
 * events are hit-tested from the innermost level outwards, then turned into highlighting, opening
 * or choosing, while keys act only on the innermost level. Once the outcome leaves kTracking,
 * every input method returns at once, so the first result sticks. Levels are held by pointer so a
 * reference to one stays valid while OpenSubmenu grows the vector.
 */
#include "platform/window/MenuTracker.h"

#include "platform/window/WindowMessage.h"

MenuTracker::MenuTracker(const NativeMenu& menu, int screenX, int screenY, TextPainter& newPainter)
    : painter(&newPainter) {
  levels.push_back(std::make_unique<Level>(Level{&menu, MenuView(menu, newPainter), screenX, screenY}));
}

int MenuTracker::LevelAtPoint(int x, int y) const {
  // Walking from the last level down lets a submenu win where it overlaps the right border of its
  // parent.
  for (int i = LevelCount() - 1; i >= 0; --i) {
    const Level& level = LevelAt(i);
    if (WindowRect{level.screenX, level.screenY, level.screenX + level.view.Width(),
                   level.screenY + level.view.Height()}
            .Contains(x, y)) {
      return i;
    }
  }
  return -1;
}

void MenuTracker::CloseLevelsAbove(int level) {
  while (LevelCount() > level + 1) levels.pop_back();
}

void MenuTracker::OpenSubmenu(int level, int entry) {
  Level& parent = *levels[static_cast<std::size_t>(level)];
  const NativeMenu* submenu = parent.menu->entries[static_cast<std::size_t>(entry)].submenu.get();
  // A submenu entry without a submenu opens nothing.
  if (!submenu) return;
  const WindowRect& r = parent.view.EntryRect(entry);
  // Overlaps the parent's right border by kBorder and lifts the submenu by kBorder so its first
  // entry lines up with the opening entry: parent at (100,50), width 120, entry top 30 gives
  // (218,78), whose first entry starts at 80.
  levels.push_back(std::make_unique<Level>(
      Level{submenu, MenuView(*submenu, *painter), parent.screenX + parent.view.Width() - MenuView::kBorder,
            parent.screenY + r.top - MenuView::kBorder}));
}

void MenuTracker::Highlight(int level, int entry) {
  Level& current = *levels[static_cast<std::size_t>(level)];
  // Re-pointing at the entry whose submenu is already open keeps that submenu; pointing elsewhere,
  // or at nothing (-1), closes every level above first.
  if (current.highlighted == entry && LevelCount() > level + 1) return;
  if (current.highlighted != entry) CloseLevelsAbove(level);
  current.highlighted = entry;
  if (entry >= 0 && LevelCount() == level + 1 &&
      current.menu->entries[static_cast<std::size_t>(entry)].kind == NativeMenu::kSubmenu) {
    OpenSubmenu(level, entry);
  }
}

void MenuTracker::Choose(int level, int entry) {
  const NativeMenu::Entry& chosen = LevelAt(level).menu->entries[static_cast<std::size_t>(entry)];
  // Separators, submenu entries, greyed and disabled entries leave tracking running.
  if (!chosen.Choosable()) return;
  chosenId = chosen.id;
  outcome = kChosen;
}

void MenuTracker::PointerMoved(int x, int y) {
  if (outcome != kTracking) return;
  const int level = LevelAtPoint(x, y);
  if (level < 0) return;
  const Level& l = LevelAt(level);
  Highlight(level, l.view.EntryAt(x - l.screenX, y - l.screenY));
}

void MenuTracker::ButtonPressed(int x, int y) {
  if (outcome != kTracking) return;
  const int level = LevelAtPoint(x, y);
  // A press outside every level dismisses; inside it only highlights, and choosing waits for the
  // release.
  if (level < 0) {
    outcome = kDismissed;
    return;
  }
  PointerMoved(x, y);
}

void MenuTracker::ButtonReleased(int x, int y) {
  if (outcome != kTracking) return;
  const int level = LevelAtPoint(x, y);
  if (level < 0) return;
  const Level& l = LevelAt(level);
  const int entry = l.view.EntryAt(x - l.screenX, y - l.screenY);
  if (entry < 0) return;
  // Releasing on a submenu entry opens it instead of ending the menu.
  if (l.menu->entries[static_cast<std::size_t>(entry)].kind == NativeMenu::kSubmenu) {
    Highlight(level, entry);
    return;
  }
  Choose(level, entry);
}

void MenuTracker::KeyPressed(int virtualKey) {
  if (outcome != kTracking) return;
  Level& inner = *levels.back();
  const int count = static_cast<int>(inner.menu->entries.size());
  // Wraps around and skips separators; from no highlight, Down lands on entry 0.
  auto step = [&](int direction) {
    int i = inner.highlighted;
    for (int n = 0; n < count; ++n) {
      i = (i + direction + count) % count;
      if (inner.menu->entries[static_cast<std::size_t>(i)].kind != NativeMenu::kSeparator) break;
    }
    inner.highlighted = i;
  };
  switch (virtualKey) {
    case kVkEscape:
      if (LevelCount() == 1) {
        outcome = kDismissed;
      } else {
        // Only the innermost submenu closes; inner is not touched after this.
        levels.pop_back();
      }
      break;
    case kVkDown:
      if (count > 0) step(1);
      break;
    case kVkUp:
      if (count > 0) step(-1);
      break;
    case kVkRight:
    case kVkReturn:
      // Right opens a submenu and does nothing on a command, while Return opens or chooses.
      if (inner.highlighted < 0) break;
      if (inner.menu->entries[static_cast<std::size_t>(inner.highlighted)].kind == NativeMenu::kSubmenu) {
        OpenSubmenu(LevelCount() - 1, inner.highlighted);
      } else if (virtualKey == kVkReturn) {
        Choose(LevelCount() - 1, inner.highlighted);
      }
      break;
    case kVkLeft:
      // Left never closes the root level.
      if (LevelCount() > 1) levels.pop_back();
      break;
    default:
      break;
  }
}
