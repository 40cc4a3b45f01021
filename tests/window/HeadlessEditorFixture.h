#pragma once

#include <gtest/gtest.h>

#include "platform/window/HeadlessWindowSystem.h"
#include "platform/window/NativeView.h"
#include "tests/window/WindowTestEditor.h"

// A host window on a headless desktop and the test editor, opened in it by
// Open() as the editor bridge would.
class HeadlessEditor : public ::testing::Test {
 protected:
  static constexpr WindowRect kHostScreenRect{100, 50, 1100, 650};
  static constexpr int kTickMs = 33;

  void TearDown() override { editor.graphics->CloseWindow(); }

  WindowId Open() {
    const auto* view = static_cast<NativeView*>(editor.graphics->OpenWindow(&hostView));
    return view ? view->window : 0;
  }
  WindowId Editor() const { return editor.graphics->EditorWindow(); }
  void Tick(int ticks = 1) { desktop.AdvanceTime(kTickMs * ticks); }
  // A quiet pause, long enough that the next click is no double click.
  void Pause() { desktop.AdvanceTime(600); }

  void Click(int x, int y) {
    desktop.InjectMouse(Editor(), kMsgLButtonDown, x, y, kKeyStateLeft);
    desktop.InjectMouse(Editor(), kMsgLButtonUp, x, y, 0);
  }
  void RightClick(int x, int y) {
    desktop.InjectMouse(Editor(), kMsgRButtonDown, x, y, kKeyStateRight);
    desktop.InjectMouse(Editor(), kMsgRButtonUp, x, y, 0);
  }
  // Right-clicks the hiss field and returns the entry box it opens.
  WindowId OpenHissEntry() {
    RightClick(kHissRect.left + 5, kHissRect.top + 5);
    return editor.graphics->EditWindow();
  }
  WindowId OpenInputEntry() {
    RightClick(kInputRect.left + 5, kInputRect.top + 5);
    return editor.graphics->EditWindow();
  }

  HeadlessWindowSystem desktop;
  WindowId host = desktop.CreateTopLevelWindow(kHostScreenRect);
  NativeView hostView{&desktop, host};
  TestEditor editor;
};
