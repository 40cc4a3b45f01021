/*
 * EditBoxProcedure only defers to the window system's DefaultProcedure. EditBoxDefaultAction
 * applies the edit model to keys and characters, and it repaints only when HandleDefault reports a
 * change.
 */
#include "platform/window/WindowSystem.h"

#include "platform/window/EditBoxModel.h"

std::intptr_t EditBoxProcedure(WindowSystem& system, WindowId box, WindowMessage& message) {
  return system.DefaultProcedure(box, message);
}

std::intptr_t EditBoxDefaultAction(WindowSystem& system, WindowId box, WindowId parent, EditBoxModel& edit,
                                   WindowMessage& message) {
  switch (message.type) {
    case kMsgChar:
    case kMsgKeyDown:
      if (edit.HandleDefault(message)) system.Invalidate(box, nullptr);
      return 0;
    case kMsgSetFocus:
    case kMsgKillFocus:
      system.Invalidate(box, nullptr);
      return 0;
    case kMsgLButtonDown:
      system.SetFocus(box);
      return 0;
    case kMsgMouseWheel:
      // Without a parent, the wheel message is dropped and answered with 0.
      return parent ? system.SendMessage(parent, message) : 0;
    default:
      return 0;
  }
}
