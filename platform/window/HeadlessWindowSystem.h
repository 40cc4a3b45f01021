#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/DoubleClickDetector.h"
#include "platform/window/EditBoxModel.h"
#include "platform/window/WindowSystem.h"

// A window system in memory, for tests: windows keep their pixels, input is
// injected, time only moves when told to, and a scripted user answers menus.
// Paints that invalidation leaves pending are delivered after each injected
// event and each timer step, as a desktop does when its queue runs empty.
class HeadlessWindowSystem : public WindowSystem {
 public:
  // One entry of a menu that was shown, flattened with its depth.
  struct ShownEntry {
    int depth = 0;
    NativeMenu::Kind kind = NativeMenu::kCommand;
    std::string text;
    int id = 0;
    bool checked = false;
    bool greyed = false;
    bool disabled = false;
  };
  struct ShownMenu {
    int screenX = 0;
    int screenY = 0;
    WindowId owner = 0;
    std::vector<ShownEntry> entries;
  };
  // Answers a shown menu with the id the user picks, or -1 to dismiss it.
  using MenuResponder = std::function<int(const NativeMenu& menu)>;

  HeadlessWindowSystem() = default;
  ~HeadlessWindowSystem() override;

  // A host window on the desktop, at a screen position. Without a procedure
  // it records what it is sent (Received).
  WindowId CreateTopLevelWindow(const WindowRect& screenRect, WindowProcedure procedure = nullptr);
  const std::vector<WindowMessage>& Received(WindowId window) const;

  // Input, as a user would make it. Mouse positions are in window's client
  // coordinates; a window holding the capture receives the event instead.
  std::intptr_t InjectMouse(WindowId window, int type, int x, int y, unsigned keyState = 0);
  // The wheel goes to the focused window, at a screen position.
  void InjectWheel(int screenX, int screenY, int delta, unsigned keyState = 0);
  // Key down, the character it types (if any) and key up, to the focused window.
  void PressKey(int virtualKey, unsigned keyState = 0);
  // Each character typed as a key press.
  void TypeText(const char* utf8);
  void SetAltDown(bool down) { altDown = down; }
  void MoveCursor(int screenX, int screenY);

  // Moves the clock on, delivering the timers that fall due in order.
  void AdvanceTime(int ms);
  std::int64_t Now() const { return now; }
  void DeliverPendingPaints();

  void SetMenuResponder(MenuResponder responder) { menuResponder = std::move(responder); }
  const std::vector<ShownMenu>& ShownMenus() const { return shownMenus; }

  // What a window shows (its own pixels; children are kept apart).
  std::uint32_t PixelAt(WindowId window, int x, int y) const;
  int PaintCount(WindowId window) const;
  const std::vector<WindowRect>& PaintedRects(WindowId window) const;
  // The windows with this parent, in creation order.
  std::vector<WindowId> Children(WindowId parent) const;
  const EditBoxModel* EditModel(WindowId box) const;
  int TimerPeriod(WindowId window, int id) const;  // 0 when none

  std::vector<std::string> openedUrls;
  bool urlsOpen = true;
  std::string clipboard;
  bool clipboardHasText = false;
  double dpiX = 96.0;
  double dpiY = 96.0;

  // WindowSystem.
  bool RegisterClass(const char* name, WindowProcedure procedure, unsigned style) override;
  bool UnregisterClass(const char* name) override;
  bool IsClassRegistered(const char* name) const override;
  WindowId CreateChildWindow(const char* className, const char* title, WindowId parent, const WindowRect& rect,
                             void* createParam) override;
  void DestroyWindow(WindowId window) override;
  bool IsWindow(WindowId window) const override;
  void SetUserData(WindowId window, void* value) override;
  void* GetUserData(WindowId window) const override;
  WindowId GetParent(WindowId window) const override;
  WindowId GetTopLevel(WindowId window) const override;
  WindowRect GetScreenRect(WindowId window) const override;
  WindowRect GetRectInParent(WindowId window) const override;
  void ResizeWindow(WindowId window, int width, int height) override;
  WindowProcedure SetWindowProcedure(WindowId window, WindowProcedure procedure) override;
  std::intptr_t DefaultProcedure(WindowId window, WindowMessage& message) override;
  std::intptr_t SendMessage(WindowId window, WindowMessage& message) override;
  void SetTimer(WindowId window, int id, int periodMs) override;
  void KillTimer(WindowId window, int id) override;
  void Invalidate(WindowId window, const WindowRect* rect) override;
  void Validate(WindowId window, const WindowRect& rect) override;
  bool GetUpdateRect(WindowId window, WindowRect& rect) const override;
  void UpdateWindow(WindowId window) override;
  void PaintPixels(WindowId window, const PixelCanvas& source, const WindowRect& rect) override;
  void SetCapture(WindowId window) override { capture = window; }
  void ReleaseCapture() override { capture = 0; }
  WindowId GetCapture() const override { return capture; }
  void SetFocus(WindowId window) override;
  WindowId GetFocus() const override { return focus; }
  bool IsAltDown() const override { return altDown; }
  void GetCursorPosition(WindowId window, int& x, int& y) const override;
  bool TrackPopupMenu(const NativeMenu& menu, int screenX, int screenY, WindowId owner,
                      TextPainter& painter) override;
  bool TakePostedCommand(WindowId window, std::uint32_t& command) override;
  WindowId CreateEditBox(WindowId parent, const EditBoxSpec& spec, const char* text, TextPainter& painter) override;
  void SelectAllText(WindowId box) override;
  std::string GetEditText(WindowId box, int maxBytes) const override;
  bool OpenUrl(const char* url) override;
  bool GetClipboardText(std::string& text) override;
  void GetScreenDpi(double& horizontal, double& vertical) const override;

 private:
  struct Window {
    std::string className;
    WindowProcedure procedure = nullptr;
    unsigned classStyle = 0;
    void* userData = nullptr;
    WindowId parent = 0;
    WindowRect rect;  // in the parent's client area; on the screen for top-level windows
    WindowRect update;
    std::vector<std::uint32_t> pixels;
    std::vector<WindowRect> painted;
    std::vector<WindowMessage> received;
    std::unique_ptr<EditBoxModel> edit;
    TextPainter* painter = nullptr;
    int align = 0;
  };
  struct Timer {
    WindowId window;
    int id;
    int periodMs;
    std::int64_t due;
  };
  struct Class {
    WindowProcedure procedure;
    unsigned style;
  };

  Window* Find(WindowId window);
  const Window* Find(WindowId window) const;
  WindowId AddWindow(std::unique_ptr<Window> window);
  std::intptr_t Deliver(WindowId window, WindowMessage& message);
  void PaintEditBox(WindowId box, Window& w);
  void SendKeyToFocus(int type, int virtualKey, std::uint32_t character, unsigned keyState);

  std::map<std::string, Class> classes;
  std::map<WindowId, std::unique_ptr<Window>> windows;
  std::vector<Timer> timers;
  std::vector<std::pair<WindowId, std::uint32_t>> postedCommands;
  std::vector<ShownMenu> shownMenus;
  MenuResponder menuResponder;
  DoubleClickDetector doubleClicks;
  WindowId nextId = 1;
  WindowId capture = 0;
  WindowId focus = 0;
  bool altDown = false;
  int cursorX = 0;
  int cursorY = 0;
  std::int64_t now = 0;
};
