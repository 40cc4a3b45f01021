#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/IEditorView.h"
#include "graphics/BitmapStrip.h"
#include "graphics/ChannelBlend.h"
#include "graphics/Color.h"
#include "graphics/IViewContainerLink.h"
#include "graphics/KeyCode.h"
#include "graphics/LICE_IFont.h"
#include "graphics/LICE_MemBitmap.h"
#include "graphics/LICE_SysBitmap.h"
#include "graphics/MouseMods.h"
#include "graphics/PopupMenu.h"
#include "graphics/Rect.h"
#include "graphics/TextStyle.h"

class IControl;
class IPlugBase;
class IPlugParam;

// The window a platform layer gives the editor; null while closed.
using NativeWindow = void*;

// The platform-neutral core of the editor: owns the controls, draws the dirty
// ones into an off-screen bitmap, routes mouse and key events, keeps bound
// controls in step with their parameters and asks the user for values. The
// window host derives from it and implements the platform operations.
//
// Threads: the window host's (user-interface) thread runs drawing and all
// event handlers; UpdateParameterControls and MarkAllDirty may come from any
// thread under the plug-in lock. The control list changes only while the
// editor is built, before its window first opens.
class IGraphics : public IEditorView {
 public:
  IGraphics(IPlugBase* plugin, int width, int height, int fps = 0);
  ~IGraphics() override;
  IGraphics(const IGraphics&) = delete;
  IGraphics& operator=(const IGraphics&) = delete;

  // Platform operations, implemented by the window host.
  virtual bool PresentArea(const Rect& rect) = 0;
  virtual bool MeasureText(TextStyle& style, const char* text, Rect& rect) { return DrawText(style, text, rect, true); }
  virtual void EndTextEntry() = 0;
  virtual void Resize(int newWidth, int newHeight);
  virtual bool IsWindowOpen() { return GetWindow() != nullptr; }
  virtual const char* GetDrawingApiName() { return ""; }
  virtual int ShowMessageBox(const char* /*text*/, const char* /*caption*/, int /*type*/) { return 0; }
  // Returns the menu (or submenu) whose chosenIndex was set, or null when nothing was chosen.
  virtual PopupMenu* ShowPopupMenu(PopupMenu& menu, const Rect& rect) = 0;
  virtual void ShowTextEntry(IControl* control, const TextStyle& style, const Rect& rect, const char* text,
                             IPlugParam* param) = 0;
  virtual std::string GetHostPath() { return {}; }
  virtual std::string GetPluginPath() { return {}; }
  virtual std::string GetDesktopPath() { return {}; }
  virtual std::string GetDocumentsPath() { return {}; }
  virtual std::string GetAppDataPath(bool /*system*/) { return {}; }
  virtual std::string GetUserAppDataPath() { return {}; }
  virtual void PromptForFile(std::string& fileName, int /*action*/, std::string& /*directory*/,
                             const char* /*extensions*/) {
    fileName.clear();
  }
  virtual bool PromptForColor(Color& /*color*/, const char* /*prompt*/) { return false; }
  virtual bool OpenUrl(const char* /*url*/, const char* /*title*/, const char* /*confirmText*/,
                       const char* /*failureText*/) {
    return false;
  }
  virtual NativeWindow OpenWindow(NativeWindow parent) = 0;
  virtual void CloseWindow() = 0;
  virtual NativeWindow GetWindow() = 0;
  virtual bool GetClipboardText(std::string& /*text*/) { return false; }
  virtual void SetParentAlpha(int /*alpha*/) {}
  virtual double GetScreenScale() { return 1.0; }
  virtual void SetCursorShape(int /*code*/) {}
  virtual void HideCursor() {}
  virtual void RevealCursor() {}
  // A PNG resource of the module, decoded; null when it cannot be loaded.
  virtual LICE_IBitmap* LoadPlatformBitmap(int resourceId, const char* name) = 0;

  // IEditorView.
  void CreateDrawBitmaps() override;
  void UpdateParameterControls(int paramIndex, double value, bool normalized) override;
  void MarkAllDirty() override;

  // Building the editor (constructing thread).
  int AddControl(std::unique_ptr<IControl> control);
  void SetBackground(int resourceId, const char* name);
  BitmapStrip LoadBitmapStrip(int resourceId, const char* name, int frames = 1, bool framesHorizontal = false);

  // Drawing services for controls (user-interface thread, inside DrawArea).
  bool DrawBitmapFrame(const BitmapStrip& strip, const Rect& rect, int frame, const ChannelBlend* blend);
  bool DrawText(TextStyle& style, const char* text, Rect& rect, bool measure = false);
  LICE_IFont* GetCachedFont(TextStyle& style);

  // Asks the user for a parameter value: a menu of its choices, or a text entry.
  void PromptForParameter(IControl* control, IPlugParam* param, const Rect& rect);

  // Called by the window host on the user-interface thread.
  bool CollectDirty(Rect& rect);
  bool DrawArea(const Rect& rect);
  int FindControlAt(int x, int y, bool forMouseOver) const;
  void OnMouseDown(int x, int y, const MouseMods& mods);
  void OnMouseUp(int x, int y, const MouseMods& mods);
  void OnMouseDrag(int x, int y, const MouseMods& mods);
  bool OnMouseDoubleClick(int x, int y, const MouseMods& mods);
  void OnMouseWheel(int x, int y, const MouseMods& mods, int steps);
  bool OnMouseOver(int x, int y, const MouseMods& mods);
  void OnMouseOut();
  bool OnKeyDown(int x, int y, int key);
  void ClearMouseCapture();

  // Set by the editor bridge before the window opens; not owned.
  void SetViewContainer(IViewContainerLink* container) { viewContainer = container; }
  IViewContainerLink* ViewContainer() const { return viewContainer; }
  void SetKeyCatcher(std::unique_ptr<IControl> control);

  IPlugBase* Plugin() const { return plugin; }
  int Width() const { return width; }
  int Height() const { return height; }
  int FPS() const { return fps; }
  LICE_SysBitmap* DrawBitmap() const { return drawBitmap.get(); }
  LICE_MemBitmap* ScratchBitmap() const { return scratchBitmap.get(); }
  const Rect& DrawRect() const { return drawRect; }
  int NControls() const { return static_cast<int>(controls.size()); }
  IControl* GetControl(int index) const;
  int MouseCapture() const { return mouseCapture; }
  int MouseOverIndex() const { return mouseOver; }
  int MouseX() const { return mouseX; }
  int MouseY() const { return mouseY; }
  int IdleTicks() const { return idleTicks; }
  Color& PickedColor() { return pickedColor; }
  bool HandlesMouseOver() const { return handleMouseOver; }
  void HandleMouseOver(bool handle) { handleMouseOver = handle; }
  bool TooltipsEnabled() const { return enableTooltips; }
  void EnableTooltips(bool enable) { enableTooltips = enable; }

 protected:
  Color pickedColor{255, 0, 0, 0};
  bool cursorHidden = false;
  int hiddenCursorX = -1;
  int hiddenCursorY = -1;

 private:
  void RenumberControls();

  std::vector<std::unique_ptr<IControl>> controls;
  IPlugBase* plugin;
  Rect drawRect;
  std::unique_ptr<LICE_SysBitmap> drawBitmap;
  IViewContainerLink* viewContainer = nullptr;
  std::unique_ptr<LICE_MemBitmap> scratchBitmap;
  int width;
  int height;
  int fps;
  int idleTicks = 0;
  int mouseCapture = -1;
  int mouseOver = -1;
  int mouseX = 0;
  int mouseY = 0;
  bool handleMouseOver = false;
  bool enableTooltips = false;
  std::unique_ptr<IControl> keyCatcher;
};
