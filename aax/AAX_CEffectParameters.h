#pragma once

#include <atomic>
#include <cstdint>

#include "aax/AAX_CPacketDispatcher.h"
#include "aax/AAX_CParameterList.h"
#include "aax/AAX_CUnknown.h"
#include "aax/AAX_VAutomationDelegate.h"
#include "aax/AAX_VController.h"
#include "aax/AAX_VTransport.h"
#include "aax/interface/AAX_IACFEffectParameters.h"

// The module's effect-parameters object: host parameter queries answered from
// parameterList, set requests, the change counter and the host interfaces of
// one instance. Counted in liveObjectCount while it lives.
class AAX_CEffectParameters : public AAX_CUnknown<AAX_IACFEffectParameters> {
 public:
  AAX_CEffectParameters();
  ~AAX_CEffectParameters() override;

  std::int32_t QueryInterface(const acfIID& iid, void** out) override;

  // Host main thread: wraps the host interfaces, then CreateHostParameters.
  AAX_Result Initialize(IACFUnknown* hostContext) override;
  // Host main thread: releases the host interfaces; the parameters stay.
  AAX_Result Uninitialize() override;

  // Host threads: the parameter queries.
  AAX_Result GetNumberOfParameters(std::int32_t* count) override;
  AAX_Result GetMasterBypassParameter(AAX_IString* id) override;
  AAX_Result GetParameterIsAutomatable(AAX_CParamID id, bool* automatable) override;
  AAX_Result GetParameterNumberOfSteps(AAX_CParamID id, std::int32_t* steps) override;
  AAX_Result GetParameterName(AAX_CParamID id, AAX_IString* name) override;
  AAX_Result GetParameterNameOfLength(AAX_CParamID id, AAX_IString* name, std::int32_t length) override;
  AAX_Result GetParameterDefaultNormalizedValue(AAX_CParamID id, double* value) override;
  AAX_Result GetParameterType(AAX_CParamID id, std::int32_t* type) override;
  AAX_Result GetParameter(AAX_CParamID id, AAX_IParameter** parameter) override;
  AAX_Result GetParameterIndex(AAX_CParamID id, std::int32_t* index) override;
  AAX_Result GetParameterIdFromIndex(std::int32_t index, AAX_IString* id) override;
  AAX_Result GetParameterNormalizedValue(AAX_CParamID id, double* value) override;
  AAX_Result GetParameterValueString(AAX_CParamID id, AAX_IString* text, std::int32_t maxLength) override;
  AAX_Result GetParameterStringFromValue(AAX_CParamID id, double normalized, AAX_IString* text,
                                         std::int32_t maxLength) override;
  AAX_Result GetParameterValueFromString(AAX_CParamID id, double* normalized, const char* text) override;
  // Any thread that edits: the editor, the audio thread, the group poll.
  AAX_Result SetParameterNormalizedValue(AAX_CParamID id, double normalized) override;
  AAX_Result TouchParameter(AAX_CParamID id) override;
  AAX_Result ReleaseParameter(AAX_CParamID id) override;
  // Host automation thread (or the thread of a set request the host answers at once).
  AAX_Result ApplyHostValue(AAX_CParamID id, double normalized, std::int32_t source) override;
  AAX_Result GetNumberOfChanges(std::int32_t* changes) override;

  // Host threads: state chunks; the plug-in side takes its own lock.
  AAX_Result GetNumberOfChunks(std::int32_t* count) override;
  AAX_Result ChunkIdAt(std::int32_t index, AAX_CTypeID* id) override;
  AAX_Result ChunkSize(AAX_CTypeID id, std::uint32_t* size) override;
  AAX_Result ReadChunk(AAX_CTypeID id, AAX_SPlugInChunk* chunk) override;
  AAX_Result WriteChunk(AAX_CTypeID id, const AAX_SPlugInChunk* chunk) override;
  AAX_Result CompareChunk(const AAX_SPlugInChunk* chunk, bool* isEqual) override;
  // Host thread, before the first render call.
  AAX_Result FillPrivateData(std::int32_t field, void* block, std::uint32_t bytes) override;

 protected:
  // The host's effect-initialisation hook, run once from Initialize.
  virtual AAX_Result CreateHostParameters() { return kAAX_Success; }

  AAX_CParameterList parameterList;
  AAX_VController controller;
  AAX_VAutomationDelegate automation;
  AAX_VTransport hostTransport;
  AAX_CPacketDispatcher packetDispatcher;
  std::atomic<std::int32_t> changeCount{0};

 private:
  bool hostParametersCreated = false;
};
