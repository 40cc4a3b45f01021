#pragma once

#include <cstdint>

#include "platform/window/WindowTypes.h"

class WindowSystem;

// What a window procedure is told. The kinds and the key-state and
// virtual-key codes follow the Windows messages the editor was designed
// around, so the shared window procedure reads them the same on every backend.
enum WindowMessageType : int {
  kMsgCreate,
  kMsgDestroy,
  kMsgSize,
  kMsgSetFocus,
  kMsgKillFocus,
  kMsgPaint,
  kMsgClose,
  kMsgKeyDown,
  kMsgKeyUp,
  kMsgChar,
  kMsgTimer,
  kMsgCtlColorEdit,
  kMsgMouseMove,
  kMsgLButtonDown,
  kMsgLButtonUp,
  kMsgLButtonDblClk,
  kMsgRButtonDown,
  kMsgRButtonUp,
  kMsgRButtonDblClk,
  kMsgMButtonDown,
  kMsgMButtonUp,
  kMsgMouseWheel,
  kMsgCommand,
};

// Key-state word of mouse messages.
enum KeyStateFlags : unsigned {
  kKeyStateLeft = 1,
  kKeyStateRight = 2,
  kKeyStateShift = 4,
  kKeyStateControl = 8,
  kKeyStateMiddle = 0x10,
};

// Virtual-key codes of key messages. Letters and digits use their upper-case
// ASCII codes; the numeric pad and function keys follow on from 96 and 112.
enum VirtualKey : int {
  kVkBack = 0x08,
  kVkTab = 0x09,
  kVkReturn = 0x0D,
  kVkShift = 0x10,
  kVkControl = 0x11,
  kVkMenu = 0x12,  // Alt
  kVkEscape = 0x1B,
  kVkSpace = 0x20,
  kVkEnd = 0x23,
  kVkHome = 0x24,
  kVkLeft = 0x25,
  kVkUp = 0x26,
  kVkRight = 0x27,
  kVkDown = 0x28,
  kVkDelete = 0x2E,
  kVkNumpad0 = 0x60,
  kVkF1 = 0x70,
};

// Colours an edit box asks its parent for (kMsgCtlColorEdit), as 0xRRGGBB.
struct EditColours {
  std::uint32_t background = 0xFFFFFF;
  std::uint32_t foreground = 0x000000;
};

struct WindowMessage {
  int type = kMsgCreate;
  // Mouse messages: client position; kMsgMouseWheel: screen position.
  int x = 0;
  int y = 0;
  unsigned keyState = 0;
  int wheelDelta = 0;           // 120 per notch, positive away from the user
  int virtualKey = 0;           // kMsgKeyDown, kMsgKeyUp
  std::uint32_t character = 0;  // kMsgChar: a Unicode code point
  int timerId = 0;              // kMsgTimer
  void* createParam = nullptr;  // kMsgCreate
  std::uint32_t command = 0;    // kMsgCommand: id in the low 16 bits, notification code above
  WindowId editBox = 0;         // kMsgCtlColorEdit: the box asking
  EditColours* colours = nullptr;  // kMsgCtlColorEdit: filled by a parent that colours the box
};

// A window procedure; a class's procedure serves all its windows.
using WindowProcedure = std::intptr_t (*)(WindowSystem& system, WindowId window, WindowMessage& message);
