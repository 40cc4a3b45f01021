#pragma once

#include <memory>
#include <string>
#include <vector>

// A popup menu as the window system shows it: commands with ids, separators
// and submenus. Built by the editor for one showing, then dropped.
struct NativeMenu {
  enum Kind : int { kCommand, kSeparator, kSubmenu };
  struct Entry {
    Kind kind = kCommand;
    std::string text;
    int id = 0;
    bool checked = false;
    bool greyed = false;    // drawn grey, cannot be chosen
    bool disabled = false;  // drawn normally, cannot be chosen
    std::unique_ptr<NativeMenu> submenu;

    bool Choosable() const { return kind == kCommand && !greyed && !disabled; }
  };
  std::vector<Entry> entries;

  void AppendCommand(std::string text, int id, bool checked, bool greyed, bool disabled) {
    Entry& e = entries.emplace_back();
    e.text = std::move(text);
    e.id = id;
    e.checked = checked;
    e.greyed = greyed;
    e.disabled = disabled;
  }
  void AppendSeparator() { entries.emplace_back().kind = kSeparator; }
  void AppendSubmenu(std::string text, std::unique_ptr<NativeMenu> submenu) {
    Entry& e = entries.emplace_back();
    e.kind = kSubmenu;
    e.text = std::move(text);
    e.submenu = std::move(submenu);
  }
  // The command entry with this id, here or in a submenu; null when none.
  const Entry* FindCommand(int id) const {
    for (const Entry& e : entries) {
      if (e.kind == kCommand && e.id == id) return &e;
      if (e.submenu) {
        if (const Entry* found = e.submenu->FindCommand(id)) return found;
      }
    }
    return nullptr;
  }
};
