// The LV2 plug-in's one exported entry point and the callbacks behind its two
// descriptors (stereo and mono). No exception leaves these functions.
#include <cstring>
#include <iterator>
#include <memory>

#include <lv2/core/lv2.h>
#include <lv2/log/log.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include "lv2/LV2Uris.h"
#include "lv2/SpoolexLV2Meters.h"
#include "plugin/Spoolex.h"

// Gives lv2_descriptor C linkage and default visibility, so the host can look it up by name.
#define SPOOLEX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// One instance as the host holds it: the mapped URIs outlive the plug-in that reads them.
struct SpoolexLV2 {
  // IPlugLV2 keeps a pointer to these ids; plug is declared after them, so it is destroyed first
  // and never outlives them.
  LV2Urids urids;
  std::unique_ptr<PluginFormatBase> plug;
};

// Fails the build if the meter port table and the meter count drift apart.
static_assert(std::size(kSpoolexLV2Meters) == kMeterCount, "one meter port per meter value");

// Writes exactly kMeterCount values, the size the adapter gave values through info.meterCount.
void ReadSpoolexMeters(const IPlugLV2& plug, double* values) {
  const TapeModel& tape = static_cast<const Spoolex&>(plug).Tape();
  values[kMeterVuLeft] = tape.vuLeft;
  values[kMeterVuRight] = tape.vuRight;
  values[kMeterClipLeft] = tape.clipLeft;
  values[kMeterClipRight] = tape.clipRight;
}

// Some hosts (lv2file) end the list with a feature whose URI is null rather than a null entry.
const void* FindFeature(const LV2_Feature* const* features, const char* uri) {
  // Stops at a null array, a null entry or a null URI; the first matching feature wins.
  for (; features && *features && (*features)->URI; ++features) {
    if (std::strcmp((*features)->URI, uri) == 0) return (*features)->data;
  }
  return nullptr;
}

// The host's maximum block length, when it tells; 0 otherwise.
int HostMaxBlockFrames(const LV2_Feature* const* features, const LV2Urids& urids) {
  const auto* option = static_cast<const LV2_Options_Option*>(FindFeature(features, LV2_OPTIONS__options));
  int nominal = 0;
  for (; option && option->key != 0; ++option) {
    // Only 32-bit integer options are read; any other type or size is skipped.
    if (option->type != urids.atomInt || option->size != sizeof(std::int32_t) || !option->value) continue;
    const auto value = *static_cast<const std::int32_t*>(option->value);
    // The maximum wins at once; the nominal length is only a fallback. With just a nominal 256
    // this returns 256; with neither, 0, which the adapter turns into kDefaultBlockFrames (8192).
    if (option->key == urids.maxBlockLength) return value;
    if (option->key == urids.nominalBlockLength) nominal = value;
  }
  return nominal;
}

// Channels is 2 for the stereo descriptor and 1 for the mono one; everything else is shared.
template <int Channels>
LV2_Handle Instantiate(const LV2_Descriptor* /*descriptor*/, double sampleRate, const char* /*bundlePath*/,
                       const LV2_Feature* const* features) {
  try {
    const auto* map = static_cast<const LV2_URID_Map*>(FindFeature(features, LV2_URID__map));
    // Without the URID map the adapter cannot read atoms or state, so instantiation fails.
    if (!map) return nullptr;
    auto instance = std::make_unique<SpoolexLV2>();
    instance->urids = LV2Urids::Map(*map);
    InstanceInfo info;
    info.sampleRate = sampleRate;
    info.channels = Channels;
    // Must follow Map: the option keys and types are compared against the mapped ids.
    info.maxBlockFrames = HostMaxBlockFrames(features, instance->urids);
    info.urids = &instance->urids;
    info.meterCount = kMeterCount;
    info.readMeters = ReadSpoolexMeters;
    info.log = static_cast<const LV2_Log_Log*>(FindFeature(features, LV2_LOG__log));
    info.worker = static_cast<const LV2_Worker_Schedule*>(FindFeature(features, LV2_WORKER__schedule));
    info.qualityCount = kTapeQualityCount;
    instance->plug.reset(CreateInstance(info));
    if (!instance->plug) return nullptr;
    instance->plug->ResetState();
    // Ownership passes to the host until Cleanup; a throw before this frees the instance and
    // returns null.
    return instance.release();
  } catch (...) {
    return nullptr;
  }
}

IPlugLV2& Plug(LV2_Handle handle) { return *static_cast<SpoolexLV2*>(handle)->plug; }

void ConnectPort(LV2_Handle handle, std::uint32_t port, void* data) { Plug(handle).ConnectPort(port, data); }
void Activate(LV2_Handle handle) { Plug(handle).Activate(); }
void Run(LV2_Handle handle, std::uint32_t frames) { Plug(handle).Run(frames); }
// Nothing to stop; Activate resets the state when processing starts again.
void Deactivate(LV2_Handle /*handle*/) {}
void Cleanup(LV2_Handle handle) { delete static_cast<SpoolexLV2*>(handle); }

// The try blocks keep exceptions from crossing into the host's C code.
LV2_State_Status Save(LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle state,
                      std::uint32_t /*flags*/, const LV2_Feature* const* /*features*/) {
  try {
    return Plug(handle).SaveState(store, state);
  } catch (...) {
    return LV2_STATE_ERR_UNKNOWN;
  }
}

LV2_State_Status Restore(LV2_Handle handle, LV2_State_Retrieve_Function retrieve, LV2_State_Handle state,
                         std::uint32_t /*flags*/, const LV2_Feature* const* /*features*/) {
  try {
    return Plug(handle).RestoreState(retrieve, state);
  } catch (...) {
    return LV2_STATE_ERR_UNKNOWN;
  }
}

// The host's worker thread: a message for the user, scheduled from any thread.
LV2_Worker_Status Work(LV2_Handle handle, LV2_Worker_Respond_Function /*respond*/, LV2_Worker_Respond_Handle /*h*/,
                       std::uint32_t size, const void* data) {
  // Receives the text ReportToUser scheduled; DoWork checks it is null-terminated.
  try {
    return Plug(handle).DoWork(data, size);
  } catch (...) {
    return LV2_WORKER_ERR_UNKNOWN;
  }
}

// Work never responds, so there is nothing to handle here.
LV2_Worker_Status WorkResponse(LV2_Handle /*handle*/, std::uint32_t /*size*/, const void* /*data*/) {
  return LV2_WORKER_SUCCESS;
}

const void* ExtensionData(const char* uri) {
  // Function-local statics, so the returned pointers stay valid while the library is loaded; the
  // worker has no end_run.
  static const LV2_State_Interface state{Save, Restore};
  static const LV2_Worker_Interface worker{Work, WorkResponse, nullptr};
  if (std::strcmp(uri, LV2_STATE__interface) == 0) return &state;
  if (std::strcmp(uri, LV2_WORKER__interface) == 0) return &worker;
  // Any other extension is reported as unsupported.
  return nullptr;
}

const LV2_Descriptor kDescriptors[] = {
    {kSpoolexLV2Uri, Instantiate<2>, ConnectPort, Activate, Run, Deactivate, Cleanup, ExtensionData},
    {kSpoolexMonoLV2Uri, Instantiate<1>, ConnectPort, Activate, Run, Deactivate, Cleanup, ExtensionData},
};

}  // namespace

SPOOLEX_EXPORT const LV2_Descriptor* lv2_descriptor(std::uint32_t index) {
  // Index 0 is stereo, 1 mono; a null past the end tells the host there are no more.
  return index < sizeof kDescriptors / sizeof kDescriptors[0] ? &kDescriptors[index] : nullptr;
}
