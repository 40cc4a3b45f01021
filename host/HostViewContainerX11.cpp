// The X11 parts of the view container, apart so Xlib's names stay out of the rest.
#include "host/HostViewContainer.h"

#include <X11/Xlib.h>

#include "platform/window/HeadlessWindowSystem.h"
#include "platform/window/X11WindowSystem.h"

HostRef<HostViewContainer> HostViewContainer::MakeX11(const char* displayName, const char* title, int width,
                                                      int height) {
  auto display = std::make_unique<X11WindowSystem>(displayName);
  // If the display cannot be opened, an empty reference is returned, and the window system is
  // freed along with its unique_ptr.
  if (!display->IsOpen()) return {};
  const WindowId window = display->CreateTopLevelWindow(title, width, height, nullptr, nullptr);
  // A failed window creation likewise gives an empty reference instead of a windowless container.
  if (!window) return {};
  return MakeHostRef<HostViewContainer>(std::move(display), window);
}

X11WindowSystem* HostViewContainer::X11() const { return dynamic_cast<X11WindowSystem*>(system.get()); }

WindowId HostViewContainer::EditorWindow() const {
  if (!nativeView.window) return 0;
  // A headless desktop answers from its own list of children, and the first child is taken as the
  // editor's window.
  if (HeadlessWindowSystem* desktop = Headless()) {
    const std::vector<WindowId> children = desktop->Children(nativeView.window);
    return children.empty() ? 0 : children.front();
  }
  X11WindowSystem* display = X11();
  if (!display) return 0;
  ::Window root = 0;
  ::Window parent = 0;
  ::Window* children = nullptr;
  unsigned count = 0;
  // Lists only the direct children of our window. If the query fails, 0 is returned.
  if (!XQueryTree(display->XDisplay(), nativeView.window, &root, &parent, &children, &count)) return 0;
  const WindowId first = count > 0 ? children[0] : 0;
  // The array comes from Xlib and is freed with XFree after the first id is copied. It may be
  // null, hence the check.
  if (children) XFree(children);
  return first;
}
