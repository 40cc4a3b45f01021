/*
 * Records a component's declarations in call order. Each Add call appends a Field tagged with its
 * kind, property maps are made and owned here, and processing procedures are kept together with
 * the map they were registered with. Property() reads through the first procedure's map, so the
 * order of AddProcessProcNative calls decides which properties are seen.
 */
#include "host/HostComponentDescriptor.h"

AAX_Result HostComponentDescriptor::AddAudioIn(std::int32_t field) {
  fields.push_back({.kind = FieldKind::AudioIn, .index = field});
  return kAAX_Success;
}

AAX_Result HostComponentDescriptor::AddAudioOut(std::int32_t field) {
  fields.push_back({.kind = FieldKind::AudioOut, .index = field});
  return kAAX_Success;
}

AAX_Result HostComponentDescriptor::AddAudioBufferLength(std::int32_t field) {
  fields.push_back({.kind = FieldKind::BufferLength, .index = field});
  return kAAX_Success;
}

AAX_Result HostComponentDescriptor::AddMidiNode(std::int32_t field, std::int32_t nodeType, const char* name,
                                                std::uint32_t mask) {
  fields.push_back({.kind = FieldKind::MidiNode, .index = field, .nodeType = nodeType,
                    .name = name ? name : "", .mask = mask});
  return kAAX_Success;
}

AAX_Result HostComponentDescriptor::AddPrivateData(std::int32_t field, std::int32_t bytes, std::int32_t options) {
  // A negative size is refused and nothing is recorded.
  if (bytes < 0) return kAAX_ErrorNullObject;
  fields.push_back({.kind = FieldKind::PrivateData, .index = field, .bytes = bytes, .options = options});
  return kAAX_Success;
}

AAX_Result HostComponentDescriptor::AddMeters(std::int32_t field, const AAX_CTypeID* /*meterIds*/,
                                              std::uint32_t count) {
  // Only the number of meter ids is kept; the ids themselves are not read.
  fields.push_back({.kind = FieldKind::Meters, .index = field, .meterCount = count});
  return kAAX_Success;
}

AAX_Result HostComponentDescriptor::AddAuxOutputStem(std::int32_t field, AAX_EStemFormat stem, const char* name) {
  fields.push_back({.kind = FieldKind::AuxOutputStem, .index = field, .name = name ? name : "", .stem = stem});
  return kAAX_Success;
}

AAX_IACFPropertyMap* HostComponentDescriptor::NewPropertyMap() {
  maps.push_back(MakeHostRef<HostPropertyMap>());
  HostPropertyMap* map = maps.back().Get();
  // maps keeps one reference, and the returned pointer carries the caller's.
  map->AddRef();  // the caller's reference
  return map;
}

AAX_Result HostComponentDescriptor::AddProcessProcNative(AAX_AlgorithmProc proc, AAX_IACFPropertyMap* properties,
                                                         void* initProc, void* backgroundProc,
                                                         AAX_CTypeID* outId) {
  HostPropertyMap* known = nullptr;
  // properties must be a map made by this descriptor's NewPropertyMap; a null map is accepted and
  // stored as null.
  for (const auto& map : maps) {
    if (map.Get() == properties) known = map.Get();
  }
  if (!proc || (properties && !known)) return kAAX_ErrorNullObject;
  procs.push_back({proc, known, initProc, backgroundProc});
  // The id handed back is the procedure's 1-based position: the first procedure gets 1, the second
  // gets 2.
  if (outId) *outId = static_cast<AAX_CTypeID>(procs.size());
  return kAAX_Success;
}

std::int32_t HostComponentDescriptor::Property(std::int32_t id, std::int32_t fallback) const {
  std::int32_t value = fallback;
  // value keeps the fallback unless GetProperty writes it; with no procedure or a null map, the
  // fallback is returned unchanged.
  if (HostPropertyMap* map = Properties()) map->GetProperty(id, &value);
  return value;
}
