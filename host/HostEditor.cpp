/*
 * Creates the editor object, keeps only its effect GUI interface and initialises it with the
 * context; tear-down withdraws any open container, then uninitialises and releases the editor.
 */
#include "host/HostEditor.h"

#include "aax/interface/AAX_UIDs.h"

HostEditor::HostEditor(AAX_CreateObjectProc create, IACFUnknown* context) {
  IACFUnknown* created = create ? create() : nullptr;
  if (!created) return;
  void* found = nullptr;
  if (created->QueryInterface(IID_IAAXEffectGUIV1, &found) == 0) gui = static_cast<AAX_IACFEffectGUI*>(found);
  // The reference from create is dropped once the query is done; gui keeps the reference the query
  // returned and releases it in the destructor.
  created->Release();
  if (gui) initializeResult = gui->Initialize(context);
}

HostEditor::~HostEditor() {
  if (!gui) return;
  Withdraw();
  gui->Uninitialize();
  gui->Release();
}

std::optional<AAX_Point> HostEditor::ViewSize() const {
  if (!gui) return std::nullopt;
  // A point the editor leaves unwritten reads back as the marker.
  AAX_Point size{-1.0f, -1.0f};
  if (gui->GetViewSize(&size) != kAAX_Success || size.vert < 0.0f || size.horz < 0.0f) return std::nullopt;
  return size;
}

AAX_Result HostEditor::Show(HostRef<HostViewContainer> given) {
  if (!gui) return kAAX_ErrorNullObject;
  // An empty container is handled as a withdrawal.
  if (!given) return Withdraw();
  container = std::move(given);
  return gui->SetViewContainer(static_cast<AAX_IACFViewContainer*>(container.Get()));
}

AAX_Result HostEditor::Withdraw() {
  if (!gui || !container) return kAAX_Success;
  const AAX_Result result = gui->SetViewContainer(nullptr);
  // The container is let go only after the editor has been told to drop it.
  container = HostRef<HostViewContainer>();
  return result;
}
