/*
 * Implements the view container's window handling and its records. Size requests and mouse-downs
 * are appended under recordLock, so any thread can take copies of them. Only a container that owns
 * both a window system and a window resizes anything. MakeHeadless builds such a pair on a
 * headless desktop.
 */
#include "host/HostViewContainer.h"

#include "platform/window/HeadlessWindowSystem.h"
#include "platform/window/WindowSystem.h"

HostViewContainer::HostViewContainer(std::unique_ptr<WindowSystem> system, WindowId window)
    : system(std::move(system)), nativeView{this->system.get(), this->system ? window : 0} {}

HostViewContainer::~HostViewContainer() {
  // The destructor body runs before the members are destroyed, so the window is destroyed while
  // its system still exists.
  if (system && nativeView.window) system->DestroyWindow(nativeView.window);
}

HostRef<HostViewContainer> HostViewContainer::MakeHeadless(int width, int height, int left, int top) {
  auto desktop = std::make_unique<HeadlessWindowSystem>();
  // Turns size and origin into a rectangle. For example, width 300 and height 200 at (10, 20) give
  // {10, 20, 310, 220}.
  const WindowId window = desktop->CreateTopLevelWindow(WindowRect{left, top, left + width, top + height});
  return MakeHostRef<HostViewContainer>(std::move(desktop), window);
}

AAX_Result HostViewContainer::SetViewSize(const AAX_Point& size) {
  {
    std::lock_guard guard(recordLock);
    // Every request is recorded, including one refused below or one made to a windowless
    // container.
    sizeRequests.push_back(size);
  }
  if (!system || !nativeView.window) return kAAX_Success;
  // Written as a positive test so that NaN is rejected too. Sizes are truncated, so 300.7 becomes
  // 300.
  if (!(size.horz >= 1.0f && size.vert >= 1.0f && size.horz <= 65535.0f && size.vert <= 65535.0f)) {
    return kACF_ErrUnexpected;  // not a size a window can have
  }
  system->ResizeWindow(nativeView.window, static_cast<int>(size.horz), static_cast<int>(size.vert));
  return kAAX_Success;
}

AAX_Result HostViewContainer::GetModifiers(std::uint32_t* modifiers) {
  if (!modifiers) return kAAX_ErrorNullObject;
  *modifiers = currentModifiers.load();
  return kAAX_Success;
}

AAX_Result HostViewContainer::HandleParameterMouseDown(AAX_CParamID id, std::uint32_t modifiers) {
  {
    std::lock_guard guard(recordLock);
    mouseDowns.push_back({id ? id : "", modifiers});
  }
  // The mouse-down is recorded whatever the answer. It is refused unless the owner has called
  // TakeMouseDowns(true).
  return takesMouseDowns.load() ? kAAX_Success : kAAX_ErrorUnimplemented;
}

std::vector<AAX_Point> HostViewContainer::SizeRequests() const {
  std::lock_guard guard(recordLock);
  return sizeRequests;
}

std::vector<HostViewContainer::MouseDown> HostViewContainer::MouseDowns() const {
  std::lock_guard guard(recordLock);
  return mouseDowns;
}

// The cast yields null for a windowless container or for another backend.
HeadlessWindowSystem* HostViewContainer::Headless() const { return dynamic_cast<HeadlessWindowSystem*>(system.get()); }
