#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/window/WindowSystem.h"

struct _XDisplay;
union _XEvent;

// Who handles the protocol errors of the connection: a program that owns its
// process takes them for good; a library loaded into a host's process holds
// an X11ErrorTrap around every use instead, so the host's handler stays.
enum class X11ErrorHandling { kForProcess, kTrappedByCaller };

// The window system on an X display (Xlib). Window ids are X window ids, so
// a host may also hand in a window it made itself. The event loop runs the
// timers and delivers paints once the queue is empty; popup menus are
// override-redirect windows with a modal loop of their own; edit boxes are
// child windows drawn with the painter they are given.
//
// Threads: the display connection is used by the one thread that creates
// the object and runs ProcessEvents.
class X11WindowSystem : public WindowSystem {
 public:
  // Connects to the display (null: $DISPLAY); IsOpen tells whether it worked.
  explicit X11WindowSystem(const char* displayName = nullptr,
                           X11ErrorHandling errors = X11ErrorHandling::kForProcess);
  ~X11WindowSystem() override;
  X11WindowSystem(const X11WindowSystem&) = delete;
  X11WindowSystem& operator=(const X11WindowSystem&) = delete;

  bool IsOpen() const;
  _XDisplay* XDisplay() const;

  // A host's top-level window, mapped and ready for children. Its procedure
  // may be null (messages then get default processing). 0 on failure.
  WindowId CreateTopLevelWindow(const char* title, int width, int height, WindowProcedure procedure,
                                void* userData);
  // Handles what arrives and the timers that fall due for timeoutMs (0: only what is there now).
  void ProcessEvents(int timeoutMs);
  // Sends what is buffered and waits until the server has handled it.
  void Sync();
  // Processes events until done() or timeoutMs passed; returns done().
  bool RunUntil(const std::function<bool()>& done, int timeoutMs);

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
  void SetCapture(WindowId window) override;
  void ReleaseCapture() override;
  WindowId GetCapture() const override;
  void SetFocus(WindowId window) override;
  WindowId GetFocus() const override;
  bool IsAltDown() const override;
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
  struct State;
  void Dispatch(_XEvent& event);
  void Forget(WindowId window, bool destroyOnServer);
  bool HandleMenuEvent(_XEvent& event);
  void SyncMenuWindows();
  void FireDueTimers();
  void DeliverPendingPaints();
  // Asks the parent for the colours, then draws the edit box and puts it on screen.
  void PaintEditBox(WindowId box);

  std::unique_ptr<State> x;
};
