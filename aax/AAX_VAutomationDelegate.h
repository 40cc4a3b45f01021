/*
 * Wraps the host automation interface queried from the host context. Each post or registration
 * call forwards to the host, or returns kAAX_ErrorNullObject when none is attached.
 */
#pragma once

#include "aax/AAX_CHostRef.h"
#include "aax/interface/AAX_IACFAutomationDelegate.h"

// Module-side view of the host's automation. Set at initialise; used from the
// host threads, the editor thread and the audio thread.
class AAX_VAutomationDelegate {
 public:
  void Attach(IACFUnknown* hostContext) {
    // Reset drops any interface held before, so calling Attach again replaces the previous host
    // object.
    host.Reset(AAX_QueryHost<AAX_IACFAutomationDelegate>(hostContext, IID_IAAXAutomationDelegateV1));
  }
  void Detach() { host.Reset(); }
  bool IsValid() const { return static_cast<bool>(host); }

  AAX_Result RegisterParameter(AAX_CParamID id) const {
    return host ? host->RegisterParameter(id) : kAAX_ErrorNullObject;
  }
  AAX_Result UnregisterParameter(AAX_CParamID id) const {
    return host ? host->UnregisterParameter(id) : kAAX_ErrorNullObject;
  }
  AAX_Result PostSetValueRequest(AAX_CParamID id, double normalized) const {
    return host ? host->PostSetValueRequest(id, normalized) : kAAX_ErrorNullObject;
  }
  AAX_Result PostCurrentValue(AAX_CParamID id, double normalized) const {
    return host ? host->PostCurrentValue(id, normalized) : kAAX_ErrorNullObject;
  }
  AAX_Result PostTouchRequest(AAX_CParamID id) const {
    return host ? host->PostTouchRequest(id) : kAAX_ErrorNullObject;
  }
  AAX_Result PostReleaseRequest(AAX_CParamID id) const {
    return host ? host->PostReleaseRequest(id) : kAAX_ErrorNullObject;
  }

 private:
  AAX_CHostRef<AAX_IACFAutomationDelegate> host;
};
