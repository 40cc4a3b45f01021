#pragma once

#include <memory>

#include "aax/AAX_CHostRef.h"
#include "aax/AAX_CUnknown.h"
#include "aax/AAX_VController.h"
#include "aax/AAX_VTransport.h"
#include "aax/AAX_VViewContainer.h"
#include "aax/interface/AAX_IACFEffectGUI.h"
#include "aax/interface/AAX_IACFEffectParameters.h"

// The module's editor object as the host sees it: keeps the host controller,
// the instance's effect-parameters interface, the transport and the view
// container it is given; the subclass makes and removes the editor view.
// Counted in liveObjectCount while it lives.
//
// Threads: every call arrives on the host's user-interface thread.
class AAX_CEffectGUI : public AAX_CUnknown<AAX_IACFEffectGUI> {
 public:
  AAX_CEffectGUI();
  ~AAX_CEffectGUI() override;

  std::int32_t QueryInterface(const acfIID& iid, void** out) override;

  AAX_Result Initialize(IACFUnknown* hostContext) override;
  AAX_Result Uninitialize() override;
  AAX_Result NotificationReceived(std::uint32_t, const void*, std::uint32_t) override { return kAAX_Success; }
  AAX_Result SetViewContainer(IACFUnknown* container) override;
  AAX_Result GetViewSize(AAX_Point*) override { return kAAX_Success; }
  AAX_Result Draw(const AAX_Point&, const AAX_Point&) override { return kAAX_Success; }
  AAX_Result TimerWakeup() override { return kAAX_Success; }
  AAX_Result ParameterUpdated(AAX_CParamID) override { return kAAX_Success; }
  AAX_Result GetCustomLabel(std::uint32_t, char*, std::uint32_t) override { return kAAX_ErrorNullObject; }
  AAX_Result SetControlHighlightInfo(AAX_CParamID, bool, std::int32_t) override { return kAAX_Success; }

 protected:
  virtual void CreateViewContents() = 0;
  virtual void CreateViewContainer() = 0;
  virtual void DeleteViewContainer() = 0;
  // Sends ParameterUpdated for every host parameter of the instance.
  virtual void UpdateAllParameters();
  // Before the host references go: whatever the view holds of the instance.
  virtual void ReleaseViewContents() {}

  AAX_IACFEffectParameters* EffectParameters() const { return effectParameters.Get(); }
  // Null while the host gives no container.
  AAX_VViewContainer* ViewContainer() const { return viewContainer.get(); }
  const AAX_VController& Controller() const { return controller; }

 private:
  void ReleaseHostReferences();

  AAX_VController controller;
  AAX_CHostRef<AAX_IACFEffectParameters> effectParameters;
  std::unique_ptr<AAX_VViewContainer> viewContainer;
  AAX_CHostRef<AAX_IACFTransport> transportHost;
  AAX_VTransport transport;
};
