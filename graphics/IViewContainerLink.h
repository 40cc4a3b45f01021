#pragma once

#include <cstdint>

// What the graphics core needs of the host's view container: the host may
// take a mouse-down on a control bound to a parameter (for its own automation
// gestures) before the control sees it.
class IViewContainerLink {
 public:
  virtual ~IViewContainerLink() = default;
  // Modifier mask the host reports for the current event. User-interface thread.
  virtual std::uint32_t GetModifiers() = 0;
  // paramId is the host's parameter identifier ("1" for index 0); 0 means the
  // host took the event. User-interface thread.
  virtual int HandleParameterMouseDown(const char* paramId, std::uint32_t modifiers) = 0;
};
