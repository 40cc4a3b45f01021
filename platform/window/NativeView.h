#pragma once

#include "platform/window/WindowTypes.h"

class WindowSystem;

// What a host's view container hands out as its native view, and what an
// editor returns as its own window: a window together with the window system
// it lives in. The editor creates its child window through that system, so a
// module loaded by a host shares the host's display connection and event
// loop, as windows of one desktop share one message loop.
struct NativeView {
  WindowSystem* system = nullptr;
  WindowId window = 0;
};
