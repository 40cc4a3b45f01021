/*
 * Holds a menu's items through unique_ptr, so the reference AddItem returns stays valid when later
 * additions grow the vector. chosenIndex starts at -1, outside every item index.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "graphics/PopupMenuItem.h"

// A popup menu; prefix 1..3 numbers the items ("1: ", "01: ", "001: ").
class PopupMenu {
 public:
  int prefix = 0;
  int chosenIndex = -1;
  bool multiCheck = false;
  std::vector<std::unique_ptr<PopupMenuItem>> items;

  PopupMenuItem& AddItem(std::string text, int flags = 0) {
    auto item = std::make_unique<PopupMenuItem>();
    item->text = std::move(text);
    item->flags = flags;
    items.push_back(std::move(item));
    return *items.back();
  }
  int ItemCount() const { return static_cast<int>(items.size()); }
};
