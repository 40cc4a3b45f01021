#include "platform/window/WindowSystem.h"

std::intptr_t EditBoxProcedure(WindowSystem& system, WindowId box, WindowMessage& message) {
  return system.DefaultProcedure(box, message);
}
