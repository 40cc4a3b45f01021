/*
 * Answers the host's parameter questions by looking identifiers up in parameterList, with a null
 * identifier looked up as the empty string, and passes set, touch and release requests to the
 * parameter found. Initialize wraps the host controller, automation and transport, and creates the
 * host parameters only on its first call with a context. Uninitialize drops those host links but
 * keeps the parameters. ApplyHostValue is the path by which host values come back: it stores the
 * value in the parameter, marks it dirty in the packet dispatcher and bumps the change counter.
 */
#include "aax/AAX_CEffectParameters.h"

#include <cstring>
#include <string>

#include "aax/AAX_CEditorAccess.h"
#include "aax/LiveObjectCount.h"

namespace {
// The bypass identifier is reported to the host only when the plug-in has listed a parameter under
// it.
constexpr const char* kMasterBypassId = "MasterBypassID";

// Writes value through out and answers success, or answers kAAX_ErrorNullObject without writing
// when out is null. The callers look the parameter up first, so an unknown id is reported ahead of
// a null out.
template <typename Value>
AAX_Result Answer(Value* out, Value value) {
  if (!out) return kAAX_ErrorNullObject;
  *out = value;
  return kAAX_Success;
}
}  // namespace

AAX_CEffectParameters::AAX_CEffectParameters() { liveObjectCount.fetch_add(1); }

AAX_CEffectParameters::~AAX_CEffectParameters() {
  // automation is declared after parameterList and so is destroyed first; unhooking here keeps the
  // list from holding a pointer to a destroyed member.
  parameterList.SetAutomationDelegate(nullptr);
  liveObjectCount.fetch_sub(1);
}

std::int32_t AAX_CEffectParameters::QueryInterface(const acfIID& iid, void** out) {
  if (!out) return kAAX_ErrorNullObject;
  if (iid == IID_IAAXEffectParametersV1 || iid == IID_IACFUnknown) {
    AddRef();
    *out = static_cast<AAX_IACFEffectParameters*>(this);
    return kAAX_Success;
  }
  // Our own extension for hosts without an editor window (AAX_IACFEditorAccess.h).
  if (iid == IID_IAAXEditorAccessV1) return AAX_QueryEditorAccess(*this, out);
  *out = nullptr;
  return kAAX_ErrorUnimplemented;
}

AAX_Result AAX_CEffectParameters::Initialize(IACFUnknown* hostContext) {
  // Nothing is attached and no parameters are made here, so a later Initialize with a context
  // still creates them.
  if (!hostContext) return kAAX_ErrorNotInitialized;
  controller.Attach(hostContext);
  automation.Attach(hostContext);
  // The query's reference is released when this local goes at the end of the function.
  AAX_CHostRef<AAX_IACFTransport> transport(
      AAX_QueryHost<AAX_IACFTransport>(hostContext, IID_IAAXTransportV1));
  hostTransport.Point(transport.Get());  // the host context keeps its transport alive
  // The list gets the automation delegate only when the host offered an automation interface;
  // otherwise it gets null.
  parameterList.SetAutomationDelegate(automation.IsValid() ? &automation : nullptr);
  // A host may initialise again after uninitialising; the parameters are made only once.
  if (hostParametersCreated) return kAAX_Success;
  // Set before the call, so a failing CreateHostParameters is not run again by a later Initialize.
  hostParametersCreated = true;
  return CreateHostParameters();
}

AAX_Result AAX_CEffectParameters::Uninitialize() {
  // The list is unhooked before automation detaches, so it never points at a detached delegate.
  parameterList.SetAutomationDelegate(nullptr);
  automation.Detach();
  controller.Detach();
  hostTransport.Point(nullptr);
  return kAAX_Success;
}

AAX_Result AAX_CEffectParameters::GetNumberOfParameters(std::int32_t* count) {
  return Answer(count, static_cast<std::int32_t>(parameterList.Count()));
}

AAX_Result AAX_CEffectParameters::GetMasterBypassParameter(AAX_IString* id) {
  if (!id) return kAAX_ErrorNullObject;
  id->Set(parameterList.Find(kMasterBypassId) ? kMasterBypassId : "");
  return kAAX_Success;
}

AAX_Result AAX_CEffectParameters::GetParameterIsAutomatable(AAX_CParamID id, bool* automatable) {
  const AAX_IParameter* parameter = parameterList.Find(id ? id : "");
  return parameter ? Answer(automatable, parameter->Automatable()) : kAAX_ErrorInvalidParameterId;
}

AAX_Result AAX_CEffectParameters::GetParameterNumberOfSteps(AAX_CParamID id, std::int32_t* steps) {
  const AAX_IParameter* parameter = parameterList.Find(id ? id : "");
  if (!parameter) return kAAX_ErrorInvalidParameterId;
  return Answer(steps, static_cast<std::int32_t>(parameter->NumberOfSteps()));
}

AAX_Result AAX_CEffectParameters::GetParameterName(AAX_CParamID id, AAX_IString* name) {
  if (!name) return kAAX_ErrorNullObject;
  const AAX_IParameter* parameter = parameterList.Find(id ? id : "");
  // An unknown identifier gets an empty name and success, not kAAX_ErrorInvalidParameterId as in
  // the other lookups; only a null name is an error.
  name->Set(parameter ? parameter->Name().c_str() : "");
  return kAAX_Success;
}

AAX_Result AAX_CEffectParameters::GetParameterNameOfLength(AAX_CParamID id, AAX_IString* name,
                                                          std::int32_t length) {
  // The identifier is checked before the output, so an unknown id with a null name answers
  // kAAX_ErrorInvalidParameterId.
  const AAX_IParameter* parameter = parameterList.Find(id ? id : "");
  if (!parameter) return kAAX_ErrorInvalidParameterId;
  if (!name) return kAAX_ErrorNullObject;
  name->Set(parameter->NameOfLength(length).c_str());
  return kAAX_Success;
}

AAX_Result AAX_CEffectParameters::GetParameterDefaultNormalizedValue(AAX_CParamID id, double* value) {
  const AAX_IParameter* parameter = parameterList.Find(id ? id : "");
  return parameter ? Answer(value, parameter->GetNormalizedDefaultValue()) : kAAX_ErrorInvalidParameterId;
}

AAX_Result AAX_CEffectParameters::GetParameterType(AAX_CParamID id, std::int32_t* type) {
  const AAX_IParameter* parameter = parameterList.Find(id ? id : "");
  return parameter ? Answer(type, parameter->Type()) : kAAX_ErrorInvalidParameterId;
}

AAX_Result AAX_CEffectParameters::GetParameter(AAX_CParamID id, AAX_IParameter** parameter) {
  AAX_IParameter* found = parameterList.Find(id ? id : "");
  return found ? Answer(parameter, found) : kAAX_ErrorInvalidParameterId;
}

AAX_Result AAX_CEffectParameters::GetParameterIndex(AAX_CParamID id, std::int32_t* index) {
  // IndexOf gives a negative number for an unknown identifier, which becomes
  // kAAX_ErrorInvalidParameterId.
  const int found = parameterList.IndexOf(id ? id : "");
  return found >= 0 ? Answer(index, static_cast<std::int32_t>(found)) : kAAX_ErrorInvalidParameterId;
}

AAX_Result AAX_CEffectParameters::GetParameterIdFromIndex(std::int32_t index, AAX_IString* id) {
  const AAX_IParameter* parameter = parameterList.At(index);
  if (!parameter) return kAAX_ErrorInvalidParameterId;
  if (!id) return kAAX_ErrorNullObject;
  id->Set(parameter->Identifier());
  return kAAX_Success;
}

AAX_Result AAX_CEffectParameters::GetParameterNormalizedValue(AAX_CParamID id, double* value) {
  const AAX_IParameter* parameter = parameterList.Find(id ? id : "");
  return parameter ? Answer(value, parameter->GetNormalizedValue()) : kAAX_ErrorInvalidParameterId;
}

AAX_Result AAX_CEffectParameters::GetParameterValueString(AAX_CParamID id, AAX_IString* text,
                                                         std::int32_t maxLength) {
  const AAX_IParameter* parameter = parameterList.Find(id ? id : "");
  if (!parameter) return kAAX_ErrorInvalidParameterId;
  if (!text) return kAAX_ErrorNullObject;
  std::string shown;
  // The result of GetValueString is not checked; whatever text it leaves in shown, possibly empty,
  // is passed to the host.
  parameter->GetValueString(maxLength, &shown);
  text->Set(shown.c_str());
  return kAAX_Success;
}

AAX_Result AAX_CEffectParameters::GetParameterStringFromValue(AAX_CParamID id, double normalized,
                                                             AAX_IString* text, std::int32_t maxLength) {
  const AAX_IParameter* parameter = parameterList.Find(id ? id : "");
  if (!parameter) return kAAX_ErrorInvalidParameterId;
  if (!text) return kAAX_ErrorNullObject;
  std::string shown;
  parameter->GetStringFromNormalizedValue(normalized, maxLength, &shown);
  text->Set(shown.c_str());
  return kAAX_Success;
}

AAX_Result AAX_CEffectParameters::GetParameterValueFromString(AAX_CParamID id, double* normalized,
                                                             const char* text) {
  const AAX_IParameter* parameter = parameterList.Find(id ? id : "");
  if (!parameter) return kAAX_ErrorInvalidParameterId;
  if (!normalized) return kAAX_ErrorNullObject;
  // A null text is read as the empty string, and a text the parameter cannot convert answers
  // kAAX_ErrorInvalidStringConversion.
  if (!parameter->GetNormalizedValueFromString(text ? text : "", normalized)) {
    return kAAX_ErrorInvalidStringConversion;
  }
  return kAAX_Success;
}

AAX_Result AAX_CEffectParameters::SetParameterNormalizedValue(AAX_CParamID id, double normalized) {
  AAX_IParameter* parameter = parameterList.Find(id ? id : "");
  if (!parameter) return kAAX_ErrorInvalidParameterId;
  // Unlike ApplyHostValue, this neither marks the packet dispatcher dirty nor counts a change.
  parameter->SetNormalizedValue(normalized);
  return kAAX_Success;
}

AAX_Result AAX_CEffectParameters::TouchParameter(AAX_CParamID id) {
  AAX_IParameter* parameter = parameterList.Find(id ? id : "");
  if (!parameter) return kAAX_ErrorInvalidParameterId;
  parameter->Touch();
  return kAAX_Success;
}

AAX_Result AAX_CEffectParameters::ReleaseParameter(AAX_CParamID id) {
  AAX_IParameter* parameter = parameterList.Find(id ? id : "");
  if (!parameter) return kAAX_ErrorInvalidParameterId;
  parameter->Release();
  return kAAX_Success;
}

AAX_Result AAX_CEffectParameters::ApplyHostValue(AAX_CParamID id, double normalized, std::int32_t /*source*/) {
  AAX_IParameter* parameter = parameterList.Find(id ? id : "");
  if (!parameter) return kAAX_ErrorInvalidParameterId;
  parameter->UpdateNormalizedValue(normalized);
  // The change is counted even when SetDirty fails, and that failure is still the answer returned
  // to the host.
  const AAX_Result result = packetDispatcher.SetDirty(id);
  changeCount.fetch_add(1);
  return result;
}

AAX_Result AAX_CEffectParameters::GetNumberOfChanges(std::int32_t* changes) {
  // Once the atomic counter wraps past its maximum to a negative number, *changes is left
  // untouched while success is still answered; a null changes is ignored the same way.
  const std::int32_t count = changeCount.load();
  if (count >= 0 && changes) *changes = count;
  return kAAX_Success;
}

AAX_Result AAX_CEffectParameters::GetNumberOfChunks(std::int32_t* count) { return Answer(count, 1); }

AAX_Result AAX_CEffectParameters::ChunkIdAt(std::int32_t /*index*/, AAX_CTypeID* id) {
  if (id) *id = 0;
  return kAAX_ErrorInvalidChunkIndex;
}

AAX_Result AAX_CEffectParameters::ChunkSize(AAX_CTypeID /*id*/, std::uint32_t* size) {
  if (size) *size = 0;
  return kAAX_ErrorInvalidChunkId;
}

AAX_Result AAX_CEffectParameters::ReadChunk(AAX_CTypeID /*id*/, AAX_SPlugInChunk* /*chunk*/) {
  return kAAX_ErrorInvalidChunkId;
}

AAX_Result AAX_CEffectParameters::WriteChunk(AAX_CTypeID /*id*/, const AAX_SPlugInChunk* /*chunk*/) {
  return kAAX_ErrorInvalidChunkId;
}

AAX_Result AAX_CEffectParameters::CompareChunk(const AAX_SPlugInChunk* /*chunk*/, bool* isEqual) {
  if (isEqual) *isEqual = true;
  return kAAX_Success;
}

AAX_Result AAX_CEffectParameters::FillPrivateData(std::int32_t /*field*/, void* block, std::uint32_t bytes) {
  // The block is zeroed whatever field is asked for, and a null block is skipped with success.
  if (block) std::memset(block, 0, bytes);
  return kAAX_Success;
}
