#pragma once

#include <cstdint>
#include <string>

#include "platform/window/WindowTypes.h"

// A virtual X server of the test's own, on a display number nobody else uses.
class VirtualDisplay {
 public:
  VirtualDisplay() = default;
  ~VirtualDisplay() { Stop(); }
  static bool Installed();
  bool Start();
  void Stop();
  const std::string& Name() const { return name; }

 private:
  int pid = -1;
  std::string name;
};

// Plays the user on a display connection: sends pointer and key events to
// windows and reads back what the server shows. Kept apart from the editor's
// headers, whose names Xlib's would clash with.
class XUser {
 public:
  // display: an open Xlib Display* of the calling thread.
  explicit XUser(void* display) : display(display) {}

  // button 1 left, 3 right; held: the buttons down before (kKeyStateLeft ...).
  void Press(WindowId window, int button, int x, int y, unsigned held = 0);
  void Release(WindowId window, int button, int x, int y);
  void Move(WindowId window, int x, int y, unsigned held);
  // A key by its X name ("a", "minus", "Return"), pressed and released.
  void Key(WindowId window, const char* keyName);
  // 0xRRGGBB of a pixel as the server shows it.
  std::uint32_t PixelAt(WindowId window, int x, int y);

  // From another thread with a connection of its own: waits up to timeoutMs
  // for a mapped window with this name and clicks at the centre of its
  // entry of entryCount equal rows (inside a border). False when none came.
  static bool ClickMenuEntry(const std::string& displayName, const char* windowName, int border, int entryCount,
                             int entry, int timeoutMs);
  // A plain top-level window made by another client, mapped; 0 on failure.
  static WindowId CreateForeignWindow(void* otherDisplay, int width, int height);
  static void* Open(const std::string& displayName);
  static void Close(void* display);

 private:
  void* display;
  unsigned long time = 1000;
};
