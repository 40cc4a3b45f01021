#pragma once

#include "aax/interface/AAX_Types.h"
#include "aax/interface/IACFUnknown.h"

// Host side: the transport; positions count ticks, 960000 to a quarter note.
// Called on the audio thread during a render call.
class AAX_IACFTransport : public IACFUnknown {
 public:
  virtual AAX_Result GetCurrentTempo(double* bpm) = 0;
  virtual AAX_Result IsTransportPlaying(bool* playing) = 0;
  virtual AAX_Result GetCurrentMeter(std::int32_t* numerator, std::int32_t* denominator) = 0;
  virtual AAX_Result GetCurrentTickPosition(std::int64_t* ticks) = 0;
  virtual AAX_Result GetCurrentNativeSampleLocation(std::int64_t* location) = 0;
  virtual AAX_Result GetCurrentLoopPosition(bool* looping, std::int64_t* startTick,
                                            std::int64_t* endTick) = 0;

 protected:
  ~AAX_IACFTransport() = default;
};
