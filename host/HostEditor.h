#pragma once

#include <optional>

#include "aax/interface/AAX_IACFEffectGUI.h"
#include "aax/interface/AAX_RenderContext.h"
#include "host/HostUnknown.h"
#include "host/HostViewContainer.h"

// The host's handle on one editor object of an instance: made through the
// effect's editor procedure, initialised with the instance's controller,
// shown in view containers and withdrawn from them, released at the end (an
// open container is withdrawn first, then the object is uninitialised).
// Empty when the effect has no editor procedure or it gave no editor object.
// Must not outlive its instance's module.
//
// Threads: the host's user-interface thread.
class HostEditor {
 public:
  // context answers the controller, transport and effect-parameters interfaces of the instance.
  HostEditor(AAX_CreateObjectProc create, IACFUnknown* context);
  HostEditor(const HostEditor&) = delete;
  HostEditor& operator=(const HostEditor&) = delete;
  ~HostEditor();

  bool Valid() const { return gui != nullptr; }
  AAX_Result InitializeResult() const { return initializeResult; }
  AAX_IACFEffectGUI& Gui() const { return *gui; }

  // The size the editor asks for, when it reports one.
  std::optional<AAX_Point> ViewSize() const;
  // Gives the editor a container (it opens its window inside); replaces one given before.
  AAX_Result Show(HostRef<HostViewContainer> container);
  // Withdraws the container: the editor closes its window.
  AAX_Result Withdraw();
  HostViewContainer* Container() const { return container.Get(); }

 private:
  AAX_IACFEffectGUI* gui = nullptr;
  AAX_Result initializeResult = kAAX_ErrorNullObject;
  HostRef<HostViewContainer> container;
};
