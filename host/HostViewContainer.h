#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "aax/interface/AAX_IACFViewContainer.h"
#include "host/HostUnknown.h"
#include "platform/window/NativeView.h"
#include "platform/window/WindowSystem.h"

class HeadlessWindowSystem;
class X11WindowSystem;

// The host's view an editor opens in. It owns a window system and one
// top-level window in it, and hands that pair out as the native view; it
// follows size requests by resizing its window, records them and the
// parameter mouse-downs, and takes those mouse-downs or not as its owner decides.
//
// Threads: the host's user-interface thread, the one that runs the window
// system's event loop (ProcessEvents/RunUntil on X11; AdvanceTime and the
// injection calls headless). Modifiers, the mouse-down choice and the
// records may be set and read from any thread.
//
// The editor holds a reference while its window is open, so the window system
// lives until the editor has closed its window in it.
class HostViewContainer final : public HostUnknown<AAX_IACFViewContainer> {
 public:
  struct MouseDown {
    std::string id;
    std::uint32_t modifiers;
  };

  // A container without a window: an editor given it opens nothing.
  HostViewContainer() = default;
  // Owns system and its top-level window.
  HostViewContainer(std::unique_ptr<WindowSystem> system, WindowId window);

  // A headless desktop with a top-level window of this size at screen (left, top).
  static HostRef<HostViewContainer> MakeHeadless(int width, int height, int left = 0, int top = 0);
  // A mapped top-level window on an X display (null: $DISPLAY); empty when
  // the display cannot be opened or the window not made.
  static HostRef<HostViewContainer> MakeX11(const char* displayName, const char* title, int width, int height);

  void* GetNativeView() override { return nativeView.window ? &nativeView : nullptr; }
  AAX_Result SetViewSize(const AAX_Point& size) override;
  AAX_Result GetModifiers(std::uint32_t* modifiers) override;
  // 0 (taken) when the host takes mouse-downs, otherwise a refusal.
  AAX_Result HandleParameterMouseDown(AAX_CParamID id, std::uint32_t modifiers) override;

  void SetModifiers(std::uint32_t modifiers) { currentModifiers.store(modifiers); }
  void TakeMouseDowns(bool take) { takesMouseDowns.store(take); }
  std::vector<AAX_Point> SizeRequests() const;
  std::vector<MouseDown> MouseDowns() const;

  WindowSystem* System() const { return system.get(); }
  // The backend, when it is that one; null otherwise.
  HeadlessWindowSystem* Headless() const;
  X11WindowSystem* X11() const;
  WindowId Window() const { return nativeView.window; }
  // The editor's window inside ours: the first child, or 0 while none is open.
  WindowId EditorWindow() const;

 protected:
  ~HostViewContainer() override;
  bool Answers(const acfIID& iid) const override { return iid == IID_IAAXViewContainerV1; }

 private:
  std::unique_ptr<WindowSystem> system;
  NativeView nativeView;
  std::atomic<std::uint32_t> currentModifiers{0};
  std::atomic<bool> takesMouseDowns{false};
  mutable std::mutex recordLock;
  std::vector<AAX_Point> sizeRequests;
  std::vector<MouseDown> mouseDowns;
};
