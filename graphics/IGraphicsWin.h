#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "graphics/IGraphics.h"
#include "platform/resources/FindModuleResource.h"
#include "platform/window/NativeView.h"
#include "platform/window/WindowSystem.h"

class LiceTextPainter;

// States of the text-entry box.
enum EditState : int {
  kEditNone = 0,
  kEditActive = 1,  // the box has the keyboard focus
  kEditUpdate = 2,  // the editor repainted around the box
  kEditCancel = 3,
  kEditCommit = 4,
};

// The editor in a child window of the host's view: owns that window and its
// 30-per-second timer, turns window messages into the graphics core's mouse,
// key and paint calls, shows popup menus and the one-line text entry, and
// answers the desktop services with their Linux meaning or a refusal.
//
// The window lives in the window system of the parent it is opened in: the
// parent passed to OpenWindow is a NativeView (window system and window), as
// a host's view container hands it out; GetWindow returns the editor's own
// NativeView while open.
//
// Threads: everything here runs on the user-interface thread that runs the
// window system's event loop.
class IGraphicsWin : public IGraphics {
 public:
  static constexpr const char* kWindowClassName = "IPlugWndClass";
  static constexpr int kTimerId = 2;
  static constexpr int kEntryChildId = 99;
  static constexpr int kEntryTextBytes = 31;

  IGraphicsWin(IPlugBase* plugin, int width, int height, int fps = 0);
  ~IGraphicsWin() override;

  void SetModuleHandle(ModuleHandle handle) { moduleHandle = handle; }

  // IGraphics platform operations.
  bool PresentArea(const Rect& rect) override;
  void EndTextEntry() override { editState = kEditCancel; }
  void Resize(int newWidth, int newHeight) override;
  const char* GetDrawingApiName() override { return "LICE raster"; }
  int ShowMessageBox(const char* text, const char* caption, int type) override;
  PopupMenu* ShowPopupMenu(PopupMenu& menu, const Rect& rect) override;
  void ShowTextEntry(IControl* control, const TextStyle& style, const Rect& rect, const char* text,
                     IPlugParam* param) override;
  std::string GetHostPath() override;
  std::string GetPluginPath() override;
  std::string GetDesktopPath() override;
  std::string GetDocumentsPath() override;
  std::string GetAppDataPath(bool system) override;
  std::string GetUserAppDataPath() override { return GetAppDataPath(false); }
  bool OpenUrl(const char* url, const char* title, const char* confirmText, const char* failureText) override;
  NativeWindow OpenWindow(NativeWindow parent) override;
  void CloseWindow() override;
  NativeWindow GetWindow() override { return window ? &ownView : nullptr; }
  bool GetClipboardText(std::string& text) override;
  double GetScreenScale() override;
  LICE_IBitmap* LoadPlatformBitmap(int resourceId, const char* name) override;

  // Number of editor windows open in the process; the window class is
  // registered while it is above 0.
  static int WindowClassUsers();

  WindowSystem* System() const { return ownView.system; }
  WindowId EditorWindow() const { return window; }
  WindowId EditWindow() const { return editWindow; }
  int GetEditState() const { return editState; }
  IControl* EditControl() const { return editControl; }

 private:
  static std::intptr_t WindowProcedureOf(WindowSystem& system, WindowId window, WindowMessage& message);
  static std::intptr_t EntryProcedure(WindowSystem& system, WindowId box, WindowMessage& message);

  std::intptr_t HandleMessage(WindowMessage& message);
  std::intptr_t HandleEntryMessage(WindowMessage& message);
  MouseMods ModsOf(const WindowMessage& message) const;
  void TimerTick();
  void CommitEntry();
  void DestroyEntryBox();
  bool EntryCharacterAllowed(std::uint32_t character) const;

  ModuleHandle moduleHandle = nullptr;
  WindowId window = 0;
  WindowId editWindow = 0;
  WindowId tooltipWindow = 0;
  IControl* editControl = nullptr;
  IPlugParam* editParam = nullptr;
  WindowProcedure editDefaultProc = nullptr;
  int editState = kEditNone;
  bool tooltipVisible = false;
  int tooltipControl = -1;
  NativeView parentWindow;
  NativeView ownView;
  std::unique_ptr<LiceTextPainter> entryPainter;
  std::unique_ptr<LiceTextPainter> menuPainter;
};

// Key code of the editor for a virtual key, or -1 when it has none.
int KeyCodeOfVirtualKey(int virtualKey);

// The leading decimal number of a typed text; 0 when there is none or it is not finite.
double LeadingNumber(const char* text);

// Whether a bitmap name has the "png" extension (case ignored); a name
// without a dot is compared from its second character.
bool HasPngExtension(const char* name);
