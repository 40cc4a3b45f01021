#pragma once

#include "aax/AAX_CHostRef.h"
#include "aax/interface/AAX_IACFController.h"

// Module-side view of an instance's host controller. Set at initialise; read
// on the host threads and the audio thread.
class AAX_VController {
 public:
  void Attach(IACFUnknown* hostContext) {
    host.Reset(AAX_QueryHost<AAX_IACFController>(hostContext, IID_IAAXControllerV1));
  }
  void Detach() { host.Reset(); }
  bool IsValid() const { return static_cast<bool>(host); }

  AAX_Result GetSampleRate(float* rate) const { return host ? host->GetSampleRate(rate) : kAAX_ErrorNullObject; }
  AAX_Result GetInputStemFormat(AAX_EStemFormat* stem) const {
    return host ? host->GetInputStemFormat(stem) : kAAX_ErrorNullObject;
  }
  AAX_Result GetOutputStemFormat(AAX_EStemFormat* stem) const {
    return host ? host->GetOutputStemFormat(stem) : kAAX_ErrorNullObject;
  }
  AAX_Result SetSignalLatency(std::int32_t samples) const {
    return host ? host->SetSignalLatency(samples) : kAAX_ErrorNullObject;
  }

 private:
  AAX_CHostRef<AAX_IACFController> host;
};
