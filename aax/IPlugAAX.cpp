/*
 * Adapts the plug-in base to the host's effect-parameters interface. CreateHostParameters
 * publishes a master bypass, then one host parameter per plug-in parameter, whose ID is the
 * decimal index plus one. paramIds keeps that mapping so index and host ID convert both ways. Host
 * values arrive through ApplyHostValue, and plug-in edits leave through the Begin, Notify and End
 * methods. State travels as a parameter chunk, plus a four-byte quality chunk when there are
 * several qualities. RenderBlock maps each call's context onto the plug-in's buses under the
 * plug-in lock and points the transport there for that call's time queries.
 */
#include "aax/IPlugAAX.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "aax/AAX_CBinaryDisplayDelegate.h"
#include "aax/AAX_CBinaryTaperDelegate.h"
#include "aax/AAX_CIPlugTaperDelegate.h"
#include "aax/AAX_CLinearTaperDelegate.h"
#include "aax/AAX_CNumberDisplayDelegate.h"
#include "aax/AAX_CParameter.h"
#include "aax/AAX_CStringDisplayDelegate.h"
#include "aax/AAX_CUnitDisplayDelegateDecorator.h"
#include "aax/interface/AAX_CString.h"
#include "aax/interface/AAX_RenderContext.h"
#include "core/ChangeSource.h"
#include "core/StateChunk.h"

namespace {
constexpr int kAaxApiId = 4;
constexpr int kInitialBlockSize = 1024;
// Divisor from host ticks to quarter notes: 1,920,000 ticks give 2.0.
constexpr double kTicksPerQuarter = 960000.0;
// Step count reported for int and double parameters, which are marked continuous.
constexpr std::int32_t kContinuousSteps = 128;

// The plug-in index a host identifier names: its decimal number minus one; -1 for none.
int PlugIndexOfHostId(AAX_CParamID id) {
  // strtol reads the leading decimal number, so "3" gives 2. A null ID, an empty ID or one without
  // leading digits reads 0 and gives -1.
  return static_cast<int>(std::strtol(id ? id : "", nullptr, 10)) - 1;
}

std::map<int, std::string> ValueTextTable(const IPlugParam& param) {
  std::map<int, std::string> table;
  // Keys come from the parameter, not from the loop position, and a null text becomes an empty
  // string.
  for (int j = 0; j < param.ValueTextCount(); ++j) {
    int key = 0;
    const char* text = param.ValueTextAt(j, &key);
    table.emplace(key, text ? text : "");  // a repeated key keeps its first text
  }
  return table;
}

std::unique_ptr<AAX_IParameter> MakeChoiceParameter(const char* id, const IPlugParam& param) {
  auto parameter = std::make_unique<AAX_CParameter<int>>(
      id, param.name, static_cast<int>(param.defaultValue),
      AAX_CLinearTaperDelegate<int, 0>(static_cast<int>(param.minimum), static_cast<int>(param.maximum)),
      AAX_CStringDisplayDelegate<int>(ValueTextTable(param)), param.automatable);
  // Bool and enum parameters step once per value text, so an enum with three texts reports three
  // steps.
  parameter->SetNumberOfSteps(static_cast<std::uint32_t>(param.ValueTextCount()));
  parameter->SetType(kAAX_ParameterTypeDiscrete);
  return parameter;
}

std::unique_ptr<AAX_IParameter> MakeIntParameter(const char* id, const IPlugParam& param) {
  auto parameter = std::make_unique<AAX_CParameter<int>>(
      id, param.name, static_cast<int>(param.defaultValue),
      AAX_CLinearTaperDelegate<int, 0>(static_cast<int>(param.minimum), static_cast<int>(param.maximum)),
      AAX_CUnitDisplayDelegateDecorator<int>(AAX_CNumberDisplayDelegate<int, 2, 0>(), param.LabelForHost()),
      param.automatable);
  parameter->SetNumberOfSteps(kContinuousSteps);
  parameter->SetType(kAAX_ParameterTypeContinuous);
  return parameter;
}

std::unique_ptr<AAX_IParameter> MakeRealParameter(const char* id, const IPlugParam& param) {
  auto parameter = std::make_unique<AAX_CParameter<double>>(
      id, param.name, param.defaultValue,
      AAX_CIPlugTaperDelegate<double>(param.minimum, param.maximum, param.shape),
      AAX_CUnitDisplayDelegateDecorator<double>(AAX_CNumberDisplayDelegate<double, 2, 0>(),
                                                param.LabelForHost()),
      param.automatable);
  parameter->SetNumberOfSteps(kContinuousSteps);
  parameter->SetType(kAAX_ParameterTypeContinuous);
  return parameter;
}
}  // namespace

IPlugAAX::IPlugAAX(const InstanceInfo& /*info*/, int paramCount, const char* channelConfig,
                   int presetCount, const char* effectName, const char* productName,
                   const char* manufacturerName, int version, std::uint32_t uniqueId,
                   std::uint32_t manufacturerId, int latency, bool doesMidi)
    : IPlugBase(paramCount, channelConfig, presetCount, effectName, productName, manufacturerName,
                version, uniqueId, manufacturerId, latency, doesMidi, kAaxApiId) {
  // All declared channels start connected, and a 1024-frame block is prepared until a render call
  // brings a different length.
  ConnectInputs(0, Channels().InputCount(), true);
  ConnectOutputs(0, Channels().OutputCount(), true);
  PrepareBlockSize(kInitialBlockSize);
  // The host is recorded under the plug-in's own version.
  SetHost("ProTools", version);
}

IPlugAAX::~IPlugAAX() = default;

const char* IPlugAAX::HostParamId(int index) const {
  // Negative or past-the-end indices return null instead of reading outside paramIds.
  if (index < 0 || index >= static_cast<int>(paramIds.size())) return nullptr;
  return paramIds[static_cast<std::size_t>(index)].c_str();
}

// ---- Host parameters

AAX_Result IPlugAAX::CreateHostParameters() {
  // Bypass goes in first, then the parameters in index order, so paramIds[i] holds the ID of index
  // i. The sample rate is read only after everything is listed.
  AddMasterBypass();
  for (int i = 0; i < ParamCount(); ++i) AddHostParameter(i);
  ReadHostSampleRate();
  return kAAX_Success;
}

void IPlugAAX::AddMasterBypass() {
  AAX_CString id;
  GetMasterBypassParameter(&id);
  auto bypass = std::make_unique<AAX_CParameter<bool>>(
      id.Get(), "Master Bypass", false, AAX_CBinaryTaperDelegate<bool>(),
      AAX_CBinaryDisplayDelegate<bool>("bypass", "on"), true);
  bypass->SetNumberOfSteps(2);
  bypass->SetType(kAAX_ParameterTypeDiscrete);
  bypassParameter = bypass.get();
  // If the list refuses the new bypass, bypassParameter is pointed at the parameter already listed
  // under the same ID.
  if (!parameterList.Add(std::move(bypass))) bypassParameter = parameterList.Find(id.Str());
}

void IPlugAAX::AddHostParameter(int index) {
  char id[32];
  std::snprintf(id, sizeof id, "%i", index + 1);
  // The ID is recorded before the switch, so paramIds stays indexed by plug-in index even for a
  // kind that adds no host parameter; index 0 gets "1".
  paramIds.emplace_back(id);
  const IPlugParam& param = *Param(index);
  switch (param.kind) {
    case kParamBool:
    case kParamEnum:
      parameterList.Add(MakeChoiceParameter(id, param));
      break;
    case kParamInt:
      parameterList.Add(MakeIntParameter(id, param));
      break;
    case kParamDouble:
      parameterList.Add(MakeRealParameter(id, param));
      break;
    default:
      break;
  }
}

void IPlugAAX::ReadHostSampleRate() {
  float rate = 0.0f;
  // The lock keeps RenderBlock, which takes it too, from running between storing the rate and
  // ResetState.
  std::lock_guard guard(PlugLock());
  // If the host reports no rate, the stored rate stays as it was, but the state is reset either
  // way.
  if (controller.GetSampleRate(&rate) == kAAX_Success) StoreSampleRate(static_cast<double>(rate));
  ResetState();
}

AAX_Result IPlugAAX::ApplyHostValue(AAX_CParamID id, double normalized, std::int32_t /*source*/) {
  AAX_IParameter* parameter = parameterList.Find(id ? id : "");
  if (!parameter) return kAAX_ErrorInvalidParameterId;
  // A value that is not finite is nobody's setting; one outside 0..1 means the nearest end.
  if (!std::isfinite(normalized)) return kAAX_ErrorInvalidArgument;
  // Example: 1.7 is applied as 1.0, and -0.2 as 0.0.
  normalized = std::clamp(normalized, 0.0, 1.0);
  parameter->UpdateNormalizedValue(normalized);
  // An ID whose index falls outside 0 to ParamCount minus one updates only the host-side
  // parameter.
  const int index = PlugIndexOfHostId(id);
  if (index >= 0 && index < ParamCount()) {
    std::lock_guard guard(PlugLock());
    // The plug-in value, the editor controls and the change handling are updated in that order,
    // all under the plug-in lock.
    Param(index)->SetFromNormalized(normalized);
    if (IEditorView* editor = GetGUI()) editor->UpdateParameterControls(index, normalized, true);
    HandleParamChange(index, kChangeFromHost);
  }
  // Every accepted value, whether it maps to a plug-in index or not, is marked dirty for the
  // dispatcher and counted as a state change.
  const AAX_Result result = packetDispatcher.SetDirty(id);
  changeCount.fetch_add(1);
  return result;
}

void IPlugAAX::RequestHostValue(int index, double normalized) {
  if (const char* id = HostParamId(index)) SetParameterNormalizedValue(id, normalized);
}

void IPlugAAX::BeginHostEdit(int index) {
  if (const char* id = HostParamId(index)) TouchParameter(id);
}

void IPlugAAX::NotifyHostValue(int index, double normalized) { RequestHostValue(index, normalized); }

void IPlugAAX::EndHostEdit(int index) {
  if (const char* id = HostParamId(index)) ReleaseParameter(id);
}

void IPlugAAX::ReservedNotification() {}

void IPlugAAX::CountStateChange() { changeCount.fetch_add(1); }

void IPlugAAX::ChangeLatency(int samples) {
  // The host is told the new latency before the base records it.
  controller.SetSignalLatency(samples);
  IPlugBase::ChangeLatency(samples);
}

// Nothing is sent, and the result is always 0.
int IPlugAAX::SendMidi(const MidiMessage& /*message*/) { return 0; }

// The editor bridge sizes the host's view; nothing here changes the editor's size.
void IPlugAAX::ResizeEditor(int width, int height) {
  // With no editor open, nothing is asked of the host or the editor.
  if (!GetGUI()) return;
  // Without an open window there is no host view to resize; the editor still follows.
  if (editorContainer) editorContainer->SetViewSize(AAX_Point{static_cast<float>(height), static_cast<float>(width)});
  EditorResized();
  RebindTextLayer();
}

// ---- State chunks

namespace {

std::int32_t ReadLittleEndian32(const char* data) {
  std::uint32_t value = 0;
  // Reads data[3] down to data[0], so data[0] ends up lowest: bytes 01 00 00 00 give 1.
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(data[i]);
  return static_cast<std::int32_t>(value);
}

void WriteLittleEndian32(char* data, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  // Inverse of ReadLittleEndian32: byte i holds bits 8i to 8i+7.
  for (int i = 0; i < 4; ++i) data[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
}

}  // namespace

// Two chunks when the plug-in has more than one quality, otherwise only the state chunk.
AAX_Result IPlugAAX::GetNumberOfChunks(std::int32_t* count) {
  if (!count) return kAAX_ErrorNullObject;
  *count = HasQualityChunk() ? 2 : 1;
  return kAAX_Success;
}

AAX_Result IPlugAAX::ChunkIdAt(std::int32_t index, AAX_CTypeID* id) {
  if (!id) return kAAX_ErrorNullObject;
  // Index 0 is the state chunk and index 1 the quality chunk when there is one; any other index,
  // negative included, clears *id and fails.
  if (index == 0) {
    *id = UniqueId();
    return kAAX_Success;
  }
  if (index == 1 && HasQualityChunk()) {
    *id = kAAX_QualityChunkId;
    return kAAX_Success;
  }
  *id = 0;
  return kAAX_ErrorInvalidChunkIndex;
}

AAX_Result IPlugAAX::ChunkSize(AAX_CTypeID id, std::uint32_t* size) {
  if (!size) return kAAX_ErrorNullObject;
  if (IsQualityChunk(id)) {
    *size = kAAX_QualityChunkBytes;
    return kAAX_Success;
  }
  if (id != UniqueId()) {
    *size = 0;
    return kAAX_ErrorInvalidChunkId;
  }
  // The size comes from serializing the current state into a temporary chunk.
  StateChunk chunk;
  if (SerializeParams(chunk)) *size = static_cast<std::uint32_t>(chunk.Size());
  return kAAX_Success;
}

AAX_Result IPlugAAX::ReadChunk(AAX_CTypeID id, AAX_SPlugInChunk* record) {
  // The quality is written as four little-endian bytes. A null record falls through to the state
  // branch and fails there.
  if (record && IsQualityChunk(id)) {
    record->size = kAAX_QualityChunkBytes;
    WriteLittleEndian32(record->data, Quality());
    return kAAX_Success;
  }
  if (id != UniqueId() || !record) return kAAX_ErrorInvalidChunkId;
  StateChunk chunk;
  if (!SerializeParams(chunk)) return kAAX_ErrorInvalidChunkId;
  // record->data must have room for chunk.Size() bytes, the size ChunkSize reports for the same
  // state.
  record->size = chunk.Size();
  std::memcpy(record->data, chunk.Data(), static_cast<std::size_t>(chunk.Size()));
  return kAAX_Success;
}

AAX_Result IPlugAAX::WriteChunk(AAX_CTypeID id, const AAX_SPlugInChunk* record) {
  if (record && IsQualityChunk(id)) {
    // Anything but one known quality is refused and changes nothing.
    if (record->size != kAAX_QualityChunkBytes || !SetQuality(ReadLittleEndian32(record->data))) {
      return kAAX_ErrorInvalidArgument;
    }
    changeCount.fetch_add(1);
    return kAAX_Success;
  }
  if (id != UniqueId() || !record) return kAAX_ErrorInvalidChunkId;
  StateChunk chunk;
  // A negative record size is read as zero bytes.
  chunk.Assign(reinterpret_cast<const std::uint8_t*>(record->data), std::max(record->size, 0));
  std::lock_guard guard(PlugLock());
  // A chunk that is not a whole state changes nothing, so there is nothing to tell the host.
  if (UnserializeParams(chunk, 0) < 0) return kAAX_ErrorInvalidArgument;
  // The host learns every restored value.
  for (int i = 0; i < ParamCount(); ++i) RequestHostValue(i, Param(i)->Normalized());
  // Once the host has the values, the open editor is refreshed and the change is counted.
  RefreshEditorValues();
  changeCount.fetch_add(1);
  return kAAX_Success;
}

AAX_Result IPlugAAX::CompareChunk(const AAX_SPlugInChunk* record, bool* isEqual) {
  if (!record || !isEqual) return kAAX_ErrorNullObject;
  // Quality chunks are equal only when the size is exact and the value matches.
  if (IsQualityChunk(record->chunkId)) {
    *isEqual = record->size == kAAX_QualityChunkBytes && ReadLittleEndian32(record->data) == Quality();
    return kAAX_Success;
  }
  // A chunk under any other ID is reported equal without being read.
  if (record->chunkId != UniqueId()) {
    *isEqual = true;
    return kAAX_Success;
  }
  StateChunk chunk;
  chunk.Assign(reinterpret_cast<const std::uint8_t*>(record->data), std::max(record->size, 0));
  *isEqual = CompareParams(chunk, 0);
  return kAAX_Success;
}

// ---- Rendering

AAX_Result IPlugAAX::FillPrivateData(std::int32_t field, void* block, std::uint32_t bytes) {
  // A null block is accepted without writing anything.
  if (!block) return kAAX_Success;
  AAX_CIPlugParameters* self = this;
  // Only the private-parameters field gets the instance pointer, cast to the AAX_CIPlugParameters
  // base. A smaller block, or any other field, is zero-filled for its full size.
  if (field == kAAX_FieldPrivateParams && bytes >= sizeof self) {
    std::memcpy(block, &self, sizeof self);
  } else {
    std::memset(block, 0, bytes);
  }
  return kAAX_Success;
}

void IPlugAAX::RenderBlock(void* const* context) {
  std::lock_guard guard(PlugLock());
  // Bypass is sampled once per call, so a change takes effect from the next block.
  const bool bypass = bypassParameter && bypassParameter->GetValueAsBool();
  AAX_EStemFormat inputStem = 0;
  AAX_EStemFormat outputStem = 0;
  controller.GetInputStemFormat(&inputStem);
  controller.GetOutputStemFormat(&outputStem);
  // Channel counts come from the host's stem formats for this call, not from the declared
  // configuration.
  const int hostInputs = AAX_StemChannelCount(inputStem);
  const int hostOutputs = AAX_StemChannelCount(outputStem);
  // The transport is repointed to this call's object, and the time queries read it until the next
  // render call.
  transport.Point(static_cast<AAX_IACFTransport*>(context[kAAX_FieldTransport]));
  const auto* count = static_cast<const std::int32_t*>(context[kAAX_FieldBufferLength]);
  // A missing or negative count renders nothing rather than running off the buffers.
  const int frames = count ? std::max(*count, 0) : 0;

  // A change in block length re-prepares the buffers and resets state; a host moving from 512 to
  // 256 frames triggers both once.
  if (frames != BlockSize()) {
    PrepareBlockSize(frames);
    ResetState();
  }
  ClearScratch();
  const int declaredInputs = Channels().InputCount();
  const int declaredOutputs = Channels().OutputCount();
  // Every declared input is first marked disconnected, then only the host's count is connected.
  // With 2 declared inputs and a mono stem, input 0 ends connected and input 1 does not.
  ConnectInputs(0, declaredInputs, false);
  ConnectInputs(0, hostInputs, true);
  std::printf("attach input buffers: 0 - %d\n", declaredInputs);
  BindInputs(0, hostInputs, static_cast<const float* const*>(context[kAAX_FieldAudioInputs]), frames);
  ConnectOutputs(0, hostOutputs, true);
  // Declared outputs beyond the host's count are marked disconnected: 2 declared outputs and 1
  // host output disconnect output 1.
  ConnectOutputs(hostOutputs, declaredOutputs - hostOutputs, false);
  BindOutputs(0, declaredOutputs, static_cast<float* const*>(context[kAAX_FieldAudioOutputs]));
  // In bypass, PassBlock runs instead of the plug-in's processing.
  if (bypass) {
    PassBlock(frames);
  } else {
    RunBlock(frames);
  }
}

// ---- Transport

long long IPlugAAX::HostSamplePosition() {
  std::int64_t location = 0;
  // The result is not checked; if the call writes nothing, 0 is returned.
  transport.GetCurrentNativeSampleLocation(&location);
  return static_cast<std::int32_t>(location);  // the host's 64-bit count cut to 32 bits
}

double IPlugAAX::HostTempo() {
  double bpm = 0.0;
  transport.GetCurrentTempo(&bpm);
  return bpm;
}

void IPlugAAX::HostTimeSignature(int* numerator, int* denominator) {
  std::int32_t top = 0;
  std::int32_t bottom = 0;
  // On failure both outputs keep what the caller had, and a null pointer is skipped on success.
  if (transport.GetCurrentMeter(&top, &bottom) != kAAX_Success) return;
  if (numerator) *numerator = top;
  if (denominator) *denominator = bottom;
}

// Values the host does not give keep what the caller put in the record.
void IPlugAAX::HostTimeInfo(TimeInfo& info) {
  double bpm = 0.0;
  if (transport.GetCurrentTempo(&bpm) == kAAX_Success) info.tempo = bpm;
  bool playing = false;
  if (transport.IsTransportPlaying(&playing) == kAAX_Success) info.playing = playing;
  std::int32_t numerator = 0;
  std::int32_t denominator = 0;
  if (transport.GetCurrentMeter(&numerator, &denominator) == kAAX_Success) {
    info.numerator = numerator;
    info.denominator = denominator;
  }
  std::int64_t ticks = 0;
  if (transport.GetCurrentTickPosition(&ticks) == kAAX_Success) {
    // Example: 2,400,000 ticks give a ppqPosition of 2.5.
    info.ppqPosition = static_cast<double>(ticks) / kTicksPerQuarter;
  }
  std::int64_t location = 0;
  if (transport.GetCurrentNativeSampleLocation(&location) == kAAX_Success) {
    info.samplePosition = static_cast<double>(location);
  }
  bool looping = false;
  std::int64_t startTick = 0;
  std::int64_t endTick = 0;
  // Loop bounds use the same tick scale, so both come out in quarter notes.
  if (transport.GetCurrentLoopPosition(&looping, &startTick, &endTick) == kAAX_Success) {
    info.looping = looping;
    info.cycleStart = static_cast<double>(startTick) / kTicksPerQuarter;
    info.cycleEnd = static_cast<double>(endTick) / kTicksPerQuarter;
  }
}
