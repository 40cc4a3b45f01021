/*
 * Implements the editor on a desktop window system. OpenWindow registers a shared window class and
 * creates a child window, whose class procedure routes messages to HandleMessage, which turns them
 * into the core's mouse, key and paint calls. A repeating timer drives repaints through
 * CollectDirty and DrawArea, and PresentArea copies the resulting pixels to the window. A text
 * entry is a separate edit box: EntryProcedure hooks its messages to set editState, and the next
 * timer tick commits or cancels. Popup menus are turned into numbered native menus and mapped
 * back, and path helpers read the process, loader and XDG environment.
 */
#include "graphics/IGraphicsWin.h"

#include <dlfcn.h>
#include <link.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "controls/IControl.h"
#include "core/IPlugBase.h"
#include "core/IPlugParam.h"
#include "graphics/LazyPngBitmap.h"
#include "graphics/LiceTextPainter.h"

namespace {

// Shared by every editor of the process; touched only on the user-interface thread.
int windowClassUsers = 0;
// Set from the frame rate each time a window opens; read when the new window's creation message
// starts its timer.
double timerRate = 30.0;

constexpr int kMenuTextHeight = 14;

WindowRect ToWindowRect(const Rect& r) { return WindowRect{r.left, r.top, r.right, r.bottom}; }
Rect ToRect(const WindowRect& r) { return Rect{r.left, r.top, r.right, r.bottom}; }

// Drops alpha and keeps only the low byte of each component, with red in bits 16 to 23.
std::uint32_t Rgb(const Color& c) {
  return (static_cast<std::uint32_t>(c.r & 0xFF) << 16) | (static_cast<std::uint32_t>(c.g & 0xFF) << 8) |
         static_cast<std::uint32_t>(c.b & 0xFF);
}

bool IsButtonDown(int type) {
  return type == kMsgLButtonDown || type == kMsgRButtonDown || type == kMsgMButtonDown;
}

bool IsButtonUp(int type) { return type == kMsgLButtonUp || type == kMsgRButtonUp || type == kMsgMButtonUp; }

// Prefix 1 to 3 pads the 1-based number to that many digits: prefix 2, number 5 and "Saw" give
// "05: Saw". Any other prefix leaves the text alone. The first snprintf only measures the length.
std::string ItemText(const PopupMenu& menu, int number, const std::string& text) {
  static const char* const kFormats[] = {"%1d: %s", "%02d: %s", "%03d: %s"};
  if (menu.prefix < 1 || menu.prefix > 3) return text;
  const int size = std::snprintf(nullptr, 0, kFormats[menu.prefix - 1], number, text.c_str());
  std::string out(static_cast<std::size_t>(size) + 1, '\0');
  std::snprintf(out.data(), out.size(), kFormats[menu.prefix - 1], number, text.c_str());
  out.resize(static_cast<std::size_t>(size));
  return out;
}

// Items take consecutive ids from counter, a menu's own items before those of its submenus.
void BuildNativeMenu(const PopupMenu& menu, NativeMenu& native, int& counter) {
  // Example: a root with 3 items whose second item has a 2-item submenu gives root ids 0 to 2 and
  // submenu ids 3 and 4.
  const int firstId = counter;
  counter += menu.ItemCount();
  for (int i = 1; i <= menu.ItemCount(); ++i) {
    const PopupMenuItem& item = *menu.items[static_cast<std::size_t>(i - 1)];
    // A separator still uses up its id, so ids stay aligned with item positions.
    if (item.flags & kItemSeparator) {
      native.AppendSeparator();
      continue;
    }
    std::string text = ItemText(menu, i, item.text);
    if (item.submenu) {
      auto submenu = std::make_unique<NativeMenu>();
      BuildNativeMenu(*item.submenu, *submenu, counter);
      native.AppendSubmenu(std::move(text), std::move(submenu));
    } else {
      native.AppendCommand(std::move(text), firstId + i - 1, (item.flags & kItemChecked) != 0,
                           (item.flags & kItemDisabled) != 0, (item.flags & kItemTitle) != 0);
    }
  }
}

// Walks the menus in the order they were numbered; sets chosenIndex on the one holding id.
PopupMenu* FindChosen(PopupMenu& menu, int id, int& counter) {
  const int firstId = counter;
  counter += menu.ItemCount();
  // This repeats BuildNativeMenu's numbering. In the example above, id 4 passes the root block 0
  // to 2 and lands at index 1 of the submenu block 3 to 4.
  if (id < firstId + menu.ItemCount()) {
    menu.chosenIndex = id - firstId;
    return &menu;
  }
  for (const auto& item : menu.items) {
    if (item->submenu) {
      if (PopupMenu* found = FindChosen(*item->submenu, id, counter)) return found;
    }
  }
  return nullptr;
}

std::string FolderOf(const std::string& path) {
  // The trailing slash is kept: "/usr/bin/host" gives "/usr/bin/". A path with no slash, or one
  // ending in a slash, gives an empty string.
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash + 1 == path.size()) return {};
  return path.substr(0, slash + 1);
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

std::string HomeFolder() { return Environment("HOME"); }

// A folder named in the user's XDG user-dirs file ("$HOME/Desktop" style), or fallback.
std::string UserDirectory(const char* key, const char* fallbackName) {
  // Reads lines of the form KEY="value". A leading $HOME is replaced by the home folder, and
  // values that are still not absolute are skipped. A missing file or key gives home/fallbackName.
  std::string config = Environment("XDG_CONFIG_HOME");
  if (config.empty()) config = HomeFolder() + "/.config";
  std::ifstream dirs(config + "/user-dirs.dirs");
  const std::string prefix = std::string(key) + "=\"";
  for (std::string line; std::getline(dirs, line);) {
    if (line.rfind(prefix, 0) != 0 || line.size() < prefix.size() + 1 || line.back() != '"') continue;
    std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
    if (value.rfind("$HOME", 0) == 0) value = HomeFolder() + value.substr(5);
    if (!value.empty() && value[0] == '/') return value;
  }
  return HomeFolder() + "/" + fallbackName;
}

}  // namespace

// Maps a few special keys, digits, and letters of either case; anything else gives -1, and
// HandleMessage then passes the key straight on to the host.
int KeyCodeOfVirtualKey(int vk) {
  switch (vk) {
    case kVkSpace:
      return kKeySpace;
    case kVkUp:
      return kKeyUp;
    case kVkDown:
      return kKeyDown;
    case kVkLeft:
      return kKeyLeft;
    case kVkRight:
      return kKeyRight;
    default:
      break;
  }
  if (vk >= '0' && vk <= '9') return kKey0 + (vk - '0');
  if (vk >= 'A' && vk <= 'Z') return kKeyA + (vk - 'A');
  if (vk >= 97 && vk <= 122) return kKeyA + (vk - 97);
  return -1;
}

double LeadingNumber(const char* text) {
  if (!text) return 0.0;
  // Only the plain decimal at the start counts: [+-]digits[.digits][e[+-]digits]; no "inf", "nan" or hex.
  const char* p = text;
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  std::string number;
  auto digitsInto = [&]() {
    std::size_t n = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p, ++n) number += *p;
    return n;
  };
  if (*p == '+' || *p == '-') number += *p++;
  std::size_t mantissa = digitsInto();
  if (*p == '.') {
    number += *p++;
    mantissa += digitsInto();
  }
  // Examples: "  -1.5e3dB" collects "-1.5e3" and gives -1500. "2e" stops before the e and gives 2.
  // ".5" gives 0.5. A lone sign or "." gives 0.
  if (mantissa == 0) return 0.0;
  if ((*p == 'e' || *p == 'E') &&
      (std::isdigit(static_cast<unsigned char>(p[1])) ||
       ((p[1] == '+' || p[1] == '-') && std::isdigit(static_cast<unsigned char>(p[2]))))) {
    number += *p++;
    if (*p == '+' || *p == '-') number += *p++;
    digitsInto();
  }
  const double value = std::strtod(number.c_str(), nullptr);
  // Out-of-range input such as "1e999" makes strtod return infinity, which is reported as 0.
  return std::isfinite(value) ? value : 0.0;
}

bool HasPngExtension(const char* name) {
  if (!name || !*name) return false;
  const char* dot = std::strrchr(name, '.');
  // The extension is compared without regard to case, so "knob.PNG" counts.
  return strcasecmp(dot ? dot + 1 : name + 1, "png") == 0;
}

int IGraphicsWin::WindowClassUsers() { return windowClassUsers; }

IGraphicsWin::IGraphicsWin(IPlugBase* plugin, int width, int height, int fps) : IGraphics(plugin, width, height, fps) {}

IGraphicsWin::~IGraphicsWin() { CloseWindow(); }

// Opening again on a live window recreates it at the same position and size inside the new parent.
// The parent view is copied, and the returned handle points at ownView, which lives as long as
// this object.
NativeWindow IGraphicsWin::OpenWindow(NativeWindow parent) {
  const auto* view = static_cast<const NativeView*>(parent);
  if (!view || !view->system || !view->window) return nullptr;
  WindowRect rect{0, 0, Width(), Height()};
  if (window) {
    rect = ownView.system->GetRectInParent(window);
    CloseWindow();
  }
  parentWindow = *view;
  WindowSystem& system = *view->system;
  // Editors in windows of several window systems (a plug-in's editors on connections of their
  // own) each need the class in their system, not only the first one.
  if (windowClassUsers == 0 || !system.IsClassRegistered(kWindowClassName)) {
    system.RegisterClass(kWindowClassName, WindowProcedureOf, kClassDoubleClicks);
  }
  // The count rises before creation and falls back if creation fails, so it counts only windows
  // that exist.
  ++windowClassUsers;
  timerRate = FPS();
  ownView.system = &system;
  window = system.CreateChildWindow(kWindowClassName, "IPlug", view->window, rect, this);
  if (!window) {
    if (--windowClassUsers == 0) system.UnregisterClass(kWindowClassName);
    ownView = NativeView{};
    return nullptr;
  }
  ownView.window = window;
  MarkAllDirty();
  return &ownView;
}

void IGraphicsWin::CloseWindow() {
  if (!window) return;
  WindowSystem& system = *ownView.system;
  // The entry box dies with the window; what was typed into it is dropped, never applied later.
  DestroyEntryBox();
  editState = kEditNone;
  // window is zeroed before the destroy call, so messages sent during destruction fail the check
  // in WindowProcedureOf and get default handling.
  const WindowId closing = window;
  window = 0;
  system.DestroyWindow(closing);
  ownView.window = 0;
  // The class is unregistered from this window's system when the process's last editor window
  // closes.
  if (--windowClassUsers == 0) system.UnregisterClass(kWindowClassName);
}

std::intptr_t IGraphicsWin::WindowProcedureOf(WindowSystem& system, WindowId w, WindowMessage& message) {
  // The creation message carries the editor as createParam, and storing it as user data lets later
  // messages find it. At 30 frames per second the timer period is 1000 / 30 = 33 ms.
  if (message.type == kMsgCreate) {
    system.SetUserData(w, message.createParam);
    system.SetTimer(w, kTimerId, static_cast<int>(1000.0 / timerRate));
    return 0;
  }
  auto* self = static_cast<IGraphicsWin*>(system.GetUserData(w));
  // Messages for a window this editor no longer owns get default handling.
  if (!self || self->window != w) return system.DefaultProcedure(w, message);
  return self->HandleMessage(message);
}

MouseMods IGraphicsWin::ModsOf(const WindowMessage& message) const {
  MouseMods mods;
  mods.left = (message.keyState & kKeyStateLeft) != 0;
  mods.right = (message.keyState & kKeyStateRight) != 0;
  mods.shift = (message.keyState & kKeyStateShift) != 0;
  mods.control = (message.keyState & kKeyStateControl) != 0;
  // Alt is asked of the window system at handling time rather than read from keyState.
  mods.alt = ownView.system->IsAltDown();
  return mods;
}

std::intptr_t IGraphicsWin::HandleMessage(WindowMessage& message) {
  WindowSystem& system = *ownView.system;
  if (editWindow && editState == kEditActive) {
    // While the box has the focus the editor is still: no ticks, paints or
    // presses. Two things go on: the box keeps the text style's colours, and
    // a button release still ends the gesture that opened the entry, so the
    // host never sees a parameter touched without its release.
    if (message.type == kMsgLButtonDown || message.type == kMsgRButtonDown) {
      // A press while the box is active cancels the entry, and the press itself goes no further.
      editState = kEditCancel;
      return 0;
    }
    if (message.type != kMsgCtlColorEdit && !IsButtonUp(message.type)) return system.DefaultProcedure(window, message);
  }
  const MouseMods mods = ModsOf(message);
  switch (message.type) {
    case kMsgSize:
      system.Invalidate(window, nullptr);
      return 0;
    case kMsgSetFocus:
    case kMsgKillFocus:
      return 0;
    case kMsgPaint: {
      WindowRect update;
      if (system.GetUpdateRect(window, update)) {
        DrawArea(ToRect(update));
        // An editor without controls presents nothing; the area is done all the same.
        if (window) system.Validate(window, update);
      }
      return 0;
    }
    case kMsgClose:
      CloseWindow();
      return 0;
    case kMsgKeyDown: {
      const int key = KeyCodeOfVirtualKey(message.virtualKey);
      if (key >= 0) {
        int x = 0;
        int y = 0;
        // The cursor's current position in the window picks the control that gets the key.
        system.GetCursorPosition(window, x, y);
        if (OnKeyDown(x, y, key)) return 0;
      }
      // Keys the editor does not take go on to the host, so its shortcuts keep working.
      system.SendMessage(system.GetTopLevel(window), message);
      return system.DefaultProcedure(window, message);
    }
    case kMsgKeyUp:
      system.SendMessage(system.GetTopLevel(window), message);
      return system.DefaultProcedure(window, message);
    case kMsgTimer:
      if (message.timerId != kTimerId) return system.DefaultProcedure(window, message);
      TimerTick();
      return 0;
    case kMsgCtlColorEdit:
      if (!editWindow || !editControl || !message.colours) return system.DefaultProcedure(window, message);
      message.colours->background = Rgb(editControl->GetTextStyle().entryBackground);
      message.colours->foreground = Rgb(editControl->GetTextStyle().entryForeground);
      return 1;
    case kMsgMouseMove:
      // Movement with a button held is a drag only while this window holds the capture and no
      // entry box is open; movement without a button is a hover.
      if (message.keyState & (kKeyStateLeft | kKeyStateRight)) {
        if (system.GetCapture() == window && !editWindow) OnMouseDrag(message.x, message.y, mods);
      } else {
        OnMouseOver(message.x, message.y, mods);
      }
      return 0;
    case kMsgMouseWheel:
      // Scrolling while an entry box is open but not active cancels it.
      if (editWindow) {
        editState = kEditCancel;
      } else {
        const WindowRect screen = system.GetScreenRect(window);
        // Positions become window-relative by subtracting the window's screen origin. The delta
        // counts whole notches of 120: 240 gives 2 steps, 60 gives 0.
        OnMouseWheel(message.x - screen.left, message.y - screen.top, mods, message.wheelDelta / 120);
      }
      return 0;
    case kMsgLButtonDblClk:
      if (OnMouseDoubleClick(message.x, message.y, mods)) system.SetCapture(window);
      return 0;
    default:
      break;
  }
  // A press while the box is open but not active commits it. Otherwise the editor takes focus and
  // capture, so the matching release comes back here.
  if (IsButtonDown(message.type)) {
    if (editWindow) {
      editState = kEditCommit;
    } else {
      system.SetFocus(window);
      system.SetCapture(window);
      OnMouseDown(message.x, message.y, mods);
    }
    return 0;
  }
  if (IsButtonUp(message.type)) {
    system.ReleaseCapture();
    OnMouseUp(message.x, message.y, mods);
    return 0;
  }
  return system.DefaultProcedure(window, message);
}

void IGraphicsWin::TimerTick() {
  WindowSystem& system = *ownView.system;
  // Any entry state other than none makes this tick handle the entry only. Commit applies and
  // closes the box, cancel closes it, and every state ends as none; no dirty area is collected on
  // that tick.
  if (editWindow && editState != kEditNone) {
    if (editState == kEditCommit) {
      CommitEntry();
      DestroyEntryBox();
    } else if (editState == kEditCancel) {
      DestroyEntryBox();
    }
    editState = kEditNone;
    return;
  }
  Rect dirty;
  // Nothing is invalidated when no control is dirty; CollectDirty may run the idle hooks instead.
  if (!CollectDirty(dirty)) return;
  const WindowRect area = ToWindowRect(dirty);
  system.Invalidate(window, &area);
  if (editWindow) {
    // The box is a window of its own over the editor: keep the editor from painting over it.
    system.Validate(window, ToWindowRect(editControl->GetRect()));
    system.UpdateWindow(window);
    editState = kEditUpdate;
  } else {
    system.UpdateWindow(window);
  }
}

void IGraphicsWin::CommitEntry() {
  const std::string text = ownView.system->GetEditText(editWindow, kEntryTextBytes);
  // Without a parameter, the raw text goes to the control. Bool and enum entries must match a
  // value text, and an unmatched text selects 0. Int and double entries take the leading number,
  // and any other kind commits 0, normalized like the rest.
  if (!editParam) {
    editControl->SetTextFromEntry(text.c_str());
    return;
  }
  double value = 0.0;
  if (editParam->kind == kParamBool || editParam->kind == kParamEnum) {
    int key = 0;
    if (!editParam->FindValueText(text.c_str(), &key)) key = 0;
    value = key;
  } else if (editParam->kind == kParamInt || editParam->kind == kParamDouble) {
    value = LeadingNumber(text.c_str());
  }
  editControl->SetValueFromUser(editParam->NormalizedOf(value));
}

void IGraphicsWin::DestroyEntryBox() {
  if (editWindow) {
    WindowSystem& system = *ownView.system;
    // The box's own procedure back first, so its last messages change no state.
    if (editDefaultProc) system.SetWindowProcedure(editWindow, editDefaultProc);
    system.DestroyWindow(editWindow);
  }
  // State is cleared even when no box exists, so the call can be repeated.
  editWindow = 0;
  editParam = nullptr;
  editControl = nullptr;
  editDefaultProc = nullptr;
  entryPainter.reset();
}

bool IGraphicsWin::PresentArea(const Rect& rect) {
  // Nothing is painted without a window or draw bitmap; only rect's part of the whole bitmap is
  // copied.
  if (!window || !DrawBitmap()) return false;
  LICE_SysBitmap& bitmap = *DrawBitmap();
  const PixelCanvas source{bitmap.GetBits(), bitmap.GetWidth(), bitmap.GetHeight(), bitmap.GetRowSpan()};
  ownView.system->PaintPixels(window, source, ToWindowRect(rect));
  return true;
}

PopupMenu* IGraphicsWin::ShowPopupMenu(PopupMenu& menu, const Rect& rect) {
  // The capture is dropped before the menu opens, so no control stays captured while the menu is
  // up.
  ClearMouseCapture();
  if (!window) return nullptr;
  WindowSystem& system = *ownView.system;
  // The menu text painter is made once per editor and reused; if it cannot be made, no menu is
  // shown.
  if (!menuPainter) {
    PlatformFontSpec request;
    request.height = kMenuTextHeight;
    menuPainter = LiceTextPainter::Create(request);
    if (!menuPainter) return nullptr;
  }
  NativeMenu native;
  int counter = 0;
  BuildNativeMenu(menu, native, counter);
  const WindowRect screen = system.GetScreenRect(window);
  // The menu opens at the bottom-left corner of rect, in screen coordinates.
  const bool shown = system.TrackPopupMenu(native, screen.left + rect.left, screen.top + rect.bottom, window,
                                           *menuPainter);
  PopupMenu* result = nullptr;
  std::uint32_t command = 0;
  // Only a command whose top 16 bits are zero counts; its low 16 bits are the item id from
  // BuildNativeMenu.
  if (shown && system.TakePostedCommand(window, command) && (command >> 16) == 0) {
    int lookupCounter = 0;
    result = FindChosen(menu, static_cast<int>(command & 0xFFFFu), lookupCounter);
  }
  // The window may have closed while the menu was up.
  if (window) system.Invalidate(window, nullptr);
  return result;
}

void IGraphicsWin::ShowTextEntry(IControl* control, const TextStyle& style, const Rect& rect, const char* text,
                                 IPlugParam* param) {
  // Only one entry box exists at a time, and only while the window is open.
  if (!control || editWindow || !window) return;
  WindowSystem& system = *ownView.system;
  PlatformFontSpec font;
  font.height = style.size;
  font.weight = style.style == kTextBold ? 700 : 400;
  font.italic = style.style == kTextItalic;
  std::snprintf(font.face, sizeof font.face, "%s", style.font);
  entryPainter = LiceTextPainter::Create(font);
  if (!entryPainter) return;
  EditBoxSpec request;
  request.rect = WindowRect{rect.left, rect.top, rect.right + 1, rect.bottom + 1};
  request.childId = kEntryChildId;
  request.align = style.align == kAlignLeft ? kEditAlignLeft : style.align == kAlignRight ? kEditAlignRight
                                                                                        : kEditAlignCenter;
  request.characterLimit = control->TextEntryLength();
  editWindow = system.CreateEditBox(window, request, text ? text : "", *entryPainter);
  if (!editWindow) {
    entryPainter.reset();
    return;
  }
  editParam = param;
  editControl = control;
  system.SelectAllText(editWindow);
  // The entry procedure goes in before the focus, so the focus arriving makes the entry active.
  editDefaultProc = system.SetWindowProcedure(editWindow, EntryProcedure);
  system.SetFocus(editWindow);
}

std::intptr_t IGraphicsWin::EntryProcedure(WindowSystem& system, WindowId box, WindowMessage& message) {
  const WindowId parent = system.GetParent(box);
  auto* self = static_cast<IGraphicsWin*>(system.GetUserData(parent));
  // Messages for a box that is not this editor's current entry get stock edit-box handling.
  if (!self || self->window != parent || self->editWindow != box) return EditBoxProcedure(system, box, message);
  return self->HandleEntryMessage(message);
}

// Digits and signs are accepted anywhere, and a decimal point only for double parameters;
// editParam must be set.
bool IGraphicsWin::EntryCharacterAllowed(std::uint32_t c) const {
  if (c == '+' || c == '-' || (c >= '0' && c <= '9')) return true;
  return c == '.' && editParam->kind == kParamDouble;
}

std::intptr_t IGraphicsWin::HandleEntryMessage(WindowMessage& message) {
  WindowSystem& system = *ownView.system;
  const WindowId box = editWindow;
  auto boxOwn = [&]() {
    return editDefaultProc ? editDefaultProc(system, box, message) : system.DefaultProcedure(box, message);
  };
  switch (message.type) {
    case kMsgSetFocus:
      // Gaining focus makes the entry active. Losing it commits, which is applied on the next
      // timer tick.
      editState = kEditActive;
      return boxOwn();
    case kMsgKillFocus:
      editState = kEditCommit;
      return boxOwn();
    case kMsgKeyDown:
      // Return commits and Escape cancels; neither key reaches the box itself.
      if (message.virtualKey == kVkReturn) {
        editState = kEditCommit;
        return 0;
      }
      if (message.virtualKey == kVkEscape) {
        editState = kEditCancel;
        return 0;
      }
      return boxOwn();
    case kMsgChar:
      // Backspace always passes, and entries without a parameter accept any character.
      if (editParam && message.character != kVkBack && !EntryCharacterAllowed(message.character)) return 0;
      return boxOwn();
    default:
      return boxOwn();
  }
}

void IGraphicsWin::Resize(int newWidth, int newHeight) {
  if (newWidth == Width() && newHeight == Height()) return;
  // Example: growing from 600 to 700 wide gives dw 100, and each window grown below widens by 100
  // from its own current size.
  const int dw = newWidth - Width();
  const int dh = newHeight - Height();
  IGraphics::Resize(newWidth, newHeight);
  if (!window) return;
  WindowSystem& system = *ownView.system;
  // The plug-in's ApiId picks which windows grow. The editor window grows unless it is 4. The
  // parent, plus the grandparent when that has a parent of its own, grows unless it is 1 or 3.
  const int api = Plugin() ? Plugin()->ApiId() : 0;
  auto grow = [&](WindowId w) {
    const WindowRect r = system.GetRectInParent(w);
    system.ResizeWindow(w, r.Width() + dw, r.Height() + dh);
  };
  if (api != 4) grow(window);
  if (api != 1 && api != 3) {
    const WindowId parent = system.GetParent(window);
    if (parent) {
      grow(parent);
      const WindowId grandparent = system.GetParent(parent);
      if (grandparent && system.GetParent(grandparent)) grow(grandparent);
    }
  }
  system.Invalidate(window, nullptr);
  system.UpdateWindow(window);
}

LICE_IBitmap* IGraphicsWin::LoadPlatformBitmap(int resourceId, const char* name) {
  if (!HasPngExtension(name)) return nullptr;
  // Only the header is read now; the pixels are decoded when first drawn.
  return LazyPngBitmap::FromResource(moduleHandle, resourceId).release();
}

int IGraphicsWin::ShowMessageBox(const char* /*text*/, const char* /*caption*/, int /*type*/) {
  // There is no message box on this desktop layer: 0 is the answer of a box that could not be shown.
  return 0;
}

bool IGraphicsWin::OpenUrl(const char* url, const char* /*title*/, const char* confirmText,
                           const char* failureText) {
  if (!url || !*url) return false;
  // A confirmation that cannot be asked is not given.
  if (confirmText && ShowMessageBox(confirmText, "", 0) == 0) return false;
  // An open window's system opens the link; when the window is closed, the parent's system is used
  // instead.
  if (window && ownView.system->OpenUrl(url)) return true;
  if (!window && parentWindow.system && parentWindow.system->OpenUrl(url)) return true;
  if (failureText) ShowMessageBox(failureText, "", 0);
  return false;
}

bool IGraphicsWin::GetClipboardText(std::string& text) {
  // The open window's system is asked, or the last parent's when the window is closed; on failure
  // the text is emptied.
  WindowSystem* system = window ? ownView.system : parentWindow.system;
  if (system && system->GetClipboardText(text)) return true;
  text.clear();
  return false;
}

double IGraphicsWin::GetScreenScale() {
  WindowSystem* system = window ? ownView.system : parentWindow.system;
  if (!system) return 1.0;
  double x = 96.0;
  double y = 96.0;
  system->GetScreenDpi(x, y);
  // The scale is the larger of the two resolutions divided by 96, so 144 by 96 gives 1.5. Without
  // any system it is 1.
  return std::max(x, y) / 96.0;
}

std::string IGraphicsWin::GetHostPath() {
  char path[4096];
  // readlink adds no terminator, so the string is built from the returned length. The result is
  // the program's folder with a trailing slash.
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  return FolderOf(std::string(path, static_cast<std::size_t>(n)));
}

std::string IGraphicsWin::GetPluginPath() {
  // The link map of the module that holds KeyCodeOfVirtualKey names this module's file, which is
  // resolved to an absolute path before its folder is taken.
  Dl_info info{};
  link_map* module = nullptr;
  if (!dladdr1(reinterpret_cast<void*>(&KeyCodeOfVirtualKey), &info, reinterpret_cast<void**>(&module),
               RTLD_DL_LINKMAP) ||
      !module) {
    return {};
  }
  // Linked into the program itself, the module is the program.
  if (!module->l_name || !*module->l_name) return GetHostPath();
  char* full = realpath(module->l_name, nullptr);
  if (!full) return {};
  const std::string path(full);
  std::free(full);
  return FolderOf(path);
}

std::string IGraphicsWin::GetDesktopPath() { return UserDirectory("XDG_DESKTOP_DIR", "Desktop"); }

std::string IGraphicsWin::GetDocumentsPath() { return UserDirectory("XDG_DOCUMENTS_DIR", "Documents"); }

std::string IGraphicsWin::GetAppDataPath(bool system) {
  if (system) {
    // The first of the shared data folders.
    std::string dirs = Environment("XDG_DATA_DIRS");
    if (dirs.empty()) dirs = "/usr/local/share";
    // Only the part before the first colon is returned; with the variable unset, the fallback is
    // /usr/local/share.
    return dirs.substr(0, dirs.find(':'));
  }
  const std::string data = Environment("XDG_DATA_HOME");
  // When XDG_DATA_HOME is empty, the user's data folder defaults to home/.local/share.
  return data.empty() ? HomeFolder() + "/.local/share" : data;
}
