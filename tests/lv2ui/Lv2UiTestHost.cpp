/*
 * Implements the test host. HostDisplay wraps one Xlib connection that creates parent frames,
 * captures pixels, finds windows by name and fakes pointer input through XTest. UiInstance dlopens
 * the editor library, builds the LV2 feature array and forwards port events and idle, show and
 * hide calls to the descriptor. The write, touch and resize callbacks receive the UiInstance as
 * their handle and append to its public vectors, so a test reads those vectors after idling. URIDs
 * come from one mutex-guarded table shared by the whole process. ReadPng and WritePng convert
 * between PNG files and the same 0xRRGGBB layout that Capture returns.
 */
#include "tests/lv2ui/Lv2UiTestHost.h"

#include <dlfcn.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include <cairo.h>
#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {

// Every HostDisplay method goes through this cast because the connection is stored as void*.
Display* D(void* display) { return static_cast<Display*>(display); }

// The host's own error handler, as a GTK host has one: it counts what reaches it.
int hostHandlerErrors = 0;
// Returning 0 lets Xlib carry on after the error. The counter is global, so it adds up errors from
// any connection whose errors reach this handler.
int CountHostError(Display*, XErrorEvent*) {
  ++hostHandlerErrors;
  return 0;
}

// A URID map for every instance of the process.
std::mutex mapLock;
// Index i holds the URI mapped to i + 1, so id 0 is never handed out.
std::vector<std::string> mapped;

// A linear search under the lock returns the old id for a URI already seen; a new URI is appended
// and gets the new size. For example, the first URI maps to 1, a second distinct one to 2, and
// asking for the first again returns 1. The handle is ignored, which is why the constructor can
// call this with nullptr.
LV2_URID MapUri(LV2_URID_Map_Handle, const char* uri) {
  std::lock_guard guard(mapLock);
  for (std::size_t i = 0; i < mapped.size(); ++i) {
    if (mapped[i] == uri) return static_cast<LV2_URID>(i + 1);
  }
  mapped.emplace_back(uri);
  return static_cast<LV2_URID>(mapped.size());
}

// One map serves every UiInstance, so a URI has the same id across instances and across loaded
// copies of the editor.
LV2_URID_Map uridMap{nullptr, MapUri};

void WriteFunction(LV2UI_Controller controller, std::uint32_t port, std::uint32_t size, std::uint32_t protocol,
                   const void* buffer) {
  auto* ui = static_cast<UiInstance*>(const_cast<void*>(controller));
  // Only float writes (protocol 0 with a four-byte payload) are recorded; anything else is dropped
  // without a trace.
  if (protocol != 0 || size != sizeof(float)) return;
  float value = 0.0f;
  std::memcpy(&value, buffer, sizeof value);
  ui->writes.push_back({port, value});
}

// The touch handle is the UiInstance itself, which Touch casts back.
LV2UI_Feature_Handle TouchHandleOf(UiInstance* ui) { return ui; }

void Touch(LV2UI_Feature_Handle handle, std::uint32_t port, bool grabbed) {
  static_cast<UiInstance*>(handle)->touches.push_back({port, grabbed});
}

// Returns 0 to report the resize as accepted; the size is only recorded and no window is changed.
int Resize(LV2UI_Feature_Handle handle, int width, int height) {
  static_cast<UiInstance*>(handle)->resizes.emplace_back(width, height);
  return 0;
}

// Searches window's children depth-first for one whose WM_NAME equals name and which is viewable;
// the first match in XQueryTree's order wins. With recurse false, only direct children are
// checked. Returns 0 when nothing matches or XQueryTree fails.
Window FindNamed(Display* d, Window window, const char* name, bool recurse) {
  Window rootReturn = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, window, &rootReturn, &parent, &children, &count)) return 0;
  Window found = 0;
  // The loop stops as soon as a match is found, including one found inside a recursive call.
  for (unsigned i = 0; i < count && !found; ++i) {
    char* title = nullptr;
    if (XFetchName(d, children[i], &title) && title && std::strcmp(title, name) == 0) {
      XWindowAttributes attributes;
      if (XGetWindowAttributes(d, children[i], &attributes) && attributes.map_state == IsViewable) found = children[i];
    }
    if (title) XFree(title);
    if (!found && recurse) found = FindNamed(d, children[i], name, true);
  }
  if (children) XFree(children);
  return found;
}

}  // namespace

HostDisplay::HostDisplay(const std::string& name) {
  // When the open fails, display stays null, which IsOpen reports.
  display = XOpenDisplay(name.c_str());
  // XSetErrorHandler is process-wide, so this handler replaces whatever handler was installed
  // before.
  XSetErrorHandler(CountHostError);
}

HostDisplay::~HostDisplay() {
  if (display) XCloseDisplay(D(display));
}

unsigned long HostDisplay::CreateParent(int x, int y, int width, int height) {
  Display* d = D(display);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;  // placed where asked, window manager or not
  attributes.background_pixel = BlackPixel(d, DefaultScreen(d));
  const Window w = XCreateWindow(d, DefaultRootWindow(d), x, y, static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                 CWOverrideRedirect | CWBackPixel, &attributes);
  XMapWindow(d, w);
  // The sync ensures the window exists and is mapped on the server before its id is handed to an
  // editor.
  XSync(d, False);
  return w;
}

void HostDisplay::DestroyWindow(unsigned long window) {
  XDestroyWindow(D(display), window);
  XSync(D(display), False);
}

std::vector<unsigned long> HostDisplay::Children(unsigned long window) {
  Window rootReturn = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  std::vector<unsigned long> result;
  if (XQueryTree(D(display), window, &rootReturn, &parent, &children, &count)) {
    result.assign(children, children + count);
  }
  if (children) XFree(children);
  return result;
}

// Reads back from the server with XGetImage and returns an empty vector when the read fails. Each
// pixel is masked to its low 24 bits, dropping any bits above the colour the visual carries.
std::vector<std::uint32_t> HostDisplay::Capture(unsigned long window, int width, int height) {
  std::vector<std::uint32_t> pixels;
  XImage* image = XGetImage(D(display), window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                            AllPlanes, ZPixmap);
  if (!image) return pixels;
  pixels.resize(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      pixels[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu;
    }
  }
  XDestroyImage(image);
  return pixels;
}

void HostDisplay::ScreenOrigin(unsigned long window, int& x, int& y) {
  Window child = 0;
  // Translates the window's (0, 0) into root coordinates; child is required by the call but not
  // used.
  XTranslateCoordinates(D(display), window, DefaultRootWindow(D(display)), 0, 0, &x, &y, &child);
}

void HostDisplay::MovePointer(int screenX, int screenY) {
  // Screen -1 means the pointer's current screen, and CurrentTime applies the motion at once. The
  // sync makes the event reach the server before the test looks at the result.
  XTestFakeMotionEvent(D(display), -1, screenX, screenY, CurrentTime);
  XSync(D(display), False);
}

void HostDisplay::Button(int button, bool down) {
  XTestFakeButtonEvent(D(display), static_cast<unsigned>(button), down ? True : False, CurrentTime);
  XSync(D(display), False);
}

unsigned long HostDisplay::FindTopLevel(const char* name) {
  // Only direct children of the root are checked.
  return FindNamed(D(display), DefaultRootWindow(D(display)), name, false);
}

unsigned long HostDisplay::FindChild(unsigned long window, const char* name) {
  return FindNamed(D(display), window, name, true);
}

// Sends the WM_DELETE_WINDOW protocol message straight to the window. With an empty event mask, it
// goes only to the client that created the window.
void HostDisplay::AskToClose(unsigned long window) {
  Display* d = D(display);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, window, False, NoEventMask, &e);
  XSync(d, False);
}

void HostDisplay::Sync() { XSync(D(display), False); }

int HostDisplay::HostHandlerErrors() const { return hostHandlerErrors; }

// Everything the feature array points to lives here on the heap, so the addresses handed to the
// editor stay fixed. options ends with a zeroed terminator entry, as LV2 option lists require.
struct UiInstance::FeatureData {
  LV2UI_Touch touch;
  LV2UI_Resize resize;
  // options[0] points at this value, so it must outlive the editor.
  float scale = 0.0f;
  LV2_Options_Option options[2];
  LV2_Feature parent, touchFeature, resizeFeature, map, idle, optionsFeature;
  std::vector<const LV2_Feature*> list;
};

UiInstance::UiInstance(const std::string& bundle, const UiOptions& options) {
  library = dlopen((bundle + "/spoolex_ui.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  // On any failure, handle stays null, which Valid() reports; the destructor then releases only
  // what was actually opened.
  if (!library) return;
  using DescriptorFunction = const LV2UI_Descriptor* (*)(std::uint32_t);
  auto entry = reinterpret_cast<DescriptorFunction>(dlsym(library, "lv2ui_descriptor"));
  // Only descriptor index 0 is used.
  const LV2UI_Descriptor* ui = entry ? entry(0) : nullptr;
  if (!ui) return;
  descriptor = ui;

  featureData = std::make_unique<FeatureData>();
  FeatureData& f = *featureData;
  f.touch = LV2UI_Touch{TouchHandleOf(this), Touch};
  f.resize = LV2UI_Resize{this, Resize};
  f.scale = options.scaleFactor;
  // The key and type are URIDs from the same map the editor receives, so the editor can match
  // them.
  f.options[0] = {LV2_OPTIONS_INSTANCE, 0, MapUri(nullptr, LV2_UI__scaleFactor), sizeof(float),
                  MapUri(nullptr, LV2_ATOM__Float), &f.scale};
  f.options[1] = {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr};
  f.parent = {LV2_UI__parent, reinterpret_cast<void*>(options.parent)};
  f.touchFeature = {LV2_UI__touch, &f.touch};
  f.resizeFeature = {LV2_UI__resize, &f.resize};
  f.map = {LV2_URID__map, &uridMap};
  // This feature carries no data; it only announces that the host calls the idle interface.
  f.idle = {LV2_UI__idleInterface, nullptr};
  f.optionsFeature = {LV2_OPTIONS__options, f.options};
  // Resize, map and idle are always offered; the other three depend on options, and the trailing
  // null ends the array. With default options (no parent, scale 0, touch on), the list is resize,
  // map, idle, touch, null.
  f.list = {&f.resizeFeature, &f.map, &f.idle};
  if (options.parent) f.list.push_back(&f.parent);
  if (options.touch) f.list.push_back(&f.touchFeature);
  if (options.scaleFactor > 0.0f) f.list.push_back(&f.optionsFeature);
  f.list.push_back(nullptr);
  LV2UI_Widget made = nullptr;
  // The UiInstance is passed as the controller, which is how WriteFunction finds where to record
  // writes.
  handle = ui->instantiate(ui, options.pluginUri, bundle.c_str(), WriteFunction, this, &made, f.list.data());
  // The widget pointer is stored as an integer, so tests can use it as an X window id.
  widget = reinterpret_cast<unsigned long>(made);
}

UiInstance::~UiInstance() {
  // The editor is cleaned up before its code is unloaded, and the feature data is freed only after
  // that, when nothing can read it anymore.
  if (handle) static_cast<const LV2UI_Descriptor*>(descriptor)->cleanup(handle);
  if (library) dlclose(library);
  featureData.reset();
}

int UiInstance::Idle() {
  const auto* ui = static_cast<const LV2UI_Descriptor*>(descriptor);
  // The interface is looked up on each call. In the LV2 idle interface, a nonzero answer means the
  // editor has been closed.
  const auto* idle = static_cast<const LV2UI_Idle_Interface*>(ui->extension_data(LV2_UI__idleInterface));
  return idle->idle(handle);
}

int UiInstance::IdleFor(int ms) {
  // The editor always idles at least once, even when ms is 0. For ms = 20, there are roughly four
  // rounds of idle plus a 5 ms sleep, fewer if idling itself takes time.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  int result = 0;
  do {
    result = Idle();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  } while (std::chrono::steady_clock::now() < end);
  return result;
}

void UiInstance::PortEvent(std::uint32_t port, float value) {
  // The value goes out as a float with protocol 0, the same form WriteFunction accepts.
  static_cast<const LV2UI_Descriptor*>(descriptor)->port_event(handle, port, sizeof value, 0, &value);
}

int UiInstance::Show() {
  const auto* ui = static_cast<const LV2UI_Descriptor*>(descriptor);
  const auto* show = static_cast<const LV2UI_Show_Interface*>(ui->extension_data(LV2_UI__showInterface));
  return show->show(handle);
}

int UiInstance::Hide() {
  const auto* ui = static_cast<const LV2UI_Descriptor*>(descriptor);
  const auto* show = static_cast<const LV2UI_Show_Interface*>(ui->extension_data(LV2_UI__showInterface));
  return show->hide(handle);
}

// Cairo stores image pixels as native-endian 32-bit words with 0xRRGGBB in the low bits, so
// masking each word gives Capture's layout. Rows are located by stride, which can exceed width ×
// 4. On failure, cairo returns an error surface, which is destroyed the same way.
bool ReadPng(const std::string& path, std::vector<std::uint32_t>& pixels, int& width, int& height) {
  cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
  const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  if (ok) {
    cairo_surface_flush(surface);
    width = cairo_image_surface_get_width(surface);
    height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    pixels.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
      for (int x = 0; x < width; ++x) pixels[static_cast<std::size_t>(y) * width + x] = row[x] & 0xFFFFFFu;
    }
  }
  cairo_surface_destroy(surface);
  return ok;
}

bool WritePng(const std::string& path, const std::vector<std::uint32_t>& pixels, int width, int height) {
  // RGB24 ignores the top byte, so pixels are copied unchanged. pixels must hold at least width ×
  // height entries.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  const int stride = cairo_image_surface_get_stride(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < width; ++x) row[x] = pixels[static_cast<std::size_t>(y) * width + x];
  }
  // This tells cairo that its data was written directly, before the surface is encoded.
  cairo_surface_mark_dirty(surface);
  const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}
