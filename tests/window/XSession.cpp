/*
 * Supplies the X-side helpers for the window tests. VirtualDisplay starts an Xvfb process, learns
 * its display number through a pipe and stops it with SIGTERM. XUser sends synthetic pointer and
 * key events with XSendEvent, reads single pixels back with XGetImage, clicks a row of a named
 * menu window from a connection of its own, and makes top-level windows that belong to another
 * client. Each XUser carries a server-time counter: a press advances it by 1000 and every other
 * event by 10, so successive presses lie a second apart in X time.
 */
#include "tests/window/XSession.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/window/WindowMessage.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

// posix_spawnp below passes the test process's own environment on to Xvfb.
extern char** environ;

namespace {

// The header keeps Xlib types out, so connections travel as void* and are cast back here.
Display* D(void* display) { return static_cast<Display*>(display); }

// Maps the editor's held-button and modifier bits to X state masks; any other bits are dropped.
unsigned XState(unsigned held) {
  return (held & kKeyStateLeft ? Button1Mask : 0u) | (held & kKeyStateRight ? Button3Mask : 0u) |
         (held & kKeyStateShift ? ShiftMask : 0u) | (held & kKeyStateControl ? ControlMask : 0u);
}

// Builds a pointer event in the xbutton member for press, release and motion alike; for motion,
// `button` is passed as 0. Root coordinates come from XTranslateCoordinates, and the event mask
// matches the type so XSendEvent delivers the event to clients selecting that kind. XFlush sends
// the event at once instead of leaving it buffered.
void SendPointer(Display* d, Window w, int type, unsigned button, int x, int y, unsigned state, unsigned long time) {
  XEvent e{};
  e.xbutton.type = type;
  e.xbutton.display = d;
  e.xbutton.window = w;
  e.xbutton.root = DefaultRootWindow(d);
  e.xbutton.time = time;
  e.xbutton.x = x;
  e.xbutton.y = y;
  Window child = 0;
  XTranslateCoordinates(d, w, DefaultRootWindow(d), x, y, &e.xbutton.x_root, &e.xbutton.y_root, &child);
  e.xbutton.state = state;
  e.xbutton.button = button;
  e.xbutton.same_screen = True;
  const long mask = type == MotionNotify ? PointerMotionMask : type == ButtonPress ? ButtonPressMask : ButtonReleaseMask;
  XSendEvent(d, w, False, mask, &e);
  XFlush(d);
}

// Digits up to the first newline from fd, waiting at most timeoutMs in all; empty when none came.
std::string ReadLine(int fd, int timeoutMs) {
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd wait{fd, POLLIN, 0};
    // The remaining time is clamped to at least 1 ms so that poll never becomes a non-blocking
    // spin. A timeout or error just loops back to check the deadline. For example, receiving
    // "12\n" yields "12".
    if (poll(&wait, 1, static_cast<int>(std::max<long long>(left.count(), 1))) <= 0) continue;
    char c = 0;
    // End of file or a read error means Xvfb exited or closed the pipe without reporting a number.
    if (read(fd, &c, 1) != 1) return "";  // the server went away
    if (c == '\n') return line;
    if (c < '0' || c > '9') return "";
    line += c;
  }
  return "";
}

}  // namespace

// Scans each PATH entry for an executable named Xvfb. Empty entries are skipped, and an unset PATH
// gives false.
bool VirtualDisplay::Installed() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "";
  while (!dirs.empty()) {
    const std::size_t colon = dirs.find(':');
    const std::string dir = dirs.substr(0, colon);
    if (!dir.empty() && access((dir + "/Xvfb").c_str(), X_OK) == 0) return true;
    // The last entry has no colon after it, so once it is checked the remaining string becomes
    // empty and the loop ends.
    dirs = colon == std::string::npos ? "" : dirs.substr(colon + 1);
  }
  return false;
}

// The server picks a free display number itself and writes it to our pipe once it takes
// connections, so parallel tests never race for a number or poll for readiness. It does not reset
// when its last client leaves, so a connection never meets a server in the middle of a reset.
bool VirtualDisplay::Start() {
  int ready[2];
  // The write end is inherited by Xvfb, and its number is passed with -displayfd so Xvfb writes
  // the display number into it.
  if (pipe(ready) != 0) return false;
  std::vector<std::string> args{"Xvfb",  "-displayfd", std::to_string(ready[1]), "-nolisten", "tcp",
                                "-noreset", "-screen",  "0",                     "1280x1024x24"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Xvfb's stdout and stderr go to /dev/null, and the child closes its copy of the read end.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, ready[0]);
  pid_t child = -1;
  const int failed = posix_spawnp(&child, "Xvfb", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes its write end, so that if Xvfb dies without writing, ReadLine sees end of
  // file at once rather than waiting out the full timeout.
  close(ready[1]);
  if (failed) {
    close(ready[0]);
    return false;
  }
  // The pid is stored before waiting, so that Stop can end a server that started but never
  // reported a number.
  pid = child;
  const std::string number = ReadLine(ready[0], 20000);
  close(ready[0]);
  if (number.empty()) {
    Stop();
    return false;
  }
  // A display number such as 7 becomes the name ":7".
  name = ":" + number;
  return true;
}

// Sends SIGTERM, then reaps the process with waitpid. Resetting pid to -1 makes repeated calls,
// and the destructor's call, do nothing.
void VirtualDisplay::Stop() {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

void XUser::Press(WindowId window, int button, int x, int y, unsigned held) {
  SendPointer(D(display), window, ButtonPress, static_cast<unsigned>(button), x, y, XState(held), time += 1000);
}

void XUser::Release(WindowId window, int button, int x, int y) {
  // X reports a release with the released button still in the state mask. Buttons other than 1 and
  // 3 are all given Button2Mask.
  const unsigned state = button == 1 ? Button1Mask : button == 3 ? Button3Mask : Button2Mask;
  SendPointer(D(display), window, ButtonRelease, static_cast<unsigned>(button), x, y, state, time += 10);
}

void XUser::Move(WindowId window, int x, int y, unsigned held) {
  SendPointer(D(display), window, MotionNotify, 0, x, y, XState(held), time += 10);
}

// The key name is turned into a keysym and then into a keycode; a press and a release are sent
// with no modifier state. A name X does not know maps to keycode 0.
void XUser::Key(WindowId window, const char* keyName) {
  Display* d = D(display);
  for (int type : {KeyPress, KeyRelease}) {
    XEvent e{};
    e.xkey.type = type;
    e.xkey.display = d;
    e.xkey.window = window;
    e.xkey.root = DefaultRootWindow(d);
    e.xkey.time = time += 10;
    e.xkey.keycode = XKeysymToKeycode(d, XStringToKeysym(keyName));
    e.xkey.same_screen = True;
    XSendEvent(d, window, False, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
  }
  XFlush(d);
}

std::uint32_t XUser::PixelAt(WindowId window, int x, int y) {
  // A 1×1 image is read at the point. On failure 0xDEADBEEF is returned, which is wider than 24
  // bits and so never equals a masked pixel.
  XImage* image = XGetImage(D(display), window, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return 0xDEADBEEF;
  const auto pixel = static_cast<std::uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFFu;
  XDestroyImage(image);
  return pixel;
}

// Opens its own connection because it runs on another thread. Only direct children of the root are
// searched: the name must match and the window must be viewable, polling every 5 ms until the
// deadline.
bool XUser::ClickMenuEntry(const std::string& displayName, const char* windowName, int border, int entryCount,
                           int entry, int timeoutMs) {
  Display* d = XOpenDisplay(displayName.c_str());
  if (!d) return false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  Window menu = 0;
  while (!menu && std::chrono::steady_clock::now() < deadline) {
    Window rootReturn = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    XQueryTree(d, DefaultRootWindow(d), &rootReturn, &parent, &children, &count);
    for (unsigned i = 0; i < count && !menu; ++i) {
      char* name = nullptr;
      XWindowAttributes attributes;
      if (XFetchName(d, children[i], &name) && name && std::string(name) == windowName &&
          XGetWindowAttributes(d, children[i], &attributes) && attributes.map_state == IsViewable) {
        menu = children[i];
      }
      if (name) XFree(name);
    }
    if (children) XFree(children);
    if (!menu) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (menu) {
    XWindowAttributes a;
    XGetWindowAttributes(d, menu, &a);
    // The rows share the height inside the border. For example, with a height of 2 × 5 + 8 × 20
    // and border 5, entry 5 is clicked at y = 5 + 100 + 10 = 115.
    const int entryHeight = (a.height - 2 * border) / entryCount;
    const int x = a.width / 2;
    const int y = border + entryHeight * entry + entryHeight / 2;
    // The pointer is moved over the row first, then pressed and released there, with event time 0.
    SendPointer(d, menu, MotionNotify, 0, x, y, 0, 0);
    SendPointer(d, menu, ButtonPress, Button1, x, y, 0, 0);
    SendPointer(d, menu, ButtonRelease, Button1, x, y, Button1Mask, 0);
  }
  XCloseDisplay(d);
  return menu != 0;
}

WindowId XUser::CreateForeignWindow(void* otherDisplay, int width, int height) {
  Display* d = D(otherDisplay);
  const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, static_cast<unsigned>(width),
                                       static_cast<unsigned>(height), 0, 0, 0);
  XMapWindow(d, w);
  // XSync makes sure the window exists and is mapped on the server before another connection uses
  // it as a parent.
  XSync(d, False);
  return w;
}

void* XUser::Open(const std::string& displayName) { return XOpenDisplay(displayName.c_str()); }

void XUser::Close(void* display) {
  if (display) XCloseDisplay(D(display));
}
