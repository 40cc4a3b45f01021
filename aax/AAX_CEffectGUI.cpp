/*
 * Ties the editor object to one instance's host. Initialize takes the controller, the instance's
 * effect-parameters interface and the transport from the host context, then lets the subclass find
 * its view contents. SetViewContainer opens the subclass's view in the host's container and pushes
 * every parameter to it. Uninitialize tears down in the reverse order: view container, then view
 * contents, then host references. The destructor releases any host references still held.
 */
#include "aax/AAX_CEffectGUI.h"

#include "aax/LiveObjectCount.h"
#include "aax/interface/AAX_CString.h"
#include "aax/interface/AAX_IACFTransport.h"
#include "aax/interface/AAX_UIDs.h"

AAX_CEffectGUI::AAX_CEffectGUI() { liveObjectCount.fetch_add(1); }

AAX_CEffectGUI::~AAX_CEffectGUI() {
  ReleaseHostReferences();
  liveObjectCount.fetch_sub(1);
}

std::int32_t AAX_CEffectGUI::QueryInterface(const acfIID& iid, void** out) {
  if (!out) return kAAX_ErrorNullObject;
  if (iid == IID_IAAXEffectGUIV1 || iid == IID_IACFUnknown) {
    AddRef();
    *out = static_cast<AAX_IACFEffectGUI*>(this);
    return kAAX_Success;
  }
  *out = nullptr;
  return kAAX_ErrorUnimplemented;
}

AAX_Result AAX_CEffectGUI::Initialize(IACFUnknown* hostContext) {
  // A second initialise starts from nothing rather than leaking the first one's references.
  if (controller.IsValid()) Uninitialize();
  controller.Attach(hostContext);
  if (!controller.IsValid()) return kAAX_ErrorNotInitialized;
  // Either query may give null, leaving that reference empty; UpdateAllParameters then returns at
  // once when the effect-parameters reference is empty.
  effectParameters.Reset(AAX_QueryHost<AAX_IACFEffectParameters>(hostContext, IID_IAAXEffectParametersV1));
  transportHost.Reset(AAX_QueryHost<AAX_IACFTransport>(hostContext, IID_IAAXTransportV1));
  transport.Point(transportHost.Get());
  CreateViewContents();
  return kAAX_Success;
}

AAX_Result AAX_CEffectGUI::Uninitialize() {
  // The window must not outlive the instance our reference keeps alive.
  if (viewContainer) {
    DeleteViewContainer();
    viewContainer.reset();
  }
  ReleaseViewContents();
  ReleaseHostReferences();
  return kAAX_Success;
}

AAX_Result AAX_CEffectGUI::SetViewContainer(IACFUnknown* container) {
  if (viewContainer) DeleteViewContainer();
  if (!container) {
    // Released at once: the host may destroy its view as soon as it has withdrawn it.
    viewContainer.reset();
    return kAAX_Success;
  }
  viewContainer = std::make_unique<AAX_VViewContainer>(container);
  CreateViewContainer();
  // A newly shown view hears of every parameter at once instead of waiting for individual updates.
  UpdateAllParameters();
  return kAAX_Success;
}

void AAX_CEffectGUI::UpdateAllParameters() {
  if (!effectParameters) return;
  std::int32_t count = 0;
  if (effectParameters->GetNumberOfParameters(&count) != kAAX_Success) return;
  for (std::int32_t index = 0; index < count; ++index) {
    AAX_CString id;
    // An index whose identifier the host does not give is skipped rather than ending the loop.
    if (effectParameters->GetParameterIdFromIndex(index, &id) == kAAX_Success) ParameterUpdated(id.Get());
  }
}

void AAX_CEffectGUI::ReleaseHostReferences() {
  // The transport view is cleared before the reference it points into is released.
  transport.Point(nullptr);
  transportHost.Reset();
  effectParameters.Reset();
  controller.Detach();
}
