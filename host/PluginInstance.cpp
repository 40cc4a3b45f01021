/*
 * Drives one plug-in instance through its life. The constructor reads stem formats and procedures
 * from the descriptors, makes the host objects, creates the effect-parameters object through the
 * effect's factory and builds a render context from the component's fields. Initialize fills the
 * private blocks, so it must come before rendering. Render prepares the context, calls the
 * algorithm and then advances the transport. Parameter and chunk calls go straight to the
 * effect-parameters object and assume Valid().
 */
#include "host/PluginInstance.h"

#include "aax/interface/AAX_CString.h"
#include "host/HostEditorContext.h"

// Members are initialised in declaration order. This places the stem formats before the controller
// built from them, and the three host objects before hostContext, which shares them.
PluginInstance::PluginInstance(const HostEffectDescriptor& effect, const HostComponentDescriptor& component,
                               const Options& options)
    : inputStem(static_cast<AAX_EStemFormat>(component.Property(kAAX_PropertyInputStemFormat))),
      outputStem(static_cast<AAX_EStemFormat>(component.Property(kAAX_PropertyOutputStemFormat))),
      options(options),
      controller(MakeHostRef<HostController>(options.sampleRate, inputStem, outputStem)),
      automation(MakeHostRef<HostAutomation>(options.automation)),
      transport(MakeHostRef<HostTransport>()),
      hostContext(MakeHostRef<HostInstanceContext>(controller, automation, transport)) {
  // Only the first process procedure becomes the algorithm. A component without one renders
  // nothing.
  if (!component.ProcessProcs().empty()) algorithm = component.ProcessProcs().front().proc;
  editorProc = effect.Proc(kAAX_ProcPtrEffectGui);
  AAX_CreateObjectProc create = effect.Proc(kAAX_ProcPtrEffectParameters);
  // If the factory is missing or returns null, parameters stays null, Valid() is false and no
  // render context is built.
  IACFUnknown* created = create ? create() : nullptr;
  if (!created) return;
  void* found = nullptr;
  // The query adds the reference that parameters keeps. Releasing created afterwards drops the
  // factory's creation reference.
  if (created->QueryInterface(IID_IAAXEffectParametersV1, &found) == 0) {
    parameters = static_cast<AAX_IACFEffectParameters*>(found);
  }
  created->Release();
  // This runs even when the query failed, in which case automation is pointed at null.
  automation->Target(parameters);
  BuildContext(component);
}

PluginInstance::~PluginInstance() {
  if (!parameters) return;
  // Requests still on their way are applied before the instance lets go of the host.
  automation->Drain();
  Uninitialize();
  // The target is cleared before the final release, so automation is not left pointing at a
  // released object.
  automation->Target(nullptr);
  parameters->Release();
}

std::unique_ptr<HostEditor> PluginInstance::CreateEditor() const {
  // The context takes its own references to the controller, the transport and the parameters. Its
  // creation reference is released when this function returns, after HostEditor has been built
  // with the raw pointer.
  auto context = MakeHostRef<HostEditorContext>(controller, transport, parameters);
  return std::make_unique<HostEditor>(editorProc, context.Get());
}

AAX_Result PluginInstance::Initialize() {
  if (!parameters) return kAAX_ErrorNullObject;
  const AAX_Result result = parameters->Initialize(hostContext.Get());
  // initialized records only success, so Uninitialize skips a plug-in whose Initialize failed. The
  // blocks are filled either way.
  initialized = result == kAAX_Success;
  FillPrivateBlocks();
  return result;
}

AAX_Result PluginInstance::Uninitialize() {
  // Calling this twice, or without a successful Initialize, returns success without reaching the
  // plug-in.
  if (!parameters || !initialized) return kAAX_Success;
  initialized = false;
  return parameters->Uninitialize();
}

void PluginInstance::BuildContext(const HostComponentDescriptor& component) {
  for (const HostComponentDescriptor::Field& field : component.Fields()) {
    // Fields whose index lies outside the render context are skipped.
    if (field.index < 0 || field.index >= kAAX_RenderFieldCount) continue;
    switch (field.kind) {
      case HostComponentDescriptor::FieldKind::BufferLength:
        context[field.index] = &frameCount;
        break;
      case HostComponentDescriptor::FieldKind::MidiNode:
        // Transport MIDI nodes get the transport as an AAX_IACFTransport pointer. All other MIDI
        // nodes share one zeroed 32-byte idle node.
        context[field.index] = field.nodeType == kAAX_MidiNodeTransport
                                   ? static_cast<void*>(static_cast<AAX_IACFTransport*>(transport.Get()))
                                   : static_cast<void*>(idleMidiNode.data());
        break;
      case HostComponentDescriptor::FieldKind::PrivateData:
      case HostComponentDescriptor::FieldKind::Meters: {
        // Meters take one float each, so 8 meters need 32 bytes. Private data uses its declared
        // size.
        const std::int32_t bytes = field.kind == HostComponentDescriptor::FieldKind::Meters
                                       ? static_cast<std::int32_t>(field.meterCount * sizeof(float))
                                       : field.bytes;
        // The size is rounded up to whole 8-byte words, plus one spare word, all zeroed. For
        // example, 13 bytes gives (13 + 7) / 8 + 1 = 3 words.
        privateBlocks.push_back({field.index, bytes, std::vector<std::uint64_t>((bytes + 7) / 8 + 1, 0)});
        context[field.index] = privateBlocks.back().storage.data();
        break;
      }
      default:
        break;  // audio buffers are set by each render call
    }
  }
  // Storage of earlier blocks may have moved while the list grew.
  for (PrivateBlock& block : privateBlocks) context[block.field] = block.storage.data();
}

void PluginInstance::FillPrivateBlocks() {
  for (PrivateBlock& block : privateBlocks) {
    // Blocks are filled in field order. Each gets its declared byte count, not the size of its
    // rounded storage.
    parameters->FillPrivateData(block.field, block.storage.data(), static_cast<std::uint32_t>(block.bytes));
  }
}

void* PluginInstance::PrepareContext(const float* const* inputs, float* const* outputs, int frames) {
  // Only this context's fields change, so several instances can each be prepared before a single
  // render call.
  context[kAAX_FieldAudioInputs] = const_cast<float**>(inputs);
  context[kAAX_FieldAudioOutputs] = const_cast<float**>(outputs);
  // Buffer-length fields point at frameCount, so the new length shows through them.
  frameCount = frames;
  return static_cast<void*>(context);
}

void PluginInstance::Render(const float* const* inputs, float* const* outputs, int frames) {
  if (!algorithm) return;
  // The algorithm receives a one-entry array of context pointers, passed as a begin and end pair.
  void* const entries[1] = {PrepareContext(inputs, outputs, frames)};
  algorithm(entries, entries + 1);
  // The transport advances after the algorithm, so the block sees the transport position at its
  // start.
  if (options.advanceTransport) transport->Advance(frames, options.sampleRate);
}

int PluginInstance::ParameterCount() const {
  std::int32_t count = 0;
  // The count stays 0 when the call writes nothing.
  parameters->GetNumberOfParameters(&count);
  return count;
}

std::string PluginInstance::ParameterId(int index) const {
  AAX_CString id;
  parameters->GetParameterIdFromIndex(index, &id);
  return id.Str();
}

std::string PluginInstance::ParameterName(const std::string& id) const {
  AAX_CString name;
  parameters->GetParameterName(id.c_str(), &name);
  return name.Str();
}

std::string PluginInstance::ValueString(const std::string& id, std::int32_t maxLength) const {
  AAX_CString text;
  parameters->GetParameterValueString(id.c_str(), &text, maxLength);
  return text.Str();
}

double PluginInstance::NormalizedValue(const std::string& id) const {
  // -1 lies outside the normalized range and is returned when the call writes nothing.
  double value = -1.0;
  parameters->GetParameterNormalizedValue(id.c_str(), &value);
  return value;
}

AAX_Result PluginInstance::Automate(const std::string& id, double normalized) {
  return automation->Automate(id.c_str(), normalized);
}

std::string PluginInstance::MasterBypassId() const {
  AAX_CString id;
  parameters->GetMasterBypassParameter(&id);
  return id.Str();
}

ChunkRecord PluginInstance::SaveChunk(AAX_Result* result) const {
  // Only the chunk at index 0 is saved. Each step runs only if the one before it succeeded. A
  // record is returned even on failure, with size 0 when the size was not read.
  AAX_CTypeID chunkId = 0;
  std::uint32_t size = 0;
  AAX_Result status = parameters->ChunkIdAt(0, &chunkId);
  if (status == kAAX_Success) status = parameters->ChunkSize(chunkId, &size);
  ChunkRecord record(size);
  record.Get()->chunkId = chunkId;
  if (status == kAAX_Success) status = parameters->ReadChunk(chunkId, record.Get());
  if (result) *result = status;
  return record;
}

AAX_Result PluginInstance::RestoreChunk(const ChunkRecord& record) {
  // The chunk id stored in the record selects which chunk the plug-in writes.
  return parameters->WriteChunk(record.Get()->chunkId, record.Get());
}

bool PluginInstance::CompareChunk(const ChunkRecord& record, AAX_Result* result) const {
  bool equal = false;
  const AAX_Result status = parameters->CompareChunk(record.Get(), &equal);
  if (result) *result = status;
  return equal;
}
