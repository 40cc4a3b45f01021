#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A small LV2 UI host for the tests: it loads the editor's shared object as
// suil does (dlopen per instance), offers ui:parent, ui:resize, ui:touch,
// urid:map and the options, records what the editor writes and touches, and
// pumps its idle interface. The parent windows belong to the host's own
// display connection, as a real host's do. Kept apart from Xlib's headers.

struct PortWrite {
  std::uint32_t port;
  float value;
};

struct PortTouch {
  std::uint32_t port;
  bool grabbed;
};

// The host's side of the display.
class HostDisplay {
 public:
  explicit HostDisplay(const std::string& name);
  ~HostDisplay();
  HostDisplay(const HostDisplay&) = delete;
  HostDisplay& operator=(const HostDisplay&) = delete;

  bool IsOpen() const { return display != nullptr; }
  // The Xlib connection, for XUser's sent events.
  void* XDisplay() const { return display; }
  // A mapped top-level window at (x, y) on the screen, as a host's editor frame.
  unsigned long CreateParent(int x, int y, int width, int height);
  void DestroyWindow(unsigned long window);
  std::vector<unsigned long> Children(unsigned long window);
  // 0xRRGGBB of every pixel of the window as the server shows it, row by row.
  std::vector<std::uint32_t> Capture(unsigned long window, int width, int height);
  // The window's origin on the screen.
  void ScreenOrigin(unsigned long window, int& x, int& y);
  // The real pointer, through XTest.
  void MovePointer(int screenX, int screenY);
  void Button(int button, bool down);
  // The first mapped top-level window with this name, 0 when none.
  unsigned long FindTopLevel(const char* name);
  // A child (at any depth) of window with this name, 0 when none.
  unsigned long FindChild(unsigned long window, const char* name);
  // As a window manager would when the user closes a window.
  void AskToClose(unsigned long window);
  void Sync();

  // Errors on this connection that reached the handler the host installed.
  int HostHandlerErrors() const;

 private:
  void* display = nullptr;
};

struct UiOptions {
  unsigned long parent = 0;  // 0: no ui:parent
  float scaleFactor = 0.0f;  // 0: no ui:scaleFactor option
  bool touch = true;
  const char* pluginUri = "urn:velkor:spoolex";
};

// One editor instance; its shared object is loaded for it and unloaded with it.
class UiInstance {
 public:
  UiInstance(const std::string& bundle, const UiOptions& options);
  ~UiInstance();
  UiInstance(const UiInstance&) = delete;
  UiInstance& operator=(const UiInstance&) = delete;

  bool Valid() const { return handle != nullptr; }
  unsigned long Widget() const { return widget; }
  int Idle();
  // Idles every 5 ms for ms milliseconds; the answer of the last idle call.
  int IdleFor(int ms);
  void PortEvent(std::uint32_t port, float value);
  int Show();
  int Hide();

  std::vector<PortWrite> writes;
  std::vector<PortTouch> touches;
  std::vector<std::pair<int, int>> resizes;

 private:
  struct FeatureData;
  // What the features point to: a host keeps it for the editor's whole life.
  std::unique_ptr<FeatureData> featureData;
  void* library = nullptr;
  const void* descriptor = nullptr;
  void* handle = nullptr;
  unsigned long widget = 0;
};

// Reads a PNG into 0xRRGGBB pixels; false when it cannot.
bool ReadPng(const std::string& path, std::vector<std::uint32_t>& pixels, int& width, int& height);
bool WritePng(const std::string& path, const std::vector<std::uint32_t>& pixels, int width, int height);
