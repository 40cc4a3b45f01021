#pragma once

#include "aax/AAX_CHostRef.h"
#include "aax/interface/AAX_IACFTransport.h"

// Module-side view of a host transport. The render call points it at the
// transport of its context without taking a reference: the host keeps that
// transport alive for the call. Audio thread.
class AAX_VTransport {
 public:
  void Point(AAX_IACFTransport* transport) { host = transport; }
  bool IsValid() const { return host != nullptr; }

  AAX_Result GetCurrentTempo(double* bpm) const { return host ? host->GetCurrentTempo(bpm) : kAAX_ErrorNullObject; }
  AAX_Result IsTransportPlaying(bool* playing) const {
    return host ? host->IsTransportPlaying(playing) : kAAX_ErrorNullObject;
  }
  AAX_Result GetCurrentMeter(std::int32_t* numerator, std::int32_t* denominator) const {
    return host ? host->GetCurrentMeter(numerator, denominator) : kAAX_ErrorNullObject;
  }
  AAX_Result GetCurrentTickPosition(std::int64_t* ticks) const {
    return host ? host->GetCurrentTickPosition(ticks) : kAAX_ErrorNullObject;
  }
  AAX_Result GetCurrentNativeSampleLocation(std::int64_t* location) const {
    return host ? host->GetCurrentNativeSampleLocation(location) : kAAX_ErrorNullObject;
  }
  AAX_Result GetCurrentLoopPosition(bool* looping, std::int64_t* startTick, std::int64_t* endTick) const {
    return host ? host->GetCurrentLoopPosition(looping, startTick, endTick) : kAAX_ErrorNullObject;
  }

 private:
  AAX_IACFTransport* host = nullptr;
};
