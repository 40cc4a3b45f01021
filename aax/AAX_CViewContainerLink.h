#pragma once

#include "aax/AAX_VViewContainer.h"
#include "graphics/IViewContainerLink.h"

// The host's view container as the graphics core asks it about mouse-downs.
// Owned by the editor object, which points it at the container it was given.
// User-interface thread.
class AAX_CViewContainerLink final : public IViewContainerLink {
 public:
  void Point(const AAX_VViewContainer* current) { container = current; }

  std::uint32_t GetModifiers() override {
    std::uint32_t modifiers = 0;
    if (!container || container->GetModifiers(&modifiers) != kAAX_Success) return 0;
    return modifiers;
  }

  int HandleParameterMouseDown(const char* paramId, std::uint32_t modifiers) override {
    // Anything but 0 leaves the event to the control.
    if (!container) return kAAX_ErrorNullObject;
    return container->HandleParameterMouseDown(paramId, modifiers);
  }

 private:
  const AAX_VViewContainer* container = nullptr;
};
