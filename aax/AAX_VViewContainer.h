/*
 * Wraps the host's view-container interface, queried once at construction. Each call goes to the
 * host only when that query succeeded; otherwise it returns null or kAAX_ErrorNullObject without
 * calling the host.
 */
#pragma once

#include "aax/AAX_CHostRef.h"
#include "aax/interface/AAX_IACFViewContainer.h"

// Module-side view of the host's editor view. User-interface thread.
class AAX_VViewContainer {
 public:
  // If the container does not answer the V1 interface query, host stays empty and IsValid reports
  // false.
  explicit AAX_VViewContainer(IACFUnknown* container)
      : host(AAX_QueryHost<AAX_IACFViewContainer>(container, IID_IAAXViewContainerV1)) {}
  bool IsValid() const { return static_cast<bool>(host); }

  void* GetNativeView() const { return host ? host->GetNativeView() : nullptr; }
  AAX_Result SetViewSize(const AAX_Point& size) const {
    return host ? host->SetViewSize(size) : kAAX_ErrorNullObject;
  }
  AAX_Result GetModifiers(std::uint32_t* modifiers) const {
    return host ? host->GetModifiers(modifiers) : kAAX_ErrorNullObject;
  }
  AAX_Result HandleParameterMouseDown(AAX_CParamID id, std::uint32_t modifiers) const {
    return host ? host->HandleParameterMouseDown(id, modifiers) : kAAX_ErrorNullObject;
  }

 private:
  AAX_CHostRef<AAX_IACFViewContainer> host;
};
