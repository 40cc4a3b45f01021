#pragma once

#include "aax/interface/AAX_Types.h"
#include "aax/interface/IACFUnknown.h"

// Host side: automation of host parameters. A set request is answered by the
// host calling the instance's ApplyHostValue, at once or later, on a thread of
// its choosing.
class AAX_IACFAutomationDelegate : public IACFUnknown {
 public:
  virtual AAX_Result RegisterParameter(AAX_CParamID id) = 0;
  virtual AAX_Result UnregisterParameter(AAX_CParamID id) = 0;
  virtual AAX_Result PostSetValueRequest(AAX_CParamID id, double normalized) = 0;
  virtual AAX_Result PostCurrentValue(AAX_CParamID id, double normalized) = 0;
  virtual AAX_Result PostTouchRequest(AAX_CParamID id) = 0;
  virtual AAX_Result PostReleaseRequest(AAX_CParamID id) = 0;

 protected:
  ~AAX_IACFAutomationDelegate() = default;
};
