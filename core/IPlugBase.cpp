/*
 * Holds a plug-in's parameters, presets, channel buffers and editor, and routes state chunks,
 * editor edits and audio blocks through them. Saving, restoring and comparing state and editor
 * edits all run under the plug-in lock. A state chunk is an int32 count followed by one double per
 * parameter; SerializeParams writes it, and UnserializeParams and CompareParams read it back.
 * Audio goes through BindInputs, then RunBlock or PassBlock, each under a DenormalGuard.
 */
#include "core/IPlugBase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/DenormalGuard.h"
#include "core/HostCodes.h"

namespace {

// snprintf cuts the name to N - 1 characters and always terminates; a null name becomes empty.
template <size_t N>
void CopyName(char (&dest)[N], const char* src) {
  std::snprintf(dest, N, "%s", src ? src : "");
}

}  // namespace

IPlugBase::IPlugBase(int paramCount, const char* channelConfig, int presetCount,
                     const char* newEffectName, const char* newProductName,
                     const char* newManufacturerName, int newVersion, std::uint32_t newUniqueId,
                     std::uint32_t newManufacturerId, int newLatency, bool newDoesMidi,
                     int newApiId)
    : channels(channelConfig),
      uniqueId(newUniqueId),
      manufacturerId(newManufacturerId),
      version(newVersion),
      apiId(newApiId),
      doesMidi(newDoesMidi),
      latency(newLatency) {
  // The parameter count is fixed here; Param() range-checks its index against it.
  for (int i = 0; i < paramCount; ++i) params.push_back(std::make_unique<IPlugParam>());
  for (int i = 0; i < presetCount; ++i) presets.push_back(std::make_unique<Preset>());
  CopyName(effectName, newEffectName);
  CopyName(productName, newProductName);
  CopyName(manufacturerName, newManufacturerName);
}

IPlugBase::~IPlugBase() {
  // The editor goes first: its window may still refer to parameters while closing.
  editor.reset();
  params.clear();
  presets.clear();
  textLayer.reset();
}

void IPlugBase::ResetState() { std::lock_guard guard(lock); }

void IPlugBase::HandleParamChange(int /*index*/, int /*source*/) { std::lock_guard guard(lock); }

// Base processing passes channel i through to output i and writes silence to outputs beyond the
// input count.
void IPlugBase::ProcessBlock(double** inputs, double** outputs, int frames) {
  const int inputCount = channels.InputCount();
  for (int i = 0; i < channels.OutputCount(); ++i) {
    for (int f = 0; f < frames; ++f) outputs[i][f] = i < inputCount ? inputs[i][f] : 0.0;
  }
}

void IPlugBase::ReservedLockedHook() { std::lock_guard guard(lock); }

// Incoming MIDI goes straight back out unchanged.
void IPlugBase::ReceiveMidi(const MidiMessage& message) { SendMidi(message); }

// Clears the caller's buffer when one is given and reports that no answer exists.
bool IPlugBase::ReservedTextQuery(const char* /*key*/, char* text) {
  if (text) text[0] = '\0';
  return false;
}

IPlugParam* IPlugBase::Param(int index) {
  return (index >= 0 && index < ParamCount()) ? params[static_cast<std::size_t>(index)].get() : nullptr;
}

const IPlugParam* IPlugBase::Param(int index) const {
  return (index >= 0 && index < ParamCount()) ? params[static_cast<std::size_t>(index)].get() : nullptr;
}

// NaN, infinity, zero and negative rates are refused and leave sampleRate as it was. Any other
// rate is clamped into range and accepted, even when clamping changes it.
bool IPlugBase::StoreSampleRate(double rate) {
  if (!std::isfinite(rate) || rate <= 0.0) return false;
  sampleRate = std::clamp(rate, kLowestSampleRate, kHighestSampleRate);
  return true;
}

void IPlugBase::SetHost(const char* hostName, int newHostVersion) {
  hostCode = HostCodeFromName(hostName);
  hostVersion = newHostVersion;
}

// Each round fills the first unused preset with the name and the current parameter values; once
// none is free, the remaining rounds do nothing. With three presets, one of them used, a count of
// 4 fills two.
void IPlugBase::StoreDefaultPreset(const char* name, int count) {
  for (int round = 0; round < count; ++round) {
    Preset* slot = nullptr;
    for (auto& preset : presets) {
      if (!preset->used) {
        slot = preset.get();
        break;
      }
    }
    if (!slot) continue;
    slot->used = true;
    slot->name = name ? name : "Empty";
    SerializeParams(slot->chunk);
  }
}

void IPlugBase::ReportAllParams(int source) {
  for (int i = 0; i < ParamCount(); ++i) HandleParamChange(i, source);
}

// Appends the count as an int32 and then each value as a double; reports whether the chunk holds
// any bytes.
bool IPlugBase::SerializeParams(StateChunk& chunk) {
  std::lock_guard guard(lock);
  chunk.Append(static_cast<std::int32_t>(ParamCount()));
  for (const auto& param : params) chunk.Append(param->Value());
  return chunk.Size() > 0;
}

int IPlugBase::UnserializeParams(const StateChunk& chunk, int start) {
  std::lock_guard guard(lock);
  // Only a whole state is taken: its count and every value it announces. A chunk cut short or
  // made of garbage would otherwise be applied in part, and a half-restored state reported as
  // restored; it is refused and changes nothing.
  std::int32_t storedCount = 0;
  int position = chunk.ReadAt(start, storedCount);
  // A negative position means the count could not be read.
  if (position < 0 || storedCount < 1) return -1;
  // With the count ending at position 4 and three stored values, the chunk must hold at least 4 +
  // 3 × 8 = 28 bytes. long long keeps a huge count from overflowing.
  const long long wholeEnd = position + static_cast<long long>(storedCount) * static_cast<long long>(sizeof(double));
  if (wholeEnd > chunk.Size()) return -1;
  // Stored values beyond ParamCount are not read, so the returned position stops after the last
  // value taken. Parameters beyond the stored count keep their current values.
  const int readable = std::min<int>(storedCount, ParamCount());
  for (int i = 0; i < readable; ++i) {
    double v = 0.0;
    position = chunk.ReadAt(position, v);
    IPlugParam& param = *params[static_cast<std::size_t>(i)];
    // A stored NaN or infinity is nobody's setting: the parameter takes its default instead.
    param.SetValue(std::isfinite(v) ? v : param.defaultValue);
  }
  // Every parameter is reported, including those the chunk did not cover.
  ReportAllParams(kChangeFromState);
  return position;
}

// Host threads: the audio thread writes values (auto input, group polls) under the lock.
bool IPlugBase::CompareParams(const StateChunk& chunk, int start) {
  std::lock_guard guard(lock);
  std::int32_t storedCount = 0;  // the values are compared whatever the count says
  int position = chunk.ReadAt(start, storedCount);
  bool equal = true;
  for (const auto& param : params) {
    double stored = 0.0;
    position = chunk.ReadAt(position, stored);
    // A chunk that runs out before every parameter is compared counts as unequal.
    if (position < 0) return false;
    const float difference = static_cast<float>(param->Value()) - static_cast<float>(stored);
    // Values match at float precision within 1e-5; a NaN difference fails the test and counts as
    // unequal.
    if (!(std::fabs(difference) < 1e-5f)) equal = false;
  }
  return equal;
}

void IPlugBase::SetParameterFromGUI(int index, double normalized) {
  std::lock_guard guard(lock);
  IPlugParam* param = Param(index);
  // A value the parameter refuses (not finite) is an edit that did not happen.
  if (!param || !param->SetFromNormalized(normalized)) return;
  // The host is sent the clamped value: an edit of 1.2 reaches it as 1.0.
  normalized = std::clamp(normalized, 0.0, 1.0);
  NotifyHostValue(index, normalized);
  HandleParamChange(index, kChangeFromEditor);
}

void IPlugBase::AttachEditor(std::unique_ptr<IEditorView> graphics) {
  if (!graphics) return;
  std::lock_guard guard(lock);
  // The editor gets its bitmaps and every normalized value before it is stored, so the member
  // never holds an editor without values. The text layer is bound only after that.
  graphics->CreateDrawBitmaps();
  for (int i = 0; i < ParamCount(); ++i) {
    graphics->UpdateParameterControls(i, params[static_cast<std::size_t>(i)]->Normalized(), true);
  }
  editor = std::move(graphics);
  if (textLayer) textLayer->BindToBitmap(*editor);
}

void IPlugBase::RebindTextLayer() {
  // Rebinding happens only for a text layer that is already bound.
  if (!editor || !textLayer || !textLayer->IsBound()) return;
  textLayer->Unbind();
  textLayer->BindToBitmap(*editor);
}

void IPlugBase::RefreshEditorValues() {
  if (!editor) return;
  for (int i = 0; i < ParamCount(); ++i) {
    // Unlike AttachEditor, this sends plain values (normalized false).
    editor->UpdateParameterControls(i, params[static_cast<std::size_t>(i)]->Value(), false);
  }
}

void IPlugBase::PrepareBlockSize(int frames) { channels.Resize(frames); }

void IPlugBase::ReportToUser(const char* message) { std::fprintf(stderr, "%s\n", message ? message : ""); }

void IPlugBase::BindInputs(int start, int count, const float* const* hostInputs, int frames) {
  // Input conversion runs with denormals flushed too.
  const DenormalGuard flushing;
  channels.BindInputs(start, count, hostInputs, frames);
}

// Every host format renders through here, so every one runs the model with denormals flushed.
void IPlugBase::RunBlock(int frames) {
  const DenormalGuard flushing;
  ProcessBlock(channels.InputPointers(), channels.OutputPointers(), frames);
  channels.ConvertOutputs(frames);
}

// Bypass path: ProcessBlock is skipped, and the inputs are copied to the outputs and converted for
// the host.
void IPlugBase::PassBlock(int frames) {
  const DenormalGuard flushing;
  channels.CopyThrough(frames);
  channels.ConvertOutputs(frames);
}
