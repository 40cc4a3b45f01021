#pragma once

#include "aax/interface/AAX_Types.h"
#include "aax/interface/IACFUnknown.h"

// Host side: what the host tells one instance about its setting.
class AAX_IACFController : public IACFUnknown {
 public:
  virtual AAX_Result GetSampleRate(float* rate) = 0;
  virtual AAX_Result GetInputStemFormat(AAX_EStemFormat* stem) = 0;
  virtual AAX_Result GetOutputStemFormat(AAX_EStemFormat* stem) = 0;
  virtual AAX_Result SetSignalLatency(std::int32_t samples) = 0;

 protected:
  ~AAX_IACFController() = default;
};
