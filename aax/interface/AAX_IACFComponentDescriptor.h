/*
 * Declares the host-side interface through which the module describes one processing component.
 * Each Add call binds a render-context slot index to a role: audio in or out, buffer length, MIDI
 * node, private block, meters or auxiliary stem. AddProcessProcNative then registers the
 * processing procedure together with a property map taken from NewPropertyMap.
 */
#pragma once

#include "aax/interface/AAX_IACFPropertyMap.h"
#include "aax/interface/AAX_RenderContext.h"
#include "aax/interface/AAX_Types.h"
#include "aax/interface/IACFUnknown.h"

// Host side: one processing component: its render-context fields, its
// properties and its processing procedure.
class AAX_IACFComponentDescriptor : public IACFUnknown {
 public:
  virtual AAX_Result AddAudioIn(std::int32_t field) = 0;
  virtual AAX_Result AddAudioOut(std::int32_t field) = 0;
  virtual AAX_Result AddAudioBufferLength(std::int32_t field) = 0;
  virtual AAX_Result AddMidiNode(std::int32_t field, std::int32_t nodeType, const char* name,
                                 std::uint32_t mask) = 0;
  // bytes sizes the block the host reserves for that slot; the private-parameters slot is
  // documented as an 8-byte block.
  virtual AAX_Result AddPrivateData(std::int32_t field, std::int32_t bytes, std::int32_t options) = 0;
  virtual AAX_Result AddMeters(std::int32_t field, const AAX_CTypeID* meterIds,
                               std::uint32_t count) = 0;
  virtual AAX_Result AddAuxOutputStem(std::int32_t field, AAX_EStemFormat stem,
                                      const char* name) = 0;
  // A new property map holding one reference for the caller.
  virtual AAX_IACFPropertyMap* NewPropertyMap() = 0;
  // properties is a map obtained from NewPropertyMap; outId receives the host's identifier for the
  // registered procedure.
  virtual AAX_Result AddProcessProcNative(AAX_AlgorithmProc proc, AAX_IACFPropertyMap* properties,
                                          void* initProc, void* backgroundProc,
                                          AAX_CTypeID* outId) = 0;

 protected:
  // Protected and non-virtual, so the module cannot delete the host's object through this
  // interface and must end its use with Release.
  ~AAX_IACFComponentDescriptor() = default;
};
