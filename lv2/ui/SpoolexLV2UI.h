#pragma once

#include <cstdint>
#include <memory>

#include <lv2/ui/ui.h>

#include "lv2/ui/LV2UiFeatures.h"
#include "lv2/ui/SpoolexLV2View.h"

class X11WindowSystem;

// One Spoolex editor as an LV2 host holds it: a display connection of its
// own, the parameter view with the editor, and the editor's window, either
// embedded in the host's ui:parent or (through the show interface) in a
// window of its own. It talks to the plug-in through ports only.
//
// Every X request is made inside an X11ErrorTrap, so the host's error
// handler never sees our connection's errors and ours never stays behind;
// a host that destroys the parent window first takes our window with it,
// and we only forget it. Nothing is drawn but in the host's idle calls.
//
// Threads: the host's user-interface thread calls everything.
class SpoolexLV2UI final : private LV2PortLink {
 public:
  // Null when no display can be opened or the window cannot be made in the parent.
  static std::unique_ptr<SpoolexLV2UI> Create(LV2UI_Write_Function write, LV2UI_Controller controller,
                                              const LV2UiFeatures& features);
  ~SpoolexLV2UI() override;
  SpoolexLV2UI(const SpoolexLV2UI&) = delete;
  SpoolexLV2UI& operator=(const SpoolexLV2UI&) = delete;

  // The editor's window inside the host's parent, or null when there was no parent.
  LV2UI_Widget Widget() const;
  // A port's value from the host; only float control values are taken.
  void PortEvent(std::uint32_t port, std::uint32_t size, std::uint32_t format, const void* buffer);
  // Runs the window's events, timer and paints; 1 when the editor's window
  // has closed (the user closed the shown window, or the host destroyed the parent).
  int Idle();
  // The show interface: the editor in a window of its own. 0 on success.
  int Show();
  int Hide();

  float ScaleFactor() const { return features.scaleFactor; }
  SpoolexLV2View& View() const { return *view; }

 private:
  SpoolexLV2UI(LV2UI_Write_Function write, LV2UI_Controller controller, const LV2UiFeatures& features);
  bool Open();
  void CloseShownWindow();
  static std::intptr_t ShownWindowProcedure(WindowSystem& system, WindowId window, WindowMessage& message);

  void WritePort(std::uint32_t port, float value) override;
  void TouchPort(std::uint32_t port, bool grabbed) override;

  LV2UI_Write_Function write;
  LV2UI_Controller controller;
  LV2UiFeatures features;
  std::unique_ptr<X11WindowSystem> system;
  std::unique_ptr<SpoolexLV2View> view;
  WindowId embedded = 0;
  WindowId shownWindow = 0;
  bool shownWindowClosed = false;
};
