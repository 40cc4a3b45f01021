#pragma once

#include <cstdint>
#include <string>

#include "platform/window/NativeMenu.h"
#include "platform/window/WindowMessage.h"
#include "platform/window/WindowTypes.h"

class EditBoxModel;
class TextPainter;

// Class styles.
enum WindowClassStyle : unsigned {
  // A quick second left click arrives as kMsgLButtonDblClk.
  kClassDoubleClicks = 1,
};

enum EditAlign : int { kEditAlignLeft, kEditAlignCenter, kEditAlignRight };

// How an edit box is made.
struct EditBoxSpec {
  WindowRect rect;          // in the parent's client coordinates
  int childId = 0;
  EditAlign align = kEditAlignLeft;
  int characterLimit = 0;   // 0: no limit
};

// The window operations the editor needs of the desktop: window classes,
// child windows with a procedure and a user value, timers, painting, mouse
// capture, focus, key forwarding, popup menus and single-line edit boxes.
// Two backends: X11 and headless (in memory, for tests).
//
// Threads: a window system and all its windows belong to one thread, the
// user-interface thread that runs its event loop; every operation is called there.
class WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  // Window classes: procedure and style shared by the windows made from them.
  virtual bool RegisterClass(const char* name, WindowProcedure procedure, unsigned style) = 0;
  virtual bool UnregisterClass(const char* name) = 0;
  virtual bool IsClassRegistered(const char* name) const = 0;

  // A visible child window of parent at rect (parent's client coordinates).
  // Its procedure receives kMsgCreate with createParam before this returns; a
  // creation answer of -1 fails it. 0 on failure.
  virtual WindowId CreateChildWindow(const char* className, const char* title, WindowId parent,
                                     const WindowRect& rect, void* createParam) = 0;
  // Destroys the window and its children (children first); each gets kMsgDestroy.
  virtual void DestroyWindow(WindowId window) = 0;
  virtual bool IsWindow(WindowId window) const = 0;
  virtual void SetUserData(WindowId window, void* value) = 0;
  virtual void* GetUserData(WindowId window) const = 0;
  virtual WindowId GetParent(WindowId window) const = 0;
  // The ancestor just below the desktop (the window itself when top-level).
  virtual WindowId GetTopLevel(WindowId window) const = 0;
  // Position and size on the screen.
  virtual WindowRect GetScreenRect(WindowId window) const = 0;
  // Position relative to the parent's client area, and size.
  virtual WindowRect GetRectInParent(WindowId window) const = 0;
  virtual void ResizeWindow(WindowId window, int width, int height) = 0;

  // Replaces a window's procedure and returns the one it had.
  virtual WindowProcedure SetWindowProcedure(WindowId window, WindowProcedure procedure) = 0;
  // What the desktop does with a message nobody handled.
  virtual std::intptr_t DefaultProcedure(WindowId window, WindowMessage& message) = 0;
  // Delivers a message to a window's procedure now (a foreign window gets the
  // event through the display) and returns the answer.
  virtual std::intptr_t SendMessage(WindowId window, WindowMessage& message) = 0;

  // Periodic kMsgTimer with this id, delivered by the event loop.
  virtual void SetTimer(WindowId window, int id, int periodMs) = 0;
  virtual void KillTimer(WindowId window, int id) = 0;

  // Painting: an update area per window, kept as its bounding rectangle.
  virtual void Invalidate(WindowId window, const WindowRect* rect) = 0;  // null: the whole window
  virtual void Validate(WindowId window, const WindowRect& rect) = 0;
  virtual bool GetUpdateRect(WindowId window, WindowRect& rect) const = 0;
  // Sends kMsgPaint now when the window has an update area.
  virtual void UpdateWindow(WindowId window) = 0;
  // Begins painting (the update area is validated), copies rect of source to
  // the same place in the window, ends painting.
  virtual void PaintPixels(WindowId window, const PixelCanvas& source, const WindowRect& rect) = 0;

  // Input.
  virtual void SetCapture(WindowId window) = 0;
  virtual void ReleaseCapture() = 0;
  virtual WindowId GetCapture() const = 0;
  // Moves the keyboard focus; the old window gets kMsgKillFocus, the new kMsgSetFocus.
  virtual void SetFocus(WindowId window) = 0;
  virtual WindowId GetFocus() const = 0;
  virtual bool IsAltDown() const = 0;
  // The pointer position in the window's client coordinates.
  virtual void GetCursorPosition(WindowId window, int& x, int& y) const = 0;

  // Shows a menu with its top-left at a screen point, owned by owner, until
  // the user chooses or dismisses. A choice is posted to owner as kMsgCommand
  // with the id in the low 16 bits. False when the menu could not be shown.
  virtual bool TrackPopupMenu(const NativeMenu& menu, int screenX, int screenY, WindowId owner,
                              TextPainter& painter) = 0;
  // Removes the first posted kMsgCommand for window from the queue.
  virtual bool TakePostedCommand(WindowId window, std::uint32_t& command) = 0;

  // A single-line edit box, child of parent, holding text; drawn with painter,
  // which must outlive it. Its procedure is EditBoxProcedure. 0 on failure.
  virtual WindowId CreateEditBox(WindowId parent, const EditBoxSpec& spec, const char* text,
                                 TextPainter& painter) = 0;
  virtual void SelectAllText(WindowId box) = 0;
  // At most maxBytes bytes of the box's text.
  virtual std::string GetEditText(WindowId box, int maxBytes) const = 0;

  // Opens a link in the desktop's browser; false when that cannot be done.
  virtual bool OpenUrl(const char* url) = 0;
  // Text on the clipboard; false when there is none.
  virtual bool GetClipboardText(std::string& text) = 0;
  // Dots per inch of the screen, horizontally and vertically.
  virtual void GetScreenDpi(double& horizontal, double& vertical) const = 0;
};

// The procedure edit boxes start with; it leaves everything to the box's own
// handling in DefaultProcedure. Kept so a replaced procedure can be restored.
std::intptr_t EditBoxProcedure(WindowSystem& system, WindowId box, WindowMessage& message);

// What an edit box does by itself with every message but kMsgPaint, alike on every backend: keys
// and characters edit its text, a change of text or focus repaints it, a click gives it the focus,
// and the wheel, of no use to it, goes on to its parent (0: none).
std::intptr_t EditBoxDefaultAction(WindowSystem& system, WindowId box, WindowId parent, EditBoxModel& edit,
                                   WindowMessage& message);
