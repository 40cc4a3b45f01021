#include "lv2/IPlugLV2.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>

#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>

#include "core/ChangeSource.h"
#include "core/DenormalGuard.h"
#include "core/StateChunk.h"

namespace {

constexpr int kLv2ApiId = 7;

// A control port value as the plug-in parameter takes it: through the normalised
// value, so stepping and clamping follow the same rule as the module's host path.
void SetFromPort(IPlugParam& param, double value) { param.SetFromNormalized(param.NormalizedOf(value)); }

bool IsNumberAtom(const LV2Urids& urids, const LV2_Atom* atom) {
  return atom && (atom->type == urids.atomFloat || atom->type == urids.atomDouble ||
                  atom->type == urids.atomInt || atom->type == urids.atomLong);
}

double NumberOf(const LV2Urids& urids, const LV2_Atom* atom) {
  if (atom->type == urids.atomFloat) return reinterpret_cast<const LV2_Atom_Float*>(atom)->body;
  if (atom->type == urids.atomDouble) return reinterpret_cast<const LV2_Atom_Double*>(atom)->body;
  if (atom->type == urids.atomInt) return reinterpret_cast<const LV2_Atom_Int*>(atom)->body;
  return static_cast<double>(reinterpret_cast<const LV2_Atom_Long*>(atom)->body);
}

int ClampedBlockFrames(int hostMax) {
  if (hostMax <= 0) return IPlugLV2::kDefaultBlockFrames;
  return std::min(hostMax, IPlugLV2::kMaxBlockFrames);
}

}  // namespace

IPlugLV2::IPlugLV2(const InstanceInfo& info, int paramCount, const char* channelConfig, int presetCount,
                   const char* effectName, const char* productName, const char* manufacturerName,
                   int version, std::uint32_t uniqueId, std::uint32_t manufacturerId, int latency,
                   bool doesMidi)
    : IPlugBase(paramCount, channelConfig, presetCount, effectName, productName, manufacturerName,
                version, uniqueId, manufacturerId, latency, doesMidi, kLv2ApiId),
      layout{static_cast<std::uint32_t>(paramCount), static_cast<std::uint32_t>(std::max(info.meterCount, 0)),
             static_cast<std::uint32_t>(std::clamp(info.channels, 1, 2)), info.qualityCount > 1},
      urids(info.urids),
      readMeters(info.readMeters),
      log(info.log),
      worker(info.worker) {
  ports.params.assign(layout.params, nullptr);
  ports.actual.assign(layout.params, nullptr);
  ports.meters.assign(layout.meters, nullptr);
  // NaN: not seen yet (see LastSeenPortValue).
  lastParamPort.assign(layout.params, std::numeric_limits<float>::quiet_NaN());
  lastQualityPort = std::numeric_limits<float>::quiet_NaN();
  meterValues.assign(layout.meters, 0.0);
  const int blockFrames = ClampedBlockFrames(info.maxBlockFrames);
  for (auto& channel : dry) channel.assign(static_cast<std::size_t>(blockFrames), 0.0);
  const int channels = static_cast<int>(layout.channels);
  ConnectInputs(0, channels, true);
  ConnectInputs(channels, Channels().InputCount() - channels, false);
  ConnectOutputs(0, channels, true);
  ConnectOutputs(channels, Channels().OutputCount() - channels, false);
  PrepareBlockSize(blockFrames);
  StoreSampleRate(info.sampleRate);
  fadeStep = 1.0 / std::max(1.0, kBypassFadeSeconds * info.sampleRate);
}

IPlugLV2::~IPlugLV2() = default;

void IPlugLV2::ConnectPort(std::uint32_t port, void* data) {
  for (std::uint32_t i = 0; i < layout.params; ++i) {
    if (port == layout.Param(i)) ports.params[i] = static_cast<const float*>(data);
    if (port == layout.Actual(i)) ports.actual[i] = static_cast<float*>(data);
  }
  for (std::uint32_t m = 0; m < layout.meters; ++m) {
    if (port == layout.Meter(m)) ports.meters[m] = static_cast<float*>(data);
  }
  for (std::uint32_t c = 0; c < layout.channels; ++c) {
    if (port == layout.AudioIn(c)) ports.audioIn[c] = static_cast<const float*>(data);
    if (port == layout.AudioOut(c)) ports.audioOut[c] = static_cast<float*>(data);
  }
  if (port == layout.Enabled()) ports.enabled = static_cast<const float*>(data);
  if (port == layout.Control()) ports.control = data;
  if (layout.quality && port == layout.Quality()) ports.quality = static_cast<const float*>(data);
}

void IPlugLV2::Activate() {
  std::lock_guard guard(PlugLock());
  wet = WetTarget();
  ResetState();
}

// The host's bypass: processing unless the enabled port says off.
double IPlugLV2::WetTarget() const { return (ports.enabled && *ports.enabled < 0.5f) ? 0.0 : 1.0; }

bool IPlugLV2::AudioConnected() const {
  for (std::uint32_t c = 0; c < layout.channels; ++c) {
    if (!ports.audioIn[c] || !ports.audioOut[c]) return false;
  }
  return true;
}

void IPlugLV2::Run(std::uint32_t frames) {
  std::lock_guard guard(PlugLock());
  ApplyParamPorts();
  ApplyQualityPort();
  if (AudioConnected()) ApplyTransportEvents(frames);
  WriteOutputPorts();
}

// A port is applied when its value differs from what it held at the last run.
// After a restore the ports' values are taken as seen, so the restored state wins.
void IPlugLV2::ApplyParamPorts() {
  const bool resync = portsNeedResync.exchange(false);
  for (std::uint32_t i = 0; i < layout.params; ++i) {
    const float* port = ports.params[i];
    if (!port) continue;
    const float value = *port;
    if (value == LastSeenPortValue(i)) continue;
    lastParamPort[i] = value;
    if (resync || !std::isfinite(value)) continue;
    SetFromPort(*Param(static_cast<int>(i)), value);
    HandleParamChange(static_cast<int>(i), kChangeFromHost);
  }
}

// A port not seen yet counts as having held its default, the TTL's lv2:default:
// the host leaving it there asks for nothing, so on the first run it cannot undo
// what a coupled port moved in the same run, nor a value taken from the group.
float IPlugLV2::LastSeenPortValue(std::uint32_t index) const {
  const float seen = lastParamPort[index];
  return std::isnan(seen) ? static_cast<float>(Param(static_cast<int>(index))->defaultValue) : seen;
}

// The quality port is applied when it changes, to the nearest quality; a value
// that is not one (out of range, not finite) leaves the quality as it is.
void IPlugLV2::ApplyQualityPort() {
  if (!ports.quality) return;
  const float value = *ports.quality;
  if (value == lastQualityPort) return;
  lastQualityPort = value;
  if (std::isfinite(value)) SetQuality(static_cast<int>(std::lround(value)));
}

// Processes the run in spans between transport events, each event taking
// effect at its own frame.
void IPlugLV2::ApplyTransportEvents(std::uint32_t frames) {
  std::uint32_t done = 0;
  const auto* sequence = static_cast<const LV2_Atom_Sequence*>(ports.control);
  if (sequence && urids) {
    LV2_ATOM_SEQUENCE_FOREACH(sequence, event) {
      const auto when = static_cast<std::uint32_t>(std::clamp<std::int64_t>(event->time.frames, done, frames));
      ProcessSpan(done, when - done);
      done = when;
      const LV2_Atom& body = event->body;
      if (body.type == urids->atomObject || body.type == urids->atomBlank) ReadPosition(&body);
    }
  }
  ProcessSpan(done, frames - done);
}

void IPlugLV2::ReadPosition(const void* atom) {
  const auto* object = static_cast<const LV2_Atom_Object*>(atom);
  if (object->body.otype != urids->timePosition) return;
  const LV2_Atom* speedAtom = nullptr;
  const LV2_Atom* frameAtom = nullptr;
  const LV2_Atom* bpmAtom = nullptr;
  const LV2_Atom* barAtom = nullptr;
  const LV2_Atom* barBeatAtom = nullptr;
  const LV2_Atom* beatsPerBarAtom = nullptr;
  const LV2_Atom* beatUnitAtom = nullptr;
  lv2_atom_object_get(object, urids->timeSpeed, &speedAtom, urids->timeFrame, &frameAtom, urids->timeBpm,
                      &bpmAtom, urids->timeBar, &barAtom, urids->timeBarBeat, &barBeatAtom,
                      urids->timeBeatsPerBar, &beatsPerBarAtom, urids->timeBeatUnit, &beatUnitAtom, 0);
  const auto finite = [this](const LV2_Atom* a) { return IsNumberAtom(*urids, a) && std::isfinite(NumberOf(*urids, a)); };
  if (finite(speedAtom)) {
    speed = NumberOf(*urids, speedAtom);
    transport.playing = speed != 0.0;
  }
  if (finite(frameAtom)) transport.samplePosition = NumberOf(*urids, frameAtom);
  if (finite(bpmAtom) && NumberOf(*urids, bpmAtom) > 0.0) transport.tempo = NumberOf(*urids, bpmAtom);
  if (finite(beatsPerBarAtom) && NumberOf(*urids, beatsPerBarAtom) >= 1.0) {
    transport.numerator = static_cast<int>(std::min(NumberOf(*urids, beatsPerBarAtom), 1024.0));
  }
  if (finite(beatUnitAtom) && NumberOf(*urids, beatUnitAtom) >= 1.0) {
    transport.denominator = static_cast<int>(std::min(NumberOf(*urids, beatUnitAtom), 1024.0));
  }
  if (finite(barAtom) && finite(barBeatAtom)) {
    // Quarter notes since the start, counting whole bars of the current metre.
    const double quartersPerBeat = 4.0 / transport.denominator;
    const double barStart = NumberOf(*urids, barAtom) * transport.numerator * quartersPerBeat;
    transport.lastBarPosition = barStart;
    transport.ppqPosition = barStart + NumberOf(*urids, barBeatAtom) * quartersPerBeat;
  }
}

void IPlugLV2::ProcessSpan(std::uint32_t start, std::uint32_t frames) {
  const auto pieceLimit = static_cast<std::uint32_t>(BlockSize());
  while (frames > 0) {
    const std::uint32_t piece = std::min(frames, pieceLimit);
    ProcessPiece(start, static_cast<int>(piece));
    start += piece;
    frames -= piece;
  }
}

void IPlugLV2::ProcessPiece(std::uint32_t start, int frames) {
  const int channels = static_cast<int>(layout.channels);
  const float* inputs[2] = {nullptr, nullptr};
  float* outputs[2] = {nullptr, nullptr};
  for (int c = 0; c < channels; ++c) {
    inputs[c] = ports.audioIn[c] + start;
    outputs[c] = ports.audioOut[c] + start;
  }
  ChannelBuffers& buffers = Channels();
  // A mono plug-in still processes two channels; the second one hears silence.
  for (int c = channels; c < buffers.InputCount(); ++c) std::fill_n(buffers.InputPointers()[c], frames, 0.0);
  BindInputs(0, channels, inputs, frames);
  BindOutputs(0, channels, outputs);

  const double target = WetTarget();
  if (wet == target) {
    if (target > 0.0) {
      RunBlock(frames);
    } else {
      PassBlock(frames);
    }
  } else {
    FadeBypass(frames);
  }
  if (transport.playing && transport.samplePosition >= 0.0) transport.samplePosition += frames * speed;
}

// Processes and passes the piece at once and crossfades between them.
void IPlugLV2::FadeBypass(int frames) {
  // Processing outside RunBlock: the same flushing of denormals.
  const DenormalGuard flushing;
  ChannelBuffers& buffers = Channels();
  const int channels = static_cast<int>(layout.channels);
  for (int c = 0; c < channels; ++c) std::copy_n(buffers.InputPointers()[c], frames, dry[c].data());
  ProcessBlock(buffers.InputPointers(), buffers.OutputPointers(), frames);
  const double target = WetTarget();
  const double step = target > wet ? fadeStep : -fadeStep;
  double mix = wet;
  for (int i = 0; i < frames; ++i) {
    mix = step > 0.0 ? std::min(mix + step, target) : std::max(mix + step, target);
    for (int c = 0; c < channels; ++c) {
      double& out = buffers.OutputPointers()[c][i];
      out = mix * out + (1.0 - mix) * dry[c][static_cast<std::size_t>(i)];
    }
  }
  wet = mix;
  buffers.ConvertOutputs(frames);
}

void IPlugLV2::WriteOutputPorts() {
  for (std::uint32_t i = 0; i < layout.params; ++i) {
    // Adding zero shows a coupled level's -0 as 0 in the host.
    if (ports.actual[i]) *ports.actual[i] = static_cast<float>(Param(static_cast<int>(i))->Value() + 0.0);
  }
  if (readMeters && layout.meters > 0) readMeters(*this, meterValues.data());
  for (std::uint32_t m = 0; m < layout.meters; ++m) {
    if (ports.meters[m]) *ports.meters[m] = static_cast<float>(meterValues[m]);
  }
}

// ---- State

LV2_State_Status IPlugLV2::SaveState(LV2_State_Store_Function store, LV2_State_Handle handle) {
  if (!store || !urids) return LV2_STATE_ERR_NO_FEATURE;
  StateChunk chunk;
  {
    // The host saves its port values beside this state. Ports moved since the last run (all of
    // them, when the host saves before the plug-in ever ran) are taken first, as the next run would
    // take them, so that the two agree when the session is loaded again.
    std::lock_guard guard(PlugLock());
    ApplyParamPorts();
    if (!SerializeParams(chunk)) return LV2_STATE_ERR_UNKNOWN;
  }
  return store(handle, urids->stateKey, chunk.Data(), static_cast<std::size_t>(chunk.Size()), urids->chunkType,
               LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
}

// Only a whole state of this plug-in, every value finite, is taken; anything
// else is refused and the instance keeps what it has.
LV2_State_Status IPlugLV2::RestoreState(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle) {
  if (!retrieve || !urids) return LV2_STATE_ERR_NO_FEATURE;
  std::size_t size = 0;
  std::uint32_t type = 0;
  std::uint32_t flags = 0;
  const void* data = retrieve(handle, urids->stateKey, &size, &type, &flags);
  if (!data) return LV2_STATE_ERR_NO_PROPERTY;
  if (type != urids->chunkType) return LV2_STATE_ERR_BAD_TYPE;
  const std::size_t wholeSize = sizeof(std::int32_t) + sizeof(double) * layout.params;
  if (size != wholeSize) return LV2_STATE_ERR_UNKNOWN;
  std::int32_t count = 0;
  std::memcpy(&count, data, sizeof count);
  if (count != static_cast<std::int32_t>(layout.params)) return LV2_STATE_ERR_UNKNOWN;
  const auto* values = static_cast<const std::uint8_t*>(data) + sizeof count;
  for (std::uint32_t i = 0; i < layout.params; ++i) {
    double v = 0.0;
    std::memcpy(&v, values + i * sizeof v, sizeof v);
    if (!std::isfinite(v)) return LV2_STATE_ERR_UNKNOWN;
  }
  StateChunk chunk;
  chunk.Assign(static_cast<const std::uint8_t*>(data), static_cast<int>(size));
  std::lock_guard guard(PlugLock());
  UnserializeParams(chunk, 0);
  portsNeedResync.store(true);
  return LV2_STATE_SUCCESS;
}

// ---- Messages for the user

void IPlugLV2::ReportToUser(const char* message) {
  if (!message || !urids) return;
  const auto size = static_cast<std::uint32_t>(std::strlen(message) + 1);
  if (worker && worker->schedule_work(worker->handle, size, message) == LV2_WORKER_SUCCESS) return;
  if (log) log->printf(log->handle, urids->logTrace, "%s\n", message);
}

LV2_Worker_Status IPlugLV2::DoWork(const void* data, std::uint32_t size) {
  if (!data || size == 0 || static_cast<const char*>(data)[size - 1] != '\0') return LV2_WORKER_ERR_UNKNOWN;
  const auto* text = static_cast<const char*>(data);
  if (log && urids) {
    log->printf(log->handle, urids->logWarning, "%s\n", text);
  } else {
    std::fprintf(stderr, "%s\n", text);
  }
  return LV2_WORKER_SUCCESS;
}

// ---- Transport

long long IPlugLV2::HostSamplePosition() {
  return transport.samplePosition >= 0.0 ? static_cast<long long>(transport.samplePosition) : 0;
}

double IPlugLV2::HostTempo() { return transport.tempo; }

void IPlugLV2::HostTimeSignature(int* numerator, int* denominator) {
  if (numerator) *numerator = transport.numerator;
  if (denominator) *denominator = transport.denominator;
}

void IPlugLV2::HostTimeInfo(TimeInfo& info) {
  info.tempo = transport.tempo;
  info.playing = transport.playing;
  info.numerator = transport.numerator;
  info.denominator = transport.denominator;
  if (transport.samplePosition >= 0.0) info.samplePosition = transport.samplePosition;
  if (transport.ppqPosition >= 0.0) info.ppqPosition = transport.ppqPosition;
  if (transport.lastBarPosition >= 0.0) info.lastBarPosition = transport.lastBarPosition;
}
