/*
 * Wraps a host component descriptor. Each Add call forwards to it, or returns kAAX_ErrorNullObject
 * when the wrapper holds no host object. Property maps made through NewPropertyMap are owned here,
 * so the pointers handed out stay valid for the descriptor's lifetime.
 */
#pragma once

#include <memory>
#include <vector>

#include "aax/AAX_CHostRef.h"
#include "aax/AAX_VPropertyMap.h"
#include "aax/interface/AAX_IACFComponentDescriptor.h"

// Module-side view of a host component descriptor; owns the property maps it
// creates. Registration thread.
class AAX_VComponentDescriptor {
 public:
  // A null host object is accepted; NewComponentDescriptor can pass one when the host gives none.
  explicit AAX_VComponentDescriptor(AAX_IACFComponentDescriptor* adopted) : host(adopted) {}

  AAX_Result AddAudioIn(std::int32_t field) { return host ? host->AddAudioIn(field) : kAAX_ErrorNullObject; }
  AAX_Result AddAudioOut(std::int32_t field) { return host ? host->AddAudioOut(field) : kAAX_ErrorNullObject; }
  AAX_Result AddAudioBufferLength(std::int32_t field) {
    return host ? host->AddAudioBufferLength(field) : kAAX_ErrorNullObject;
  }
  AAX_Result AddMidiNode(std::int32_t field, std::int32_t nodeType, const char* name, std::uint32_t mask) {
    return host ? host->AddMidiNode(field, nodeType, name, mask) : kAAX_ErrorNullObject;
  }
  AAX_Result AddPrivateData(std::int32_t field, std::int32_t bytes, std::int32_t options) {
    return host ? host->AddPrivateData(field, bytes, options) : kAAX_ErrorNullObject;
  }
  AAX_Result AddMeters(std::int32_t field, const AAX_CTypeID* ids, std::uint32_t count) {
    return host ? host->AddMeters(field, ids, count) : kAAX_ErrorNullObject;
  }
  AAX_Result AddAuxOutputStem(std::int32_t field, AAX_EStemFormat stem, const char* name) {
    return host ? host->AddAuxOutputStem(field, stem, name) : kAAX_ErrorNullObject;
  }
  // Null without a host object or when the host gives none.
  AAX_VPropertyMap* NewPropertyMap() {
    // Without a host object nothing is created and nothing is stored.
    if (!host) return nullptr;
    AAX_IACFPropertyMap* created = host->NewPropertyMap();
    if (!created) return nullptr;
    // Only maps the host actually gave are wrapped and kept.
    maps.push_back(std::make_unique<AAX_VPropertyMap>(created));
    return maps.back().get();
  }
  AAX_Result AddProcessProcNative(AAX_AlgorithmProc proc, AAX_VPropertyMap* properties,
                                  void* initProc, void* backgroundProc, AAX_CTypeID* outId) {
    if (!host) return kAAX_ErrorNullObject;
    // A null property map reaches the host as a null pointer; the two extra procedures pass
    // through untouched.
    return host->AddProcessProcNative(proc, properties ? properties->Host() : nullptr, initProc,
                                      backgroundProc, outId);
  }
  // Hands out the raw host pointer held here, for passing to an effect descriptor's AddComponent.
  AAX_IACFComponentDescriptor* Host() const { return host.Get(); }

 private:
  AAX_CHostRef<AAX_IACFComponentDescriptor> host;
  // Keeps each map wrapper alive as long as this descriptor, since callers hold raw pointers to
  // them.
  std::vector<std::unique_ptr<AAX_VPropertyMap>> maps;
};
