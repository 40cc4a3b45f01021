#pragma once

struct _XDisplay;

// Xlib has one error handler per process, and its default one ends the
// process on any protocol error (a parent window that a host destroyed, a
// drawable gone). Code loaded into someone else's process must neither leave
// its own handler behind nor let the host's see errors of its connection.
//
// While a trap is alive, errors on its display are recorded (LastError) and
// errors on any other connection go on to the handler that was installed
// before. Ending the trap makes a round trip first, so the errors of every
// request sent meanwhile have been seen, then puts the earlier handler back.
// Traps nest; all of them belong to the thread that uses the display.
class X11ErrorTrap {
 public:
  explicit X11ErrorTrap(_XDisplay* display);
  ~X11ErrorTrap();
  X11ErrorTrap(const X11ErrorTrap&) = delete;
  X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

  // The display is about to be closed (closing makes its own round trip):
  // the trap's end leaves it alone.
  void DisplayClosing() { display = nullptr; }

  // The error code of the last error recorded on any trapped display (or by
  // the process handler), 0 when none; Reset forgets it.
  static int LastError();
  static void ResetLastError();

  // For a program that owns its process: records the errors of every
  // connection, for good. Installed once by a window system made for that.
  static void InstallForProcess();

 private:
  _XDisplay* display;
  _XDisplay* outerDisplay;
  void* outerHandler;
};
