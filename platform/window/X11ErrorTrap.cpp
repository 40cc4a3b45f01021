#include "platform/window/X11ErrorTrap.h"

#include <X11/Xlib.h>

namespace {

using Handler = int (*)(Display*, XErrorEvent*);

// Touched by the thread that holds the innermost trap; errors of other
// threads' connections only read them on their way to the earlier handler.
int lastError = 0;
Display* trappedDisplay = nullptr;
Handler earlierHandler = nullptr;

int RecordAnyError(Display*, XErrorEvent* error) {
  lastError = error->error_code;
  return 0;
}

int RecordTrappedError(Display* display, XErrorEvent* error) {
  if (display == trappedDisplay) {
    lastError = error->error_code;
    return 0;
  }
  // Not ours: what the process would have done without us.
  return earlierHandler ? earlierHandler(display, error) : 0;
}

}  // namespace

X11ErrorTrap::X11ErrorTrap(Display* trapped)
    : display(trapped),
      outerDisplay(trappedDisplay),
      outerHandler(reinterpret_cast<void*>(XSetErrorHandler(RecordTrappedError))) {
  // Nested inside another trap, the handler found is our own: keep the one it replaced.
  if (reinterpret_cast<Handler>(outerHandler) != RecordTrappedError) {
    earlierHandler = reinterpret_cast<Handler>(outerHandler);
  }
  trappedDisplay = trapped;
}

X11ErrorTrap::~X11ErrorTrap() {
  if (display) XSync(display, False);
  trappedDisplay = outerDisplay;
  XSetErrorHandler(reinterpret_cast<Handler>(outerHandler));
  if (reinterpret_cast<Handler>(outerHandler) != RecordTrappedError) earlierHandler = nullptr;
}

int X11ErrorTrap::LastError() { return lastError; }

void X11ErrorTrap::ResetLastError() { lastError = 0; }

void X11ErrorTrap::InstallForProcess() { XSetErrorHandler(RecordAnyError); }
