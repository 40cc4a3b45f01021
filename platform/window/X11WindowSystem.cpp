/*
 * Implements the window system over one Xlib connection and keeps a record for each window it
 * creates: procedure, user value, bounds, update rectangle and, for edit boxes, the edit model.
 * Operations look in these records first and query the server only for foreign windows, such as a
 * host's. ProcessEvents reads X events, Dispatch turns them into WindowMessages, and SendMessage
 * delivers them synchronously. After each drained queue, due timers fire and dirty windows get
 * kMsgPaint. State::Put copies 32-bit canvases to the server. While TrackPopupMenu runs, a
 * MenuTracker takes the pointer and key events, and its levels are mirrored as override-redirect
 * windows.
 */
#include "platform/window/X11WindowSystem.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "platform/window/DoubleClickDetector.h"
#include "platform/window/EditBoxModel.h"
#include "platform/window/MenuTracker.h"
#include "platform/window/TextPainter.h"
#include "platform/window/X11ErrorTrap.h"

// Xlib last: its macros (None, Bool, Status ...) must not meet the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

using Clock = std::chrono::steady_clock;

// Monotonic milliseconds, used only as differences for timer due times and deadlines.
std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

// Keysyms that the range checks in VirtualKeyOf and KeysymOf do not cover, each with its virtual
// key. Several keysyms may share one key, and KeysymOf takes the first match, so kVkReturn maps
// back to XK_Return and 0xBB to XK_equal.
const struct {
  KeySym keysym;
  int virtualKey;
} kKeyTable[] = {
    {XK_BackSpace, kVkBack}, {XK_Tab, kVkTab},         {XK_Return, kVkReturn},     {XK_KP_Enter, kVkReturn},
    {XK_Escape, kVkEscape},  {XK_space, kVkSpace},     {XK_Prior, 0x21},           {XK_Next, 0x22},
    {XK_End, kVkEnd},        {XK_Home, kVkHome},       {XK_Left, kVkLeft},         {XK_Up, kVkUp},
    {XK_Right, kVkRight},    {XK_Down, kVkDown},       {XK_Insert, 0x2D},          {XK_Delete, kVkDelete},
    {XK_Shift_L, kVkShift},  {XK_Shift_R, kVkShift},   {XK_Control_L, kVkControl}, {XK_Control_R, kVkControl},
    {XK_Alt_L, kVkMenu},     {XK_Alt_R, kVkMenu},      {XK_KP_Multiply, 0x6A},     {XK_KP_Add, 0x6B},
    {XK_KP_Separator, 0x6C}, {XK_KP_Subtract, 0x6D},   {XK_KP_Decimal, 0x6E},      {XK_KP_Divide, 0x6F},
    {XK_minus, 0xBD},        {XK_equal, 0xBB},         {XK_plus, 0xBB},            {XK_comma, 0xBC},
    {XK_period, 0xBE},
};

// Letters of either case give the upper-case code (XK_c gives 'C'). Digits, keypad digits and F1
// to F24 are offsets from their bases, so XK_KP_3 gives kVkNumpad0 + 3 = 0x63. Any other keysym
// comes from the table, or is 0 when unknown.
int VirtualKeyOf(KeySym keysym) {
  if (keysym >= XK_a && keysym <= XK_z) return static_cast<int>('A' + (keysym - XK_a));
  if (keysym >= XK_A && keysym <= XK_Z) return static_cast<int>('A' + (keysym - XK_A));
  if (keysym >= XK_0 && keysym <= XK_9) return static_cast<int>('0' + (keysym - XK_0));
  if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return static_cast<int>(kVkNumpad0 + (keysym - XK_KP_0));
  if (keysym >= XK_F1 && keysym <= XK_F24) return static_cast<int>(kVkF1 + (keysym - XK_F1));
  for (const auto& entry : kKeyTable) {
    if (entry.keysym == keysym) return entry.virtualKey;
  }
  return 0;
}

// The inverse of VirtualKeyOf, used to synthesise key events for foreign windows. Letters map to
// lower-case keysyms, and NoSymbol means the key cannot be sent.
KeySym KeysymOf(int virtualKey) {
  if (virtualKey >= 'A' && virtualKey <= 'Z') return XK_a + static_cast<KeySym>(virtualKey - 'A');
  if (virtualKey >= '0' && virtualKey <= '9') return XK_0 + static_cast<KeySym>(virtualKey - '0');
  if (virtualKey >= kVkNumpad0 && virtualKey <= kVkNumpad0 + 9) return XK_KP_0 + static_cast<KeySym>(virtualKey - kVkNumpad0);
  if (virtualKey >= kVkF1 && virtualKey < kVkF1 + 24) return XK_F1 + static_cast<KeySym>(virtualKey - kVkF1);
  for (const auto& entry : kKeyTable) {
    if (entry.virtualKey == virtualKey) return entry.keysym;
  }
  return NoSymbol;
}

// X numbers the middle button 2 and the right button 3, hence the crossed masks. Wheel buttons and
// other modifiers are dropped.
unsigned KeyStateOf(unsigned state) {
  unsigned keyState = 0;
  if (state & Button1Mask) keyState |= kKeyStateLeft;
  if (state & Button3Mask) keyState |= kKeyStateRight;
  if (state & Button2Mask) keyState |= kKeyStateMiddle;
  if (state & ShiftMask) keyState |= kKeyStateShift;
  if (state & ControlMask) keyState |= kKeyStateControl;
  return keyState;
}

// The flag of the button that changed. X reports the state from before the event, so Dispatch adds
// this flag on a press and strips it on a release.
unsigned ButtonFlag(unsigned button) {
  return button == Button1 ? kKeyStateLeft : button == Button3 ? kKeyStateRight : button == Button2 ? kKeyStateMiddle : 0u;
}

// StructureNotifyMask brings ConfigureNotify and DestroyNotify, which Dispatch uses to follow size
// changes and destruction by others.
constexpr long kChildEvents = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                              KeyReleaseMask | FocusChangeMask | StructureNotifyMask;
// Menu windows take only drawing, pointer and key-press events; they need no focus or structure
// notices.
constexpr long kMenuEvents = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask;

}  // namespace

// All backend state, kept behind the pointer x. Lookups go through Find, so an unknown id yields
// null instead of inserting an empty record the way operator[] would.
struct X11WindowSystem::State {
  // One window created here. update is the bounding rectangle still to be painted, and it is empty
  // when the window is clean. edit, painter and align are set only for edit boxes, whose pixels
  // buffer is rebuilt on each paint.
  struct Record {
    std::string className;
    WindowProcedure procedure = nullptr;
    unsigned classStyle = 0;
    void* userData = nullptr;
    WindowId parent = 0;
    WindowRect rect;
    WindowRect update;
    std::unique_ptr<EditBoxModel> edit;
    TextPainter* painter = nullptr;
    int align = 0;
    std::vector<std::uint32_t> pixels;
  };
  struct Class {
    WindowProcedure procedure;
    unsigned style;
  };
  // due is an absolute NowMs time; each tick moves it one period past the time of that tick.
  struct Timer {
    WindowId window;
    int id;
    int periodMs;
    std::int64_t due;
  };
  // One level of a tracked menu, shown as a window on the root. screenX and screenY turn its local
  // pointer positions into screen coordinates.
  struct MenuWindow {
    Window window = 0;
    const NativeMenu* menu = nullptr;
    int screenX = 0;
    int screenY = 0;
    std::vector<std::uint32_t> pixels;
  };

  Display* display = nullptr;
  int screen = 0;
  Window root = 0;
  Visual* visual = nullptr;
  int depth = 0;
  GC gc = nullptr;
  bool directPixels = false;  // the visual takes our 32-bit pixels as they are
  Atom wmDelete = 0;
  Atom wmProtocols = 0;
  Atom clipboard = 0;
  Atom utf8 = 0;
  // The property on selectionWindow that receives clipboard conversions.
  Atom selectionTarget = 0;
  Window selectionWindow = 0;
  std::map<std::string, Class> classes;
  std::map<WindowId, Record> records;
  std::vector<Timer> timers;
  // Menu choices waiting for TakePostedCommand, oldest first.
  std::vector<std::pair<WindowId, std::uint32_t>> posted;
  DoubleClickDetector doubleClicks;
  WindowId capture = 0;
  WindowId focus = 0;
  // Serial of the last XSetInputFocus request; Dispatch ignores FocusOut events at or before it,
  // because they come from our own moves.
  unsigned long focusRequestSerial = 0;
  bool altDown = false;
  // Set while a popup menu is tracked.
  MenuTracker* tracker = nullptr;
  TextPainter* menuPainter = nullptr;
  std::vector<MenuWindow> menuWindows;
  // Button releases on editor windows caught while a menu was tracked; they are re-dispatched
  // after the menu closes.
  std::vector<XEvent> deferred;

  Record* Find(WindowId w) {
    const auto it = records.find(w);
    return it == records.end() ? nullptr : &it->second;
  }
  const Record* Find(WindowId w) const {
    const auto it = records.find(w);
    return it == records.end() ? nullptr : &it->second;
  }

  // Clips rect to the canvas. With directPixels, the caller's memory is wrapped as an XImage
  // without copying; otherwise a temporary image is converted pixel by pixel.
  void Put(Window target, const PixelCanvas& source, const WindowRect& rect) {
    const int left = std::max(rect.left, 0);
    const int top = std::max(rect.top, 0);
    const int right = std::min(rect.right, source.width);
    const int bottom = std::min(rect.bottom, source.height);
    if (right <= left || bottom <= top) return;
    if (directPixels) {
      // The image spans the whole canvas, so the source offset selects rect. Each line is rowSpan
      // × 4 bytes because the pixels are 32-bit.
      XImage* image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0,
                                   reinterpret_cast<char*>(source.pixels), static_cast<unsigned>(source.width),
                                   static_cast<unsigned>(source.height), 32, source.rowSpan * 4);
      if (!image) return;
      XPutImage(display, target, gc, image, left, top, left, top, static_cast<unsigned>(right - left),
                static_cast<unsigned>(bottom - top));
      // XDestroyImage frees data, so the caller's pixels are detached first.
      image->data = nullptr;  // the pixels are the caller's
      XDestroyImage(image);
      return;
    }
    // Another pixel layout: convert through the visual's masks.
    const int w = right - left;
    const int h = bottom - top;
    // Only the clipped w × h area is converted, so the source offset is 0,0 and the destination
    // offset is rect's corner.
    XImage* image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                                 static_cast<unsigned>(w), static_cast<unsigned>(h), 32, 0);
    if (!image) return;
    // Allocated with malloc, because XDestroyImage releases data with free.
    image->data = static_cast<char*>(std::malloc(static_cast<std::size_t>(image->bytes_per_line) * h));
    // Rescales an 8-bit component to the width of a mask, rounding to nearest, and shifts it into
    // place. For the mask 0xF800 (5 bits at shift 11), 255 gives 31 << 11, and 128 gives
    // (128·31+127)/255 = 16.
    auto scale = [](std::uint32_t component, unsigned long mask) {
      if (!mask) return 0ul;
      int shift = 0;
      while (!((mask >> shift) & 1)) ++shift;
      const unsigned long max = mask >> shift;
      return ((component * max + 127) / 255) << shift;
    };
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const std::uint32_t p = source.At(left + x, top + y);
        XPutPixel(image, x, y,
                  scale((p >> 16) & 0xFF, visual->red_mask) | scale((p >> 8) & 0xFF, visual->green_mask) |
                      scale(p & 0xFF, visual->blue_mask));
      }
    }
    XPutImage(display, target, gc, image, 0, 0, left, top, static_cast<unsigned>(w), static_cast<unsigned>(h));
    XDestroyImage(image);
  }
};

// On a failed open, display stays null, IsOpen reports false, and the calls that check the display
// do nothing.
X11WindowSystem::X11WindowSystem(const char* displayName, X11ErrorHandling errors) : x(std::make_unique<State>()) {
  // Xlib's default handler ends the process on any protocol error (a parent
  // window gone, focus on an unmapped window); here they only fail the call.
  if (errors == X11ErrorHandling::kForProcess) X11ErrorTrap::InstallForProcess();
  x->display = XOpenDisplay(displayName);
  if (!x->display) return;
  Display* d = x->display;
  x->screen = DefaultScreen(d);
  x->root = RootWindow(d, x->screen);
  x->visual = DefaultVisual(d, x->screen);
  x->depth = DefaultDepth(d, x->screen);
  x->gc = XCreateGC(d, x->root, 0, nullptr);
  // A 1×1 probe shows the server's pixel layout. directPixels is set only for 32-bit little-endian
  // pixels whose red, green and blue sit in the same bytes as in PixelCanvas, so canvases can be
  // sent unconverted.
  XImage* probe = XCreateImage(d, x->visual, static_cast<unsigned>(x->depth), ZPixmap, 0, nullptr, 1, 1, 32, 0);
  if (probe) {
    x->directPixels = probe->bits_per_pixel == 32 && probe->byte_order == LSBFirst &&
                      x->visual->red_mask == 0xFF0000 && x->visual->green_mask == 0xFF00 &&
                      x->visual->blue_mask == 0xFF;
    XDestroyImage(probe);
  }
  // Top-level windows register wmDelete, so the window manager asks for a close with a
  // ClientMessage instead of destroying the window.
  x->wmDelete = XInternAtom(d, "WM_DELETE_WINDOW", False);
  x->wmProtocols = XInternAtom(d, "WM_PROTOCOLS", False);
  x->clipboard = XInternAtom(d, "CLIPBOARD", False);
  x->utf8 = XInternAtom(d, "UTF8_STRING", False);
  x->selectionTarget = XInternAtom(d, "SPOOLEX_SELECTION", False);
  // A 1×1 window that is never mapped and serves only as the target of clipboard conversions.
  x->selectionWindow = XCreateSimpleWindow(d, x->root, 0, 0, 1, 1, 0, 0, 0);
}

// Roots of the record tree are collected before anything is destroyed, because Forget erases from
// records and destroys descendants itself. A window whose parent is foreign counts as a root.
X11WindowSystem::~X11WindowSystem() {
  if (!x->display) return;
  std::vector<WindowId> tops;
  for (const auto& [id, record] : x->records) {
    if (!record.parent || !x->Find(record.parent)) tops.push_back(id);
  }
  for (WindowId w : tops) DestroyWindow(w);
  XDestroyWindow(x->display, x->selectionWindow);
  XFreeGC(x->display, x->gc);
  XCloseDisplay(x->display);
}

bool X11WindowSystem::IsOpen() const { return x->display != nullptr; }

_XDisplay* X11WindowSystem::XDisplay() const { return x->display; }

// Makes a mapped top-level window without a class. Its procedure and user value come straight from
// the caller, and it gets no kMsgCreate.
WindowId X11WindowSystem::CreateTopLevelWindow(const char* title, int width, int height, WindowProcedure procedure,
                                               void* userData) {
  if (!x->display || width <= 0 || height <= 0) return 0;
  Display* d = x->display;
  const Window w = XCreateSimpleWindow(d, x->root, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                       0, BlackPixel(d, x->screen), WhitePixel(d, x->screen));
  XSelectInput(d, w, kChildEvents);
  XStoreName(d, w, title ? title : "");
  XSetWMProtocols(d, w, &x->wmDelete, 1);
  State::Record& record = x->records[w];
  record.procedure = procedure;
  record.userData = userData;
  record.rect = WindowRect{0, 0, width, height};
  XMapWindow(d, w);
  // Children and focus need a viewable window: wait for the map.
  XEvent event;
  // XIfEvent blocks until this window's MapNotify arrives and removes only that event; everything
  // else stays queued for ProcessEvents.
  XIfEvent(
      d, &event, [](Display*, XEvent* e, XPointer arg) -> Bool {
        return e->type == MapNotify && e->xmap.window == *reinterpret_cast<Window*>(arg);
      },
      reinterpret_cast<XPointer>(const_cast<Window*>(&w)));
  return w;
}

// A duplicate name fails, and the first registration keeps its procedure.
bool X11WindowSystem::RegisterClass(const char* name, WindowProcedure procedure, unsigned style) {
  return x->classes.emplace(name, State::Class{procedure, style}).second;
}

// Windows already made keep the procedure and style copied into their records.
bool X11WindowSystem::UnregisterClass(const char* name) { return x->classes.erase(name) > 0; }

bool X11WindowSystem::IsClassRegistered(const char* name) const { return x->classes.count(name) > 0; }

// Own windows are answered from the records. A foreign id is probed on the server, and the XSync
// makes a BadWindow error arrive before LastError is read.
bool X11WindowSystem::IsWindow(WindowId window) const {
  if (!window || !x->display) return false;
  if (x->Find(window)) return true;
  XWindowAttributes attributes;
  X11ErrorTrap::ResetLastError();
  const bool found = XGetWindowAttributes(x->display, window, &attributes) != 0;
  XSync(x->display, False);
  return found && X11ErrorTrap::LastError() == 0;
}

WindowId X11WindowSystem::CreateChildWindow(const char* className, const char* title, WindowId parent,
                                            const WindowRect& rect, void* createParam) {
  const auto cls = x->classes.find(className);
  // The parent may be a foreign window, such as a host's, so it is checked with IsWindow rather
  // than the records.
  if (!x->display || cls == x->classes.end() || rect.IsEmpty() || !IsWindow(parent)) return 0;
  Display* d = x->display;
  XSetWindowAttributes attributes{};
  attributes.background_pixmap = None;  // no erase before our paint
  attributes.event_mask = kChildEvents;
  // NorthWestGravity keeps existing contents at the top-left on a resize instead of discarding
  // them.
  attributes.bit_gravity = NorthWestGravity;
  X11ErrorTrap::ResetLastError();
  const Window w = XCreateWindow(d, parent, rect.left, rect.top, static_cast<unsigned>(rect.Width()),
                                 static_cast<unsigned>(rect.Height()), 0, CopyFromParent, InputOutput, CopyFromParent,
                                 CWBackPixmap | CWEventMask | CWBitGravity, &attributes);
  // The round trip makes a failure against the parent, such as one destroyed meanwhile, show in
  // LastError now.
  XSync(d, False);
  if (!w || X11ErrorTrap::LastError()) return 0;
  XStoreName(d, w, title ? title : "");
  // The record exists before the map and before kMsgCreate, so the procedure can already use the
  // window's user data, invalidate it or create children in it.
  State::Record& record = x->records[w];
  record.className = className;
  record.procedure = cls->second.procedure;
  record.classStyle = cls->second.style;
  record.parent = parent;
  record.rect = rect;
  XMapWindow(d, w);
  WindowMessage create;
  create.type = kMsgCreate;
  create.createParam = createParam;
  // A creation answer of -1 destroys the window again, which sends it kMsgDestroy, and reports
  // failure.
  if (SendMessage(w, create) == -1) {
    DestroyWindow(w);
    return 0;
  }
  // The whole window is marked dirty, so its first kMsgPaint comes from the event loop.
  Invalidate(w, nullptr);
  return w;
}

void X11WindowSystem::DestroyWindow(WindowId window) { Forget(window, true); }

// Ends our record of a window and its children, children first, each told
// with kMsgDestroy. destroyOnServer is false when the server destroyed it
// already (a host destroying its own window takes ours with it).
void X11WindowSystem::Forget(WindowId window, bool destroyOnServer) {
  if (!x->Find(window)) return;
  // Children are collected first, because the recursive calls erase from records.
  std::vector<WindowId> children;
  for (const auto& [id, record] : x->records) {
    if (record.parent == window) children.push_back(id);
  }
  for (WindowId child : children) Forget(child, destroyOnServer);
  // A focused window loses focus before it goes, so its procedure sees kMsgKillFocus and then
  // kMsgDestroy; the server's focus is left alone.
  if (x->focus == window) {
    WindowMessage kill;
    kill.type = kMsgKillFocus;
    SendMessage(window, kill);
    x->focus = 0;
  }
  if (x->capture == window) x->capture = 0;
  WindowMessage destroy;
  destroy.type = kMsgDestroy;
  SendMessage(window, destroy);
  // The window's timers and posted commands are dropped, so nothing is delivered to a dead id
  // later.
  std::erase_if(x->timers, [window](const State::Timer& t) { return t.window == window; });
  std::erase_if(x->posted, [window](const auto& p) { return p.first == window; });
  x->records.erase(window);
  // A window that the server has already destroyed is not destroyed a second time.
  if (!destroyOnServer) return;
  XDestroyWindow(x->display, window);
  XFlush(x->display);
}

void X11WindowSystem::Sync() {
  if (x->display) XSync(x->display, False);
}

void X11WindowSystem::SetUserData(WindowId window, void* value) {
  if (State::Record* r = x->Find(window)) r->userData = value;
}

void* X11WindowSystem::GetUserData(WindowId window) const {
  const State::Record* r = x->Find(window);
  return r ? r->userData : nullptr;
}

// Own windows answer from the record, which is 0 for top-level ones. For foreign windows the
// server's tree is queried, and a parent equal to the root counts as none.
WindowId X11WindowSystem::GetParent(WindowId window) const {
  if (const State::Record* r = x->Find(window)) return r->parent;
  if (!IsWindow(window)) return 0;
  Window rootReturn = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(x->display, window, &rootReturn, &parent, &children, &count)) return 0;
  if (children) XFree(children);
  return parent == x->root ? 0 : parent;
}

// Mixes record and server answers, so a child of a host's window climbs on into the host's tree.
WindowId X11WindowSystem::GetTopLevel(WindowId window) const {
  if (!IsWindow(window)) return 0;
  for (WindowId parent = GetParent(window); parent; parent = GetParent(window)) window = parent;
  return window;
}

// The origin comes from translating 0,0 to the root, and the size from GetRectInParent.
WindowRect X11WindowSystem::GetScreenRect(WindowId window) const {
  if (!IsWindow(window)) return {};
  Window child = 0;
  int sx = 0;
  int sy = 0;
  XTranslateCoordinates(x->display, window, x->root, 0, 0, &sx, &sy, &child);
  const WindowRect r = GetRectInParent(window);
  return WindowRect{sx, sy, sx + r.Width(), sy + r.Height()};
}

// Own windows answer from the record, which ConfigureNotify and ResizeWindow keep current.
WindowRect X11WindowSystem::GetRectInParent(WindowId window) const {
  if (const State::Record* r = x->Find(window)) return r->rect;
  if (!IsWindow(window)) return {};
  XWindowAttributes a;
  XGetWindowAttributes(x->display, window, &a);
  return WindowRect{a.x, a.y, a.x + a.width, a.y + a.height};
}

// For own windows, the record is updated and kMsgSize is sent at once. The later ConfigureNotify
// then sees the same size and sends no second kMsgSize.
void X11WindowSystem::ResizeWindow(WindowId window, int width, int height) {
  if (!IsWindow(window) || width <= 0 || height <= 0) return;
  XResizeWindow(x->display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
  if (State::Record* r = x->Find(window)) {
    r->rect.right = r->rect.left + width;
    r->rect.bottom = r->rect.top + height;
    WindowMessage size;
    size.type = kMsgSize;
    size.x = width;
    size.y = height;
    SendMessage(window, size);
  }
}

// Gives nullptr, and changes nothing, for windows not recorded here.
WindowProcedure X11WindowSystem::SetWindowProcedure(WindowId window, WindowProcedure procedure) {
  State::Record* r = x->Find(window);
  return r ? std::exchange(r->procedure, procedure) : nullptr;
}

// Own windows get the message synchronously through their procedure, or through DefaultProcedure
// when they have none. For foreign windows only key messages have an effect, as a synthesised X
// key event; every other message answers 0.
std::intptr_t X11WindowSystem::SendMessage(WindowId window, WindowMessage& message) {
  if (State::Record* r = x->Find(window)) {
    return r->procedure ? r->procedure(*this, window, message) : DefaultProcedure(window, message);
  }
  // A window of another client: keys reach it through the display.
  if ((message.type == kMsgKeyDown || message.type == kMsgKeyUp) && IsWindow(window)) {
    // A virtual key without a keysym cannot be sent.
    const KeySym keysym = KeysymOf(message.virtualKey);
    if (keysym == NoSymbol) return 0;
    XEvent event{};
    event.xkey.type = message.type == kMsgKeyDown ? KeyPress : KeyRelease;
    event.xkey.display = x->display;
    event.xkey.window = window;
    event.xkey.root = x->root;
    event.xkey.time = CurrentTime;
    event.xkey.keycode = XKeysymToKeycode(x->display, keysym);
    // Only Shift and Control carry over into the synthesised event's state.
    event.xkey.state = (message.keyState & kKeyStateShift ? ShiftMask : 0u) |
                       (message.keyState & kKeyStateControl ? ControlMask : 0u);
    event.xkey.same_screen = True;
    XSendEvent(x->display, window, True,
               message.type == kMsgKeyDown ? KeyPressMask : KeyReleaseMask, &event);
    XFlush(x->display);
  }
  return 0;
}

// For plain windows, an unhandled kMsgPaint only clears the update area, so DeliverPendingPaints
// does not resend it on every pass. Edit boxes paint themselves and pass every other message to
// EditBoxDefaultAction.
std::intptr_t X11WindowSystem::DefaultProcedure(WindowId window, WindowMessage& message) {
  State::Record* r = x->Find(window);
  if (!r) return 0;
  if (!r->edit) {
    if (message.type == kMsgPaint) r->update = WindowRect{};
    return 0;
  }
  if (message.type != kMsgPaint) return EditBoxDefaultAction(*this, window, r->parent, *r->edit, message);
  PaintEditBox(window);
  return 0;
}

// Asks the parent for colours with kMsgCtlColorEdit; the defaults stay if the parent leaves them.
// It then renders the whole box through the edit model and painter, copies it to the server and
// clears the update area.
void X11WindowSystem::PaintEditBox(WindowId window) {
  EditColours colours;
  WindowMessage ask;
  ask.type = kMsgCtlColorEdit;
  ask.editBox = window;
  ask.colours = &colours;
  SendMessage(x->Find(window)->parent, ask);
  State::Record* box = x->Find(window);  // asking may have destroyed it
  if (!box) return;
  const int w = box->rect.Width();
  const int h = box->rect.Height();
  // The buffer is rebuilt at the current size, since the box may have been resized since its last
  // paint.
  box->pixels.assign(static_cast<std::size_t>(w * h), 0);
  const PixelCanvas canvas{box->pixels.data(), w, h, w};
  box->edit->Paint(canvas, *box->painter, box->align, colours, x->focus == window);
  x->Put(window, canvas, WindowRect{0, 0, w, h});
  box->update = WindowRect{};
}

// Setting an existing id replaces that timer. Periods under 1 ms are raised to 1, and the first
// tick comes one period from now.
void X11WindowSystem::SetTimer(WindowId window, int id, int periodMs) {
  KillTimer(window, id);
  x->timers.push_back(State::Timer{window, id, std::max(1, periodMs), NowMs() + std::max(1, periodMs)});
}

void X11WindowSystem::KillTimer(WindowId window, int id) {
  std::erase_if(x->timers, [&](const State::Timer& t) { return t.window == window && t.id == id; });
}

// Clips the area to the client size and merges it into the single bounding rectangle. Dirtying
// (0,0,10,10) and then (50,50,60,60) leaves (0,0,60,60) to repaint.
void X11WindowSystem::Invalidate(WindowId window, const WindowRect* rect) {
  State::Record* r = x->Find(window);
  if (!r) return;
  const WindowRect whole{0, 0, r->rect.Width(), r->rect.Height()};
  WindowRect area = rect ? *rect : whole;
  area = WindowRect{std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, whole.right),
                    std::min(area.bottom, whole.bottom)};
  if (!area.IsEmpty()) r->update = BoundingRect(r->update, area);
}

// The update area stays one rectangle, so a cut shrinks it only when it spans the full width or
// height and overlaps one edge. Cutting (0,0,100,20) from (0,0,100,50) leaves (0,20,100,50); a cut
// in the middle leaves the area unchanged.
void X11WindowSystem::Validate(WindowId window, const WindowRect& cut) {
  State::Record* r = x->Find(window);
  if (!r || r->update.IsEmpty()) return;
  WindowRect& area = r->update;
  const bool coversWidth = cut.left <= area.left && cut.right >= area.right;
  const bool coversHeight = cut.top <= area.top && cut.bottom >= area.bottom;
  if (coversWidth && coversHeight) {
    area = WindowRect{};
  } else if (coversWidth && cut.top <= area.top && cut.bottom > area.top) {
    area.top = cut.bottom;
  } else if (coversWidth && cut.bottom >= area.bottom && cut.top < area.bottom) {
    area.bottom = cut.top;
  } else if (coversHeight && cut.left <= area.left && cut.right > area.left) {
    area.left = cut.right;
  } else if (coversHeight && cut.right >= area.right && cut.left < area.right) {
    area.right = cut.left;
  }
}

bool X11WindowSystem::GetUpdateRect(WindowId window, WindowRect& rect) const {
  const State::Record* r = x->Find(window);
  rect = r ? r->update : WindowRect{};
  return !rect.IsEmpty();
}

// Sends kMsgPaint only while something is dirty. The procedure must paint or validate, or
// DeliverPendingPaints will send it again on the next pass.
void X11WindowSystem::UpdateWindow(WindowId window) {
  const State::Record* r = x->Find(window);
  if (!r || r->update.IsEmpty()) return;
  WindowMessage paint;
  paint.type = kMsgPaint;
  SendMessage(window, paint);
}

// The whole update area is cleared, even when rect covers only part of it. The flush shows the
// pixels without waiting for the loop.
void X11WindowSystem::PaintPixels(WindowId window, const PixelCanvas& source, const WindowRect& rect) {
  State::Record* r = x->Find(window);
  if (!r) return;
  r->update = WindowRect{};
  x->Put(window, source, rect);
  XFlush(x->display);
}

// Capture is only recorded: no pointer grab is made, and Dispatch sends pointer events to the
// window X reports.
void X11WindowSystem::SetCapture(WindowId window) { x->capture = window; }

void X11WindowSystem::ReleaseCapture() { x->capture = 0; }

WindowId X11WindowSystem::GetCapture() const { return x->capture; }

// Focus moves only to an own window or to 0. The new focus is stored before any messages go out,
// so kMsgKillFocus handlers already see it; kMsgSetFocus is skipped if a handler moved the focus
// elsewhere meanwhile.
void X11WindowSystem::SetFocus(WindowId window) {
  if (window == x->focus || (window && !x->Find(window))) return;
  const WindowId old = std::exchange(x->focus, window);
  if (window) {
    // The serial of the focus request is noted, so Dispatch ignores the FocusOut events this move
    // causes.
    x->focusRequestSerial = NextRequest(x->display);
    // With RevertToParent, focus passes to the parent if this window stops being viewable.
    XSetInputFocus(x->display, window, RevertToParent, CurrentTime);
    XFlush(x->display);
  }
  if (old) {
    WindowMessage kill;
    kill.type = kMsgKillFocus;
    SendMessage(old, kill);
  }
  if (window && x->focus == window) {
    WindowMessage set;
    set.type = kMsgSetFocus;
    SendMessage(window, set);
  }
}

WindowId X11WindowSystem::GetFocus() const { return x->focus; }

bool X11WindowSystem::IsAltDown() const { return x->altDown; }

// The position is 0,0 when the window does not exist.
void X11WindowSystem::GetCursorPosition(WindowId window, int& cx, int& cy) const {
  cx = 0;
  cy = 0;
  if (!IsWindow(window)) return;
  Window rootReturn = 0;
  Window child = 0;
  int rootX = 0;
  int rootY = 0;
  unsigned mask = 0;
  XQueryPointer(x->display, window, &rootReturn, &child, &rootX, &rootY, &cx, &cy, &mask);
}

// Commands come out in posting order, separately for each window.
bool X11WindowSystem::TakePostedCommand(WindowId window, std::uint32_t& command) {
  const auto it = std::find_if(x->posted.begin(), x->posted.end(), [window](const auto& p) { return p.first == window; });
  if (it == x->posted.end()) return false;
  command = it->second;
  x->posted.erase(it);
  return true;
}

// An edit box is made only under an own parent, and it gets no kMsgCreate. Its record carries an
// EditBoxModel with the text and the character limit.
WindowId X11WindowSystem::CreateEditBox(WindowId parent, const EditBoxSpec& spec, const char* text,
                                        TextPainter& painter) {
  if (!x->Find(parent) || spec.rect.IsEmpty()) return 0;
  Display* d = x->display;
  XSetWindowAttributes attributes{};
  attributes.background_pixmap = None;
  attributes.event_mask = kChildEvents;
  const Window w = XCreateWindow(d, parent, spec.rect.left, spec.rect.top, static_cast<unsigned>(spec.rect.Width()),
                                 static_cast<unsigned>(spec.rect.Height()), 0, CopyFromParent, InputOutput,
                                 CopyFromParent, CWBackPixmap | CWEventMask, &attributes);
  if (!w) return 0;
  XStoreName(d, w, "EDIT");
  State::Record& record = x->records[w];
  record.className = "EDIT";
  record.procedure = EditBoxProcedure;
  record.parent = parent;
  record.rect = spec.rect;
  record.edit = std::make_unique<EditBoxModel>(text, spec.characterLimit);
  record.painter = &painter;
  record.align = spec.align;
  XMapWindow(d, w);
  // The round trip ensures the box exists on the server before its id is returned.
  XSync(d, False);
  Invalidate(w, nullptr);
  return w;
}

void X11WindowSystem::SelectAllText(WindowId box) {
  State::Record* r = x->Find(box);
  if (!r || !r->edit) return;
  r->edit->SelectAll();
  Invalidate(box, nullptr);
}

// Truncates without splitting a UTF-8 sequence: the cut moves back while the byte at it is a
// continuation byte. For "aé" (61 C3 A9) with maxBytes 2, text[2] is A9, so the cut moves to 1 and
// "a" remains. A negative limit gives empty text.
std::string X11WindowSystem::GetEditText(WindowId box, int maxBytes) const {
  const State::Record* r = x->Find(box);
  if (!r || !r->edit) return {};
  std::string text = r->edit->Text();
  if (static_cast<int>(text.size()) > maxBytes) {
    std::size_t cut = static_cast<std::size_t>(std::max(0, maxBytes));
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
  }
  return text;
}

// Uses 96 on an axis whose physical size the server does not report. Otherwise the value is pixels
// per millimetre × 25.4, so 1920 px over 508 mm gives 96.
void X11WindowSystem::GetScreenDpi(double& horizontal, double& vertical) const {
  horizontal = vertical = 96.0;
  if (!x->display) return;
  const int mmWide = DisplayWidthMM(x->display, x->screen);
  const int mmHigh = DisplayHeightMM(x->display, x->screen);
  if (mmWide > 0) horizontal = DisplayWidth(x->display, x->screen) * 25.4 / mmWide;
  if (mmHigh > 0) vertical = DisplayHeight(x->display, x->screen) * 25.4 / mmHigh;
}

bool X11WindowSystem::OpenUrl(const char* url) {
  if (!url || !*url) return false;
  // Only with xdg-open on the path; the browser runs detached from us.
  const char* path = std::getenv("PATH");
  bool found = false;
  // Each PATH entry is checked for an executable xdg-open, and empty entries are skipped.
  for (std::string dirs = path ? path : ""; !dirs.empty() && !found;) {
    const std::size_t colon = dirs.find(':');
    const std::string dir = dirs.substr(0, colon);
    dirs = colon == std::string::npos ? std::string() : dirs.substr(colon + 1);
    found = !dir.empty() && access((dir + "/xdg-open").c_str(), X_OK) == 0;
  }
  if (!found) return false;
  // The intermediate child exits at once, so the waitpid below returns quickly. The grandchild
  // running xdg-open is then no longer this process's child, and this process never has to reap
  // it.
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    if (fork() == 0) {
      execlp("xdg-open", "xdg-open", url, static_cast<char*>(nullptr));
      _exit(127);
    }
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // True means only that the intermediate child exited with 0; whether xdg-open itself succeeded
  // is not observed.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Asks the CLIPBOARD owner to convert its text to UTF8_STRING into a property on the hidden
// window, waits for SelectionNotify, then reads the property and deletes it.
bool X11WindowSystem::GetClipboardText(std::string& text) {
  text.clear();
  if (!x->display) return false;
  Display* d = x->display;
  if (XGetSelectionOwner(d, x->clipboard) == None) return false;
  // The old property is removed first, so a leftover value cannot be taken for the answer.
  XDeleteProperty(d, x->selectionWindow, x->selectionTarget);
  XConvertSelection(d, x->clipboard, x->utf8, x->selectionTarget, x->selectionWindow, CurrentTime);
  XFlush(d);
  // The owner answers through the server; wait a little, not forever.
  const std::int64_t deadline = NowMs() + 500;
  XEvent event;
  for (;;) {
    // Only the SelectionNotify is pulled from the queue, and other events stay for the loop. poll
    // sleeps until the connection is readable or the deadline passes.
    if (XCheckTypedWindowEvent(d, x->selectionWindow, SelectionNotify, &event)) break;
    const std::int64_t left = deadline - NowMs();
    if (left <= 0) return false;
    pollfd fd{ConnectionNumber(d), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(left));
  }
  // A property of None means the owner could not convert the selection.
  if (event.xselection.property == None) return false;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  // The length is counted in 32-bit units, so at most 4 MiB is read, and the True argument deletes
  // the property; anything beyond that is not read.
  if (XGetWindowProperty(d, x->selectionWindow, x->selectionTarget, 0, 1 << 20, True, AnyPropertyType, &type,
                         &format, &count, &after, &data) != Success) {
    return false;
  }
  // Only 8-bit data of type UTF8_STRING or STRING is accepted.
  const bool usable = data && format == 8 && (type == x->utf8 || type == XA_STRING);
  if (usable) text.assign(reinterpret_cast<char*>(data), count);
  if (data) XFree(data);
  return usable;
}

// Each pass drains the queue, fires due timers, sends pending paints and flushes. It then sleeps
// on the connection until the next timer or the deadline. A timeout of 0 makes exactly one pass.
void X11WindowSystem::ProcessEvents(int timeoutMs) {
  if (!x->display) return;
  Display* d = x->display;
  const std::int64_t deadline = NowMs() + std::max(0, timeoutMs);
  for (;;) {
    while (XPending(d) > 0) {
      XEvent event;
      XNextEvent(d, &event);
      Dispatch(event);
    }
    FireDueTimers();
    // Paints go out once the queue is empty, as on any desktop.
    DeliverPendingPaints();
    XFlush(d);
    const std::int64_t now = NowMs();
    if (now >= deadline) break;
    std::int64_t wake = deadline;
    for (const State::Timer& t : x->timers) wake = std::min(wake, t.due);
    // Sleeps only when nothing is queued and no timer is already due.
    if (XPending(d) == 0 && wake > now) {
      pollfd fd{ConnectionNumber(d), POLLIN, 0};
      poll(&fd, 1, static_cast<int>(wake - now));
    }
  }
}

// Checks done between 5 ms slices of the loop, then asks it once more, so a condition met at the
// deadline still counts.
bool X11WindowSystem::RunUntil(const std::function<bool()>& done, int timeoutMs) {
  const std::int64_t deadline = NowMs() + timeoutMs;
  while (!done() && NowMs() < deadline) ProcessEvents(5);
  return done();
}

// Due timers are collected first, because handlers may add, kill or reset timers. A 100 ms timer
// due at 1000 that is handled at 1250 fires once and next falls due at 1350.
void X11WindowSystem::FireDueTimers() {
  const std::int64_t now = NowMs();
  std::vector<std::pair<WindowId, int>> due;
  for (const State::Timer& t : x->timers) {
    if (t.due <= now) due.emplace_back(t.window, t.id);
  }
  for (const auto& [window, id] : due) {
    // A handler may have killed or reset it meanwhile.
    auto it = std::find_if(x->timers.begin(), x->timers.end(),
                           [&](const State::Timer& t) { return t.window == window && t.id == id; });
    // A due time later than now means a handler reset the timer during this pass, so it waits for
    // its new time.
    if (it == x->timers.end() || it->due > now) continue;
    // Missed ticks are not made up.
    it->due = now + it->periodMs;
    WindowMessage tick;
    tick.type = kMsgTimer;
    tick.timerId = id;
    SendMessage(window, tick);
  }
}

// Ids are collected first, since paint handlers may create or destroy windows.
void X11WindowSystem::DeliverPendingPaints() {
  std::vector<WindowId> pending;
  for (const auto& [id, record] : x->records) {
    if (!record.update.IsEmpty()) pending.push_back(id);
  }
  for (WindowId id : pending) UpdateWindow(id);
}

// Events for windows not recorded here are dropped. While a menu is tracked, the events
// HandleMenuEvent takes never reach the editor's windows.
void X11WindowSystem::Dispatch(XEvent& event) {
  if (x->tracker && HandleMenuEvent(event)) return;
  const Window w = event.xany.window;
  State::Record* r = x->Find(w);
  if (!r) return;
  WindowMessage message;
  switch (event.type) {
    // Exposure only marks the area. The paint comes later from DeliverPendingPaints, so several
    // Expose events merge into one kMsgPaint.
    case Expose: {
      const WindowRect area{event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                            event.xexpose.y + event.xexpose.height};
      Invalidate(w, &area);
      return;
    }
    case ConfigureNotify: {
      const WindowRect now{event.xconfigure.x, event.xconfigure.y, event.xconfigure.x + event.xconfigure.width,
                           event.xconfigure.y + event.xconfigure.height};
      const bool resized = now.Width() != r->rect.Width() || now.Height() != r->rect.Height();
      // A child's rectangle stays in its parent's coordinates, while a top-level record keeps its
      // origin at 0,0.
      r->rect = r->parent ? now : WindowRect{0, 0, now.Width(), now.Height()};
      if (resized) {
        message.type = kMsgSize;
        message.x = now.Width();
        message.y = now.Height();
        SendMessage(w, message);
      }
      return;
    }
    case ButtonPress: {
      x->altDown = (event.xbutton.state & Mod1Mask) != 0;
      const unsigned button = event.xbutton.button;
      message.keyState = KeyStateOf(event.xbutton.state) | ButtonFlag(button);
      // Buttons 4 and 5 are the wheel, one notch per event: Button4 gives +120 and Button5 gives
      // −120. The position is in screen coordinates, as WindowMessage documents.
      if (button == Button4 || button == Button5) {
        message.type = kMsgMouseWheel;
        message.wheelDelta = button == Button4 ? 120 : -120;
        message.x = event.xbutton.x_root;
        message.y = event.xbutton.y_root;
        SendMessage(w, message);
        return;
      }
      // Any other extra button is ignored.
      if (button > Button3) return;
      message.x = event.xbutton.x;
      message.y = event.xbutton.y;
      message.type = button == Button1 ? kMsgLButtonDown : button == Button3 ? kMsgRButtonDown : kMsgMButtonDown;
      // The detector sees every left press, so clicks are timed even in classes without double
      // clicks. Only windows with kClassDoubleClicks get kMsgLButtonDblClk; others get a second
      // kMsgLButtonDown.
      if (button == Button1 && x->doubleClicks.Press(w, message.x, message.y, static_cast<std::int64_t>(event.xbutton.time)) &&
          (r->classStyle & kClassDoubleClicks)) {
        message.type = kMsgLButtonDblClk;
      }
      SendMessage(w, message);
      return;
    }
    case ButtonRelease: {
      const unsigned button = event.xbutton.button;
      if (button > Button3) return;
      x->altDown = (event.xbutton.state & Mod1Mask) != 0;
      // The release state still shows the released button as down, so its flag is removed.
      message.keyState = KeyStateOf(event.xbutton.state) & ~ButtonFlag(button);
      message.x = event.xbutton.x;
      message.y = event.xbutton.y;
      message.type = button == Button1 ? kMsgLButtonUp : button == Button3 ? kMsgRButtonUp : kMsgMButtonUp;
      SendMessage(w, message);
      return;
    }
    case MotionNotify: {
      // Only the latest position of a burst matters.
      while (XCheckTypedWindowEvent(x->display, w, MotionNotify, &event)) {
      }
      // event now holds the newest motion for this window, and its state and position are the ones
      // reported.
      x->altDown = (event.xmotion.state & Mod1Mask) != 0;
      message.type = kMsgMouseMove;
      message.x = event.xmotion.x;
      message.y = event.xmotion.y;
      message.keyState = KeyStateOf(event.xmotion.state);
      SendMessage(w, message);
      return;
    }
    case KeyPress:
    case KeyRelease: {
      x->altDown = (event.xkey.state & Mod1Mask) != 0;
      message.type = event.type == KeyPress ? kMsgKeyDown : kMsgKeyUp;
      // Index 0 gives the unshifted keysym, so Shift+1 still reports '1' as the key.
      message.virtualKey = VirtualKeyOf(XLookupKeysym(&event.xkey, 0));
      message.keyState = KeyStateOf(event.xkey.state);
      SendMessage(w, message);
      if (event.type != KeyPress) return;
      char typed[16];
      KeySym keysym = NoSymbol;
      // Characters come from XLookupString without an input method, one kMsgChar per byte. The
      // loop stops if a handler destroyed the window.
      const int count = XLookupString(&event.xkey, typed, sizeof typed, &keysym, nullptr);
      for (int i = 0; i < count && x->Find(w); ++i) {
        WindowMessage character;
        character.type = kMsgChar;
        character.character = static_cast<unsigned char>(typed[i]);  // Latin-1
        character.keyState = message.keyState;
        SendMessage(w, character);
      }
      return;
    }
    case FocusOut:
      // Our own focus moves and grabs are known already; only a move away to
      // another client ends the focus here.
      if (w != x->focus || event.xfocus.mode != NotifyNormal || event.xfocus.detail == NotifyInferior ||
          event.xfocus.detail == NotifyPointer || event.xfocus.serial <= x->focusRequestSerial) {
        return;
      }
      // Focus is cleared before the message, so GetFocus already reads 0 when kMsgKillFocus
      // arrives.
      x->focus = 0;
      message.type = kMsgKillFocus;
      SendMessage(w, message);
      return;
    case DestroyNotify:
      // Its own notice, not a child's: destroyed by someone else, since ours
      // are forgotten before they go. Nothing may be drawn into it any more.
      if (event.xdestroywindow.window == event.xdestroywindow.event) Forget(w, false);
      return;
    // A close request from the window manager becomes kMsgClose. The window is not destroyed here;
    // that is left to its procedure.
    case ClientMessage:
      if (event.xclient.message_type == x->wmProtocols &&
          static_cast<Atom>(event.xclient.data.l[0]) == x->wmDelete) {
        message.type = kMsgClose;
        SendMessage(w, message);
      }
      return;
    default:
      return;
  }
}

// True means the tracker consumed the event. Pointer positions are handed over in screen
// coordinates. Exposes of menu windows are swallowed because SyncMenuWindows repaints them after
// each pass, and unrelated events fall through to Dispatch.
bool X11WindowSystem::HandleMenuEvent(XEvent& event) {
  MenuTracker& tracker = *x->tracker;
  const Window w = event.xany.window;
  const auto menuWindow = std::find_if(x->menuWindows.begin(), x->menuWindows.end(),
                                       [w](const State::MenuWindow& m) { return m.window == w; });
  const bool onMenu = menuWindow != x->menuWindows.end();
  // Menu windows convert with their stored origin and own windows through GetScreenRect; anything
  // else uses the root coordinates the event carries.
  auto screenPoint = [&](int px, int py, int rootX, int rootY) {
    if (onMenu) return std::pair{menuWindow->screenX + px, menuWindow->screenY + py};
    if (x->Find(w)) {
      const WindowRect r = GetScreenRect(w);
      return std::pair{r.left + px, r.top + py};
    }
    return std::pair{rootX, rootY};
  };
  switch (event.type) {
    case Expose:
      return onMenu;
    case ButtonPress: {
      // Wheel and extra buttons are swallowed, so they never reach the windows under an open menu.
      if (event.xbutton.button > Button3) return true;
      const auto [sx, sy] = screenPoint(event.xbutton.x, event.xbutton.y, event.xbutton.x_root, event.xbutton.y_root);
      tracker.ButtonPressed(sx, sy);
      return true;
    }
    case ButtonRelease: {
      if (event.xbutton.button > Button3) return true;
      const auto [sx, sy] = screenPoint(event.xbutton.x, event.xbutton.y, event.xbutton.x_root, event.xbutton.y_root);
      tracker.ButtonReleased(sx, sy);
      // The press that opened the menu still has to end where it began.
      if (!onMenu && x->Find(w)) x->deferred.push_back(event);
      return true;
    }
    case MotionNotify: {
      const auto [sx, sy] = screenPoint(event.xmotion.x, event.xmotion.y, event.xmotion.x_root, event.xmotion.y_root);
      tracker.PointerMoved(sx, sy);
      return true;
    }
    case KeyPress:
      tracker.KeyPressed(VirtualKeyOf(XLookupKeysym(&event.xkey, 0)));
      return true;
    // Releases are swallowed, so the editor never sees a key-up for a press the menu took.
    case KeyRelease:
      return true;
    default:
      return false;
  }
}

// Starting at the first window whose menu differs from its level, that window and every deeper one
// are destroyed. Missing levels get new windows, and every level is repainted. With three windows
// where the tracker now has two levels, only the third goes; if the second level shows another
// submenu, the second and third go, and one new window is made.
void X11WindowSystem::SyncMenuWindows() {
  Display* d = x->display;
  MenuTracker& tracker = *x->tracker;
  auto& windows = x->menuWindows;
  for (std::size_t i = 0; i < windows.size(); ++i) {
    const bool stale = static_cast<int>(i) >= tracker.LevelCount() || windows[i].menu != tracker.LevelAt(static_cast<int>(i)).menu;
    if (stale) {
      for (std::size_t j = i; j < windows.size(); ++j) XDestroyWindow(d, windows[j].window);
      windows.resize(i);
      break;
    }
  }
  while (static_cast<int>(windows.size()) < tracker.LevelCount()) {
    const MenuTracker::Level& level = tracker.LevelAt(static_cast<int>(windows.size()));
    XSetWindowAttributes attributes{};
    // override_redirect keeps the window manager from framing or moving the menu windows.
    attributes.override_redirect = True;
    attributes.background_pixmap = None;
    attributes.event_mask = kMenuEvents;
    State::MenuWindow menuWindow;
    menuWindow.window = XCreateWindow(d, x->root, level.screenX, level.screenY,
                                      static_cast<unsigned>(level.view.Width()), static_cast<unsigned>(level.view.Height()),
                                      0, CopyFromParent, InputOutput, CopyFromParent,
                                      CWOverrideRedirect | CWBackPixmap | CWEventMask, &attributes);
    XStoreName(d, menuWindow.window, "spoolex-menu");
    XMapRaised(d, menuWindow.window);
    menuWindow.menu = level.menu;
    menuWindow.screenX = level.screenX;
    menuWindow.screenY = level.screenY;
    windows.push_back(std::move(menuWindow));
  }
  for (std::size_t i = 0; i < windows.size(); ++i) {
    const MenuTracker::Level& level = tracker.LevelAt(static_cast<int>(i));
    State::MenuWindow& m = windows[i];
    m.pixels.assign(static_cast<std::size_t>(level.view.Width() * level.view.Height()), 0);
    const PixelCanvas canvas{m.pixels.data(), level.view.Width(), level.view.Height(), level.view.Width()};
    level.view.Paint(canvas, level.highlighted, *x->menuPainter);
    x->Put(m.window, canvas, WindowRect{0, 0, canvas.width, canvas.height});
  }
  XFlush(d);
}

// Runs a nested modal loop until the tracker finishes or the owner is destroyed, with pointer and
// keyboard grabbed on the first menu window. A choice is queued for TakePostedCommand rather than
// sent. Button releases seen on editor windows are dispatched only after the menu is gone. A
// second call while a menu is open fails.
bool X11WindowSystem::TrackPopupMenu(const NativeMenu& menu, int screenX, int screenY, WindowId owner,
                                     TextPainter& painter) {
  if (!x->display || !x->Find(owner) || x->tracker || menu.entries.empty()) return false;
  Display* d = x->display;
  MenuTracker tracker(menu, screenX, screenY, painter);
  x->tracker = &tracker;
  x->menuPainter = &painter;
  x->deferred.clear();
  SyncMenuWindows();
  const Window grabWindow = x->menuWindows.front().window;
  // With owner_events True, pointer events over this client's own windows are reported to those
  // windows, and all others go to the grab window; HandleMenuEvent converts both to screen
  // coordinates.
  XGrabPointer(d, grabWindow, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
               GrabModeAsync, None, None, CurrentTime);
  XGrabKeyboard(d, grabWindow, True, GrabModeAsync, GrabModeAsync, CurrentTime);
  // Modal, like a desktop's own menu loop: timers and paints go on meanwhile.
  while (tracker.Result() == MenuTracker::kTracking && x->Find(owner)) {
    ProcessEvents(20);
    SyncMenuWindows();
  }
  XUngrabKeyboard(d, CurrentTime);
  XUngrabPointer(d, CurrentTime);
  for (const State::MenuWindow& m : x->menuWindows) XDestroyWindow(d, m.window);
  x->menuWindows.clear();
  x->tracker = nullptr;
  x->menuPainter = nullptr;
  XFlush(d);
  if (tracker.Result() == MenuTracker::kChosen && x->Find(owner)) {
    // Only the low 16 bits of the id are kept, as kMsgCommand carries it; an id of 0x12345 is
    // posted as 0x2345.
    x->posted.emplace_back(owner, static_cast<std::uint32_t>(tracker.ChosenId()) & 0xFFFFu);
  }
  // The list is moved out before dispatching, because a release handler may open another menu,
  // which clears and refills deferred.
  std::vector<XEvent> releases = std::move(x->deferred);
  x->deferred.clear();
  for (XEvent& release : releases) Dispatch(release);
  return true;
}
