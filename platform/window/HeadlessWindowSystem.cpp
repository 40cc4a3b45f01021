/*
 * Keeps a whole window system in memory. Windows live in a map from id to Window, and each has a
 * rectangle in its parent, a pixel buffer, an update rectangle and a log of painted rectangles.
 * Every message goes through Deliver, which calls the window's procedure or, for a window without
 * one, records the message and runs DefaultProcedure. InjectMouse, InjectWheel, PressKey, TypeText
 * and AdvanceTime produce input and timer ticks and then deliver pending paints, so their effects
 * can be checked right after the call. Focus, capture, timers, posted menu commands, the clock now
 * and the cursor position are shared state that these calls read and change.
 */
#include "platform/window/HeadlessWindowSystem.h"

#include <algorithm>
#include <utility>

#include "platform/window/TextPainter.h"

namespace {

// Shared empty vectors, so that Received and PaintedRects can return a reference that stays valid
// for an unknown window.
const std::vector<WindowMessage> kNoMessages;
const std::vector<WindowRect> kNoRects;

// The window's own rectangle moved to its client origin; for example, {10,20,60,50} becomes
// {0,0,50,30}.
WindowRect ClientRect(const WindowRect& r) { return WindowRect{0, 0, r.Width(), r.Height()}; }

// What is left of area once cut is taken away, as far as a rectangle can hold it.
WindowRect Subtract(const WindowRect& area, const WindowRect& cut) {
  // The update area is a single rectangle, so a cut shrinks it only when the cut spans its full
  // width or height and overlaps one edge. For example, area {0,0,100,50} minus {0,0,100,20}
  // leaves {0,20,100,50}, while a cut in the middle leaves the area unchanged.
  const bool coversWidth = cut.left <= area.left && cut.right >= area.right;
  const bool coversHeight = cut.top <= area.top && cut.bottom >= area.bottom;
  if (coversWidth && coversHeight) return WindowRect{};
  WindowRect rest = area;
  if (coversWidth) {
    if (cut.top <= area.top && cut.bottom > area.top) rest.top = cut.bottom;
    else if (cut.bottom >= area.bottom && cut.top < area.bottom) rest.bottom = cut.top;
  } else if (coversHeight) {
    if (cut.left <= area.left && cut.right > area.left) rest.left = cut.right;
    else if (cut.right >= area.right && cut.left < area.right) rest.right = cut.left;
  }
  return rest;
}

// Lower-case letters share the key code of their capital; digits, capitals and space are their own
// codes. The three punctuation marks get fixed key codes, and anything else gets 0.
int VirtualKeyOf(std::uint32_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<int>(c - 'a' + 'A');
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ') return static_cast<int>(c);
  if (c == '-') return 0xBD;
  if (c == '.') return 0xBE;
  if (c == '+') return 0xBB;
  return 0;
}

// The keys that have a character code of their own pass through unchanged. Letters are lower case
// unless Shift is held, so 'A' with no Shift gives 'a'. A result of 0 means PressKey sends no
// character message.
std::uint32_t CharacterOf(int virtualKey, unsigned keyState) {
  if (virtualKey == kVkReturn || virtualKey == kVkEscape || virtualKey == kVkBack || virtualKey == kVkSpace ||
      virtualKey == kVkTab) {
    return static_cast<std::uint32_t>(virtualKey);
  }
  if (virtualKey >= '0' && virtualKey <= '9') return static_cast<std::uint32_t>(virtualKey);
  if (virtualKey >= 'A' && virtualKey <= 'Z') {
    return static_cast<std::uint32_t>((keyState & kKeyStateShift) ? virtualKey : virtualKey - 'A' + 'a');
  }
  return 0;
}

// Depth-first: each submenu's entries follow their parent entry at depth+1, so the flat list keeps
// the menu's order.
void Flatten(const NativeMenu& menu, int depth, std::vector<HeadlessWindowSystem::ShownEntry>& out) {
  for (const auto& e : menu.entries) {
    out.push_back({depth, e.kind, e.text, e.id, e.checked, e.greyed, e.disabled});
    if (e.submenu) Flatten(*e.submenu, depth + 1, out);
  }
}

}  // namespace

HeadlessWindowSystem::~HeadlessWindowSystem() = default;

HeadlessWindowSystem::Window* HeadlessWindowSystem::Find(WindowId window) {
  const auto it = windows.find(window);
  return it == windows.end() ? nullptr : it->second.get();
}

const HeadlessWindowSystem::Window* HeadlessWindowSystem::Find(WindowId window) const {
  const auto it = windows.find(window);
  return it == windows.end() ? nullptr : it->second.get();
}

// The pixel buffer is sized width × height, filled with zeros, with a negative product treated as
// empty. Ids come from nextId in increasing order; 0 is the failure result and the "no window"
// value used for parent, focus and capture.
WindowId HeadlessWindowSystem::AddWindow(std::unique_ptr<Window> window) {
  window->pixels.assign(static_cast<std::size_t>(std::max(0, window->rect.Width() * window->rect.Height())), 0);
  const WindowId id = nextId++;
  windows[id] = std::move(window);
  return id;
}

WindowId HeadlessWindowSystem::CreateTopLevelWindow(const WindowRect& screenRect, WindowProcedure procedure) {
  auto w = std::make_unique<Window>();
  w->procedure = procedure;
  w->rect = screenRect;
  return AddWindow(std::move(w));
}

const std::vector<WindowMessage>& HeadlessWindowSystem::Received(WindowId window) const {
  const Window* w = Find(window);
  return w ? w->received : kNoMessages;
}

// The emplace result refuses a name that is already registered, keeping the first procedure and
// style.
bool HeadlessWindowSystem::RegisterClass(const char* name, WindowProcedure procedure, unsigned style) {
  return classes.emplace(name, Class{procedure, style}).second;
}

bool HeadlessWindowSystem::UnregisterClass(const char* name) { return classes.erase(name) > 0; }

bool HeadlessWindowSystem::IsClassRegistered(const char* name) const { return classes.count(name) > 0; }

WindowId HeadlessWindowSystem::CreateChildWindow(const char* className, const char* /*title*/, WindowId parent,
                                                 const WindowRect& rect, void* createParam) {
  const auto cls = classes.find(className);
  // An unregistered class, a missing parent or an empty rectangle gives 0 before any window
  // exists.
  if (cls == classes.end() || !Find(parent) || rect.IsEmpty()) return 0;
  auto w = std::make_unique<Window>();
  w->className = className;
  w->procedure = cls->second.procedure;
  w->classStyle = cls->second.style;
  w->parent = parent;
  w->rect = rect;
  const WindowId id = AddWindow(std::move(w));
  WindowMessage create;
  create.type = kMsgCreate;
  create.createParam = createParam;
  // A procedure that answers -1 to the create message vetoes the window. It is destroyed at once,
  // with its destroy message, and 0 is returned.
  if (Deliver(id, create) == -1) {
    DestroyWindow(id);
    return 0;
  }
  Invalidate(id, nullptr);
  return id;
}

void HeadlessWindowSystem::DestroyWindow(WindowId window) {
  if (!Find(window)) return;
  // Children go first, depth-first, so each is destroyed while its parent still exists.
  for (WindowId child : Children(window)) DestroyWindow(child);
  // The window loses focus with a kill-focus message before it gets its destroy message.
  if (focus == window) {
    WindowMessage kill;
    kill.type = kMsgKillFocus;
    Deliver(window, kill);
    focus = 0;
  }
  if (capture == window) capture = 0;
  WindowMessage destroy;
  destroy.type = kMsgDestroy;
  Deliver(window, destroy);
  // Timers and posted commands for the window are dropped, so neither AdvanceTime nor
  // TakePostedCommand reaches an id that is gone.
  std::erase_if(timers, [window](const Timer& t) { return t.window == window; });
  std::erase_if(postedCommands, [window](const auto& p) { return p.first == window; });
  const WindowId parent = Find(window)->parent;
  const WindowRect uncovered = Find(window)->rect;
  windows.erase(window);
  // What the window covered shows again and needs painting.
  if (parent) Invalidate(parent, &uncovered);
}

bool HeadlessWindowSystem::IsWindow(WindowId window) const { return Find(window) != nullptr; }

void HeadlessWindowSystem::SetUserData(WindowId window, void* value) {
  if (Window* w = Find(window)) w->userData = value;
}

void* HeadlessWindowSystem::GetUserData(WindowId window) const {
  const Window* w = Find(window);
  return w ? w->userData : nullptr;
}

WindowId HeadlessWindowSystem::GetParent(WindowId window) const {
  const Window* w = Find(window);
  return w ? w->parent : 0;
}

WindowId HeadlessWindowSystem::GetTopLevel(WindowId window) const {
  while (const Window* w = Find(window)) {
    if (!w->parent) return window;
    window = w->parent;
  }
  return 0;
}

// The parents' offsets are added up. For example, a child at {10,20,…} inside a top-level window
// at screen {100,200,…} starts at screen (110,220).
WindowRect HeadlessWindowSystem::GetScreenRect(WindowId window) const {
  const Window* w = Find(window);
  if (!w) return {};
  WindowRect r = w->rect;
  if (w->parent) {
    const WindowRect p = GetScreenRect(w->parent);
    r = WindowRect{r.left + p.left, r.top + p.top, r.right + p.left, r.bottom + p.top};
  }
  return r;
}

WindowRect HeadlessWindowSystem::GetRectInParent(WindowId window) const {
  const Window* w = Find(window);
  return w ? w->rect : WindowRect{};
}

// The top-left corner stays where it is. The pixels are cleared to zeros, and the new size goes in
// x and y of a size message; nothing is invalidated here.
void HeadlessWindowSystem::ResizeWindow(WindowId window, int width, int height) {
  Window* w = Find(window);
  if (!w) return;
  w->rect.right = w->rect.left + width;
  w->rect.bottom = w->rect.top + height;
  w->pixels.assign(static_cast<std::size_t>(std::max(0, width * height)), 0);
  WindowMessage size;
  size.type = kMsgSize;
  size.x = width;
  size.y = height;
  Deliver(window, size);
}

WindowProcedure HeadlessWindowSystem::SetWindowProcedure(WindowId window, WindowProcedure procedure) {
  Window* w = Find(window);
  if (!w) return nullptr;
  return std::exchange(w->procedure, procedure);
}

// Only windows without a procedure record what they receive, so Received stays empty for a window
// that has one.
std::intptr_t HeadlessWindowSystem::Deliver(WindowId window, WindowMessage& message) {
  Window* w = Find(window);
  if (!w) return 0;
  if (w->procedure) return w->procedure(*this, window, message);
  w->received.push_back(message);
  return DefaultProcedure(window, message);
}

std::intptr_t HeadlessWindowSystem::SendMessage(WindowId window, WindowMessage& message) {
  return Deliver(window, message);
}

std::intptr_t HeadlessWindowSystem::DefaultProcedure(WindowId window, WindowMessage& message) {
  Window* w = Find(window);
  if (!w) return 0;
  // For a plain window, an unhandled paint empties the update area, so DeliverPendingPaints does
  // not send it again.
  if (!w->edit) {
    if (message.type == kMsgPaint) w->update = WindowRect{};
    return 0;
  }
  if (message.type != kMsgPaint) return EditBoxDefaultAction(*this, window, w->parent, *w->edit, message);
  PaintEditBox(window, *w);
  return 0;
}

// The parent can fill in the colours through the pointer in the message. If it does nothing, the
// EditColours defaults are used.
void HeadlessWindowSystem::PaintEditBox(WindowId box, Window& w) {
  EditColours colours;
  WindowMessage ask;
  ask.type = kMsgCtlColorEdit;
  ask.editBox = box;
  ask.colours = &colours;
  Deliver(w.parent, ask);
  // Delivering may have destroyed the box.
  Window* still = Find(box);
  if (!still) return;
  // The stride equals the width, matching the row-major pixels buffer.
  PixelCanvas canvas{still->pixels.data(), still->rect.Width(), still->rect.Height(), still->rect.Width()};
  still->edit->Paint(canvas, *still->painter, still->align, colours, focus == box);
  still->update = WindowRect{};
  // The whole client area is recorded as painted, whatever part was invalid.
  still->painted.push_back(ClientRect(still->rect));
}

// Setting an existing id replaces that timer, so one window never has two timers with the same id.
// The first tick is due one period from now.
void HeadlessWindowSystem::SetTimer(WindowId window, int id, int periodMs) {
  KillTimer(window, id);
  timers.push_back(Timer{window, id, periodMs, now + periodMs});
}

void HeadlessWindowSystem::KillTimer(WindowId window, int id) {
  std::erase_if(timers, [&](const Timer& t) { return t.window == window && t.id == id; });
}

int HeadlessWindowSystem::TimerPeriod(WindowId window, int id) const {
  for (const Timer& t : timers) {
    if (t.window == window && t.id == id) return t.periodMs;
  }
  return 0;
}

// Ticks fire in due order, and now is set to each tick's time before delivery. For example, a 10
// ms timer set at 0 fires at 10, 20 and 30 during AdvanceTime(35), is then due at 40, and now ends
// at 35.
void HeadlessWindowSystem::AdvanceTime(int ms) {
  const std::int64_t end = now + ms;
  for (;;) {
    auto next = std::min_element(timers.begin(), timers.end(),
                                 [](const Timer& a, const Timer& b) { return a.due < b.due; });
    if (next == timers.end() || next->due > end) break;
    now = next->due;
    // A period of zero or less still moves the due time forward by 1 ms, so the loop always
    // reaches end.
    next->due += std::max(1, next->periodMs);
    WindowMessage tick;
    tick.type = kMsgTimer;
    tick.timerId = next->id;
    Deliver(next->window, tick);
    DeliverPendingPaints();
  }
  now = end;
}

void HeadlessWindowSystem::Invalidate(WindowId window, const WindowRect* rect) {
  Window* w = Find(window);
  if (!w) return;
  const WindowRect whole = ClientRect(w->rect);
  WindowRect area = rect ? *rect : whole;
  // The area is clipped to the client rectangle. It is merged into the update area as a bounding
  // rectangle, so two small invalid areas can cover more than both together.
  area = WindowRect{std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, whole.right),
                    std::min(area.bottom, whole.bottom)};
  if (!area.IsEmpty()) w->update = BoundingRect(w->update, area);
}

void HeadlessWindowSystem::Validate(WindowId window, const WindowRect& rect) {
  if (Window* w = Find(window)) w->update = Subtract(w->update, rect);
}

bool HeadlessWindowSystem::GetUpdateRect(WindowId window, WindowRect& rect) const {
  const Window* w = Find(window);
  rect = w ? w->update : WindowRect{};
  return !rect.IsEmpty();
}

void HeadlessWindowSystem::UpdateWindow(WindowId window) {
  const Window* w = Find(window);
  if (!w || w->update.IsEmpty()) return;
  WindowMessage paint;
  paint.type = kMsgPaint;
  Deliver(window, paint);
}

void HeadlessWindowSystem::DeliverPendingPaints() {
  // The ids are collected first because a paint handler may create or destroy windows while the
  // map would otherwise be iterated.
  std::vector<WindowId> pending;
  for (const auto& [id, w] : windows) {
    if (!w->update.IsEmpty()) pending.push_back(id);
  }
  for (WindowId id : pending) UpdateWindow(id);
}

void HeadlessWindowSystem::PaintPixels(WindowId window, const PixelCanvas& source, const WindowRect& rect) {
  Window* w = Find(window);
  if (!w) return;
  // A window that paints itself is valid again as a whole, whatever rect covered.
  w->update = WindowRect{};
  w->painted.push_back(rect);
  // The copy is limited by the rect, the window and the source, whichever is smallest on each
  // side.
  const int right = std::min({rect.right, w->rect.Width(), source.width});
  const int bottom = std::min({rect.bottom, w->rect.Height(), source.height});
  for (int y = std::max(rect.top, 0); y < bottom; ++y) {
    for (int x = std::max(rect.left, 0); x < right; ++x) {
      w->pixels[static_cast<std::size_t>(y * w->rect.Width() + x)] = source.At(x, y);
    }
  }
}

std::uint32_t HeadlessWindowSystem::PixelAt(WindowId window, int x, int y) const {
  const Window* w = Find(window);
  if (!w || x < 0 || y < 0 || x >= w->rect.Width() || y >= w->rect.Height()) return 0;
  return w->pixels[static_cast<std::size_t>(y * w->rect.Width() + x)];
}

int HeadlessWindowSystem::PaintCount(WindowId window) const {
  const Window* w = Find(window);
  return w ? static_cast<int>(w->painted.size()) : 0;
}

const std::vector<WindowRect>& HeadlessWindowSystem::PaintedRects(WindowId window) const {
  const Window* w = Find(window);
  return w ? w->painted : kNoRects;
}

std::vector<WindowId> HeadlessWindowSystem::Children(WindowId parent) const {
  std::vector<WindowId> out;
  for (const auto& [id, w] : windows) {
    if (w->parent == parent) out.push_back(id);
  }
  return out;
}

const EditBoxModel* HeadlessWindowSystem::EditModel(WindowId box) const {
  const Window* w = Find(box);
  return w ? w->edit.get() : nullptr;
}

void HeadlessWindowSystem::SetFocus(WindowId window) {
  // Nothing happens when focus is already on that window or the window does not exist. Passing 0
  // clears focus.
  if (window == focus || (window && !Find(window))) return;
  const WindowId old = std::exchange(focus, window);
  if (old) {
    WindowMessage kill;
    kill.type = kMsgKillFocus;
    Deliver(old, kill);
  }
  // The kill-focus handler may have moved focus again, so the set-focus message goes only to a
  // window that still holds it.
  if (window && focus == window) {
    WindowMessage set;
    set.type = kMsgSetFocus;
    Deliver(window, set);
  }
}

void HeadlessWindowSystem::MoveCursor(int screenX, int screenY) {
  cursorX = screenX;
  cursorY = screenY;
}

void HeadlessWindowSystem::GetCursorPosition(WindowId window, int& x, int& y) const {
  const WindowRect r = GetScreenRect(window);
  x = cursorX - r.left;
  y = cursorY - r.top;
}

// x and y are relative to window. They become a screen position, then coordinates in the capturing
// window when there is one.
std::intptr_t HeadlessWindowSystem::InjectMouse(WindowId window, int type, int x, int y, unsigned keyState) {
  const WindowRect from = GetScreenRect(window);
  MoveCursor(from.left + x, from.top + y);
  const WindowId target = capture ? capture : window;
  const Window* w = Find(target);
  if (!w) return 0;
  WindowMessage message;
  message.type = type;
  const WindowRect to = GetScreenRect(target);
  message.x = cursorX - to.left;
  message.y = cursorY - to.top;
  message.keyState = keyState;
  // The detector sees every left press, whatever the class style, and turns it into a double click
  // only for classes with kClassDoubleClicks. The time is the simulated now, so two close presses
  // with no AdvanceTime between them count as a double click.
  if (type == kMsgLButtonDown && doubleClicks.Press(target, message.x, message.y, now) &&
      (w->classStyle & kClassDoubleClicks)) {
    message.type = kMsgLButtonDblClk;
  }
  const std::intptr_t answer = Deliver(target, message);
  DeliverPendingPaints();
  return answer;
}

// The wheel goes to the focused window, not the one under the cursor, and x and y stay in screen
// coordinates.
void HeadlessWindowSystem::InjectWheel(int screenX, int screenY, int delta, unsigned keyState) {
  MoveCursor(screenX, screenY);
  if (!focus) return;
  WindowMessage message;
  message.type = kMsgMouseWheel;
  message.x = screenX;
  message.y = screenY;
  message.wheelDelta = delta;
  message.keyState = keyState;
  Deliver(focus, message);
  DeliverPendingPaints();
}

// Keys are dropped when nothing has focus. Callers deliver pending paints themselves.
void HeadlessWindowSystem::SendKeyToFocus(int type, int virtualKey, std::uint32_t character, unsigned keyState) {
  if (!focus) return;
  WindowMessage message;
  message.type = type;
  message.virtualKey = virtualKey;
  message.character = character;
  message.keyState = keyState;
  Deliver(focus, message);
}

// Key-down, then the character when the key has one, then key-up, as separate messages to
// whichever window has focus at each step.
void HeadlessWindowSystem::PressKey(int virtualKey, unsigned keyState) {
  SendKeyToFocus(kMsgKeyDown, virtualKey, 0, keyState);
  if (const std::uint32_t c = CharacterOf(virtualKey, keyState)) SendKeyToFocus(kMsgChar, 0, c, keyState);
  SendKeyToFocus(kMsgKeyUp, virtualKey, 0, keyState);
  DeliverPendingPaints();
}

// Each code point becomes key-down, character and key-up with no key state. The key code is 0 when
// VirtualKeyOf has no code for it, while the character is sent as it is.
void HeadlessWindowSystem::TypeText(const char* utf8) {
  for (const char32_t c : DecodeUtf8(utf8)) {
    const int vk = VirtualKeyOf(c);
    SendKeyToFocus(kMsgKeyDown, vk, 0, 0);
    SendKeyToFocus(kMsgChar, 0, c, 0);
    SendKeyToFocus(kMsgKeyUp, vk, 0, 0);
  }
  DeliverPendingPaints();
}

bool HeadlessWindowSystem::TrackPopupMenu(const NativeMenu& menu, int screenX, int screenY, WindowId owner,
                                          TextPainter& /*painter*/) {
  if (!Find(owner)) return false;
  ShownMenu shown{screenX, screenY, owner, {}};
  Flatten(menu, 0, shown.entries);
  shownMenus.push_back(std::move(shown));
  // The responder stands for the user's choice; -1, a missing responder or an unknown id means
  // nothing was chosen. Only a choosable entry posts its command, cut to its low 16 bits. The
  // result is true even when nothing was chosen, provided the owner exists.
  const int id = menuResponder ? menuResponder(menu) : -1;
  const NativeMenu::Entry* chosen = id >= 0 ? menu.FindCommand(id) : nullptr;
  if (chosen && chosen->Choosable()) postedCommands.emplace_back(owner, static_cast<std::uint32_t>(id) & 0xFFFFu);
  return true;
}

bool HeadlessWindowSystem::TakePostedCommand(WindowId window, std::uint32_t& command) {
  // Commands come out first-in, first-out for each window.
  const auto it = std::find_if(postedCommands.begin(), postedCommands.end(),
                               [window](const auto& p) { return p.first == window; });
  if (it == postedCommands.end()) return false;
  command = it->second;
  postedCommands.erase(it);
  return true;
}

WindowId HeadlessWindowSystem::CreateEditBox(WindowId parent, const EditBoxSpec& spec, const char* text,
                                             TextPainter& painter) {
  // No create message is sent, unlike in CreateChildWindow. The painter's address is kept, so the
  // painter must outlive the box.
  if (!Find(parent) || spec.rect.IsEmpty()) return 0;
  auto w = std::make_unique<Window>();
  w->className = "EDIT";
  w->procedure = EditBoxProcedure;
  w->parent = parent;
  w->rect = spec.rect;
  w->edit = std::make_unique<EditBoxModel>(text, spec.characterLimit);
  w->painter = &painter;
  w->align = spec.align;
  const WindowId id = AddWindow(std::move(w));
  Invalidate(id, nullptr);
  return id;
}

void HeadlessWindowSystem::SelectAllText(WindowId box) {
  Window* w = Find(box);
  if (!w || !w->edit) return;
  w->edit->SelectAll();
  Invalidate(box, nullptr);
}

std::string HeadlessWindowSystem::GetEditText(WindowId box, int maxBytes) const {
  const Window* w = Find(box);
  if (!w || !w->edit) return {};
  std::string text = w->edit->Text();
  // The cut moves back to the start of a code point, so no partial UTF-8 sequence is returned. For
  // example, "aé" is 61 C3 A9; with maxBytes 2, byte 2 is a continuation, so the result is "a". A
  // negative maxBytes gives an empty string.
  if (static_cast<int>(text.size()) > maxBytes) {
    std::size_t cut = static_cast<std::size_t>(std::max(0, maxBytes));
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
  }
  return text;
}

bool HeadlessWindowSystem::OpenUrl(const char* url) {
  // When URLs are refused, nothing is recorded.
  if (!urlsOpen) return false;
  openedUrls.emplace_back(url);
  return true;
}

bool HeadlessWindowSystem::GetClipboardText(std::string& text) {
  // With no text on the clipboard, text is emptied and false is returned.
  text = clipboardHasText ? clipboard : std::string();
  return clipboardHasText;
}

void HeadlessWindowSystem::GetScreenDpi(double& horizontal, double& vertical) const {
  horizontal = dpiX;
  vertical = dpiY;
}
