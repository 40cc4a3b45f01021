#pragma once

#include <memory>
#include <string>

class PopupMenu;

enum PopupMenuItemFlags : int {
  kItemDisabled = 1,
  kItemTitle = 2,
  kItemChecked = 4,
  kItemSeparator = 8,
};

// One entry of a popup menu; it owns its submenu.
struct PopupMenuItem {
  std::string text;
  std::unique_ptr<PopupMenu> submenu;
  int flags = 0;
};
