#pragma once

#include "aax/interface/AAX_IString.h"
#include "aax/interface/AAX_SPlugInChunk.h"
#include "aax/interface/AAX_Types.h"
#include "aax/interface/IACFUnknown.h"

class AAX_IParameter;

// Module side: one instance's parameters and state as the host sees them.
// Initialise and uninitialise arrive on the host's main thread; parameter and
// chunk calls on its automation or user-interface threads; FillPrivateData
// before the first render call.
class AAX_IACFEffectParameters : public IACFUnknown {
 public:
  // The host context answers the controller, automation and transport interfaces.
  virtual AAX_Result Initialize(IACFUnknown* hostContext) = 0;
  virtual AAX_Result Uninitialize() = 0;

  virtual AAX_Result GetNumberOfParameters(std::int32_t* count) = 0;
  virtual AAX_Result GetMasterBypassParameter(AAX_IString* id) = 0;
  virtual AAX_Result GetParameterIsAutomatable(AAX_CParamID id, bool* automatable) = 0;
  virtual AAX_Result GetParameterNumberOfSteps(AAX_CParamID id, std::int32_t* steps) = 0;
  virtual AAX_Result GetParameterName(AAX_CParamID id, AAX_IString* name) = 0;
  virtual AAX_Result GetParameterNameOfLength(AAX_CParamID id, AAX_IString* name,
                                              std::int32_t length) = 0;
  virtual AAX_Result GetParameterDefaultNormalizedValue(AAX_CParamID id, double* value) = 0;
  virtual AAX_Result GetParameterType(AAX_CParamID id, std::int32_t* type) = 0;
  virtual AAX_Result GetParameter(AAX_CParamID id, AAX_IParameter** parameter) = 0;
  virtual AAX_Result GetParameterIndex(AAX_CParamID id, std::int32_t* index) = 0;
  virtual AAX_Result GetParameterIdFromIndex(std::int32_t index, AAX_IString* id) = 0;
  virtual AAX_Result GetParameterNormalizedValue(AAX_CParamID id, double* value) = 0;
  virtual AAX_Result GetParameterValueString(AAX_CParamID id, AAX_IString* text,
                                             std::int32_t maxLength) = 0;
  virtual AAX_Result GetParameterStringFromValue(AAX_CParamID id, double normalized,
                                                 AAX_IString* text, std::int32_t maxLength) = 0;
  virtual AAX_Result GetParameterValueFromString(AAX_CParamID id, double* normalized,
                                                 const char* text) = 0;
  // A set request: goes to the host, which answers with ApplyHostValue.
  virtual AAX_Result SetParameterNormalizedValue(AAX_CParamID id, double normalized) = 0;
  virtual AAX_Result TouchParameter(AAX_CParamID id) = 0;
  virtual AAX_Result ReleaseParameter(AAX_CParamID id) = 0;
  // The host's parameter update: the value now holds.
  virtual AAX_Result ApplyHostValue(AAX_CParamID id, double normalized, std::int32_t source) = 0;
  virtual AAX_Result GetNumberOfChanges(std::int32_t* changes) = 0;

  virtual AAX_Result GetNumberOfChunks(std::int32_t* count) = 0;
  virtual AAX_Result ChunkIdAt(std::int32_t index, AAX_CTypeID* id) = 0;
  virtual AAX_Result ChunkSize(AAX_CTypeID id, std::uint32_t* size) = 0;
  virtual AAX_Result ReadChunk(AAX_CTypeID id, AAX_SPlugInChunk* chunk) = 0;
  virtual AAX_Result WriteChunk(AAX_CTypeID id, const AAX_SPlugInChunk* chunk) = 0;
  virtual AAX_Result CompareChunk(const AAX_SPlugInChunk* chunk, bool* isEqual) = 0;

  // Fills a private render-context block before its first use.
  virtual AAX_Result FillPrivateData(std::int32_t field, void* block, std::uint32_t bytes) = 0;

 protected:
  ~AAX_IACFEffectParameters() = default;
};
