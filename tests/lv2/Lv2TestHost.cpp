/*
 * A small LV2 host built on lilv, used by the tests. UridMap hands out URIDs and Lv2World loads
 * the system specifications and the bundle under test. Lv2World also collects every log message
 * the plug-ins send. Lv2Instance instantiates one plug-in with map, unmap, log and worker
 * features, plus a maxBlockLength option when one is given, and connects each control port to a
 * float it owns and the atom port to a sequence buffer. Set and Get touch those floats, SendSpeed
 * forges one transport event, and Run connects audio, runs, empties the sequence and then does the
 * queued worker jobs. Render cuts interleaved audio into fixed blocks, and SaveState and
 * RestoreState go through lilv with the port values.
 */
#include "tests/lv2/Lv2TestHost.h"

#include <lv2/atom/forge.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/state/state.h>
#include <lv2/time/time.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <stdexcept>

// Both callbacks carry this object as their handle, so the feature structs stay valid only while
// this UridMap stays at its address.
UridMap::UridMap() {
  map.handle = this;
  map.map = [](LV2_URID_Map_Handle handle, const char* uri) { return static_cast<UridMap*>(handle)->Map(uri); };
  unmap.handle = this;
  unmap.unmap = [](LV2_URID_Unmap_Handle handle, LV2_URID id) { return static_cast<UridMap*>(handle)->Unmap(id); };
}

// A linear search under the lock, since instances on several threads map URIs. IDs are position
// plus one, so the first URI gets 1, 0 is never handed out, and a repeated URI gets its old ID.
LV2_URID UridMap::Map(const char* uri) {
  std::lock_guard guard(lock);
  for (std::size_t i = 0; i < uris.size(); ++i) {
    if (uris[i] == uri) return static_cast<LV2_URID>(i + 1);
  }
  uris.emplace_back(uri);
  return static_cast<LV2_URID>(uris.size());
}

// An ID of zero, or one above the count, gives nullptr.
const char* UridMap::Unmap(LV2_URID id) {
  std::lock_guard guard(lock);
  return id >= 1 && id <= uris.size() ? uris[id - 1].c_str() : nullptr;
}

// The log feature's handle is this world, so entries from every instance land in one list.
Lv2World::Lv2World(const std::string& bundlePath) : world(lilv_world_new()) {
  log.handle = this;
  log.printf = LogPrintf;
  log.vprintf = LogVprintf;
  // The specifications come from the system; the plug-in only from the bundle under test.
  LilvNode* specs = lilv_new_string(world, "/usr/lib/lv2");
  lilv_world_set_option(world, LILV_OPTION_LV2_PATH, specs);
  lilv_node_free(specs);
  lilv_world_load_all(world);
  const std::string folder = bundlePath.back() == '/' ? bundlePath : bundlePath + "/";
  LilvNode* bundle = lilv_new_file_uri(world, nullptr, folder.c_str());
  lilv_world_load_bundle(world, bundle);
  lilv_node_free(bundle);
}

Lv2World::~Lv2World() { lilv_world_free(world); }

// Collects the variadic arguments and hands them to LogVprintf.
int Lv2World::LogPrintf(LV2_Log_Handle handle, LV2_URID type, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int written = LogVprintf(handle, type, format, arguments);
  va_end(arguments);
  return written;
}

// Formats into a 1024-byte buffer, cutting longer messages, and returns vsnprintf's count. The
// entry is the type URI, or "?" for an unmapped type, then ": " and the text, appended under the
// log lock.
int Lv2World::LogVprintf(LV2_Log_Handle handle, LV2_URID type, const char* format, va_list arguments) {
  auto* self = static_cast<Lv2World*>(handle);
  char text[1024];
  const int written = std::vsnprintf(text, sizeof text, format, arguments);
  const char* typeUri = self->urids.Unmap(type);
  std::lock_guard guard(self->logLock);
  self->logEntries.push_back(std::string(typeUri ? typeUri : "?") + ": " + text);
  return written;
}

// Returns a copy taken under the lock, so a caller can read it while instances keep logging.
std::vector<std::string> Lv2World::LogEntries() {
  std::lock_guard guard(logLock);
  return logEntries;
}

// nullptr when no loaded plug-in has this URI.
const LilvPlugin* Lv2World::Plugin(const char* uri) const {
  LilvNode* node = lilv_new_uri(world, uri);
  const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), node);
  lilv_node_free(node);
  return plugin;
}

// When the plug-in is missing or instantiation fails, instance stays null and no ports are
// connected. The features vector holds pointers into this object, so an instance must not move
// after construction.
Lv2Instance::Lv2Instance(Lv2World& world, const char* uri, double sampleRate, int maxBlockFrames)
    : world(world), plugin(world.Plugin(uri)), maxBlock(maxBlockFrames) {
  if (!plugin) return;
  UridMap& urids = world.Urids();
  mapFeature = {LV2_URID__map, urids.MapFeature()};
  unmapFeature = {LV2_URID__unmap, urids.UnmapFeature()};
  schedule = {this, ScheduleWork};
  logFeature = {LV2_LOG__log, world.LogFeature()};
  workerFeature = {LV2_WORKER__schedule, &schedule};
  features = {&mapFeature, &unmapFeature, &logFeature, &workerFeature};
  // The maxBlockLength option is sent only for a positive length. The list ends with an all-zero
  // entry and points at the maxBlock member, which lives as long as the instance.
  if (maxBlockFrames > 0) {
    options.push_back({LV2_OPTIONS_INSTANCE, 0, urids.Map(LV2_BUF_SIZE__maxBlockLength), sizeof maxBlock,
                       urids.Map(LV2_ATOM__Int), &maxBlock});
    options.push_back({LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr});
    optionsFeature = {LV2_OPTIONS__options, options.data()};
    features.push_back(&optionsFeature);
  }
  // lilv expects the features array to end with a null pointer.
  features.push_back(nullptr);
  instance = lilv_plugin_instantiate(plugin, sampleRate, features.data());
  if (!instance) return;

  const std::uint32_t count = lilv_plugin_get_num_ports(plugin);
  // One float per port, indexed by port index, so Set and Get need no lookup table; the audio
  // ports' slots stay unused.
  controls.assign(count, 0.0f);
  LilvWorld* w = world.World();
  LilvNode* audio = lilv_new_uri(w, LV2_CORE__AudioPort);
  LilvNode* input = lilv_new_uri(w, LV2_CORE__InputPort);
  LilvNode* atom = lilv_new_uri(w, LV2_ATOM__AtomPort);
  for (std::uint32_t i = 0; i < count; ++i) {
    const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
    // Audio ports are split into inputs and outputs in index order; Run pairs the c-th input with
    // the c-th output.
    if (lilv_port_is_a(plugin, port, audio)) {
      (lilv_port_is_a(plugin, port, input) ? audioIns : audioOuts).push_back(i);
    } else if (lilv_port_is_a(plugin, port, atom)) {
      // The atom port reads the sequence buffer, which ClearControlSequence and SendSpeed write
      // between runs.
      controlPort = i;
      lilv_instance_connect_port(instance, i, sequence);
    } else {
      LilvNode* value = nullptr;
      // Control ports start at their declared default, or 0 without one, and are connected to
      // their own slot. controls is never resized afterwards, so these pointers stay valid.
      lilv_port_get_range(plugin, port, &value, nullptr, nullptr);
      if (value) controls[i] = lilv_node_as_float(value);
      lilv_node_free(value);
      lilv_instance_connect_port(instance, i, &controls[i]);
    }
  }
  lilv_node_free(audio);
  lilv_node_free(input);
  lilv_node_free(atom);
  // Render uses this as the interleave width.
  channels = static_cast<int>(audioIns.size());
  // The sequence is made valid and empty before activation, so the first run finds a proper
  // sequence with no events.
  ClearControlSequence();
  lilv_instance_activate(instance);
}

// A failed construction leaves nothing to deactivate or free.
Lv2Instance::~Lv2Instance() {
  if (!instance) return;
  lilv_instance_deactivate(instance);
  lilv_instance_free(instance);
}

// Unknown symbols throw, so a misspelled port fails the test instead of writing a wrong slot.
std::uint32_t Lv2Instance::PortIndex(const char* symbol) const {
  LilvNode* node = lilv_new_string(world.World(), symbol);
  const LilvPort* port = lilv_plugin_get_port_by_symbol(plugin, node);
  lilv_node_free(node);
  if (!port) throw std::invalid_argument(std::string("no port ") + symbol);
  return lilv_port_get_index(plugin, port);
}

// Set and Get touch only the float; the plug-in reads it at its next run.
void Lv2Instance::Set(const char* symbol, float value) { controls[PortIndex(symbol)] = value; }
float Lv2Instance::Get(const char* symbol) const { return controls[PortIndex(symbol)]; }

// Builds an empty sequence: the atom size is the body header alone, so the plug-in finds no
// events.
void Lv2Instance::ClearControlSequence() {
  auto* seq = reinterpret_cast<LV2_Atom_Sequence*>(sequence);
  seq->atom.size = sizeof(LV2_Atom_Sequence_Body);
  seq->atom.type = world.Urids().Map(LV2_ATOM__Sequence);
  seq->body.unit = 0;
  seq->body.pad = 0;
}

// Forges from the start of the buffer, replacing whatever the sequence held, with one event at
// frame 0: a time:Position object whose time:speed is the given float.
void Lv2Instance::SendSpeed(float speed) {
  UridMap& urids = world.Urids();
  LV2_Atom_Forge forge;
  lv2_atom_forge_init(&forge, urids.MapFeature());
  lv2_atom_forge_set_buffer(&forge, sequence, sizeof sequence);
  LV2_Atom_Forge_Frame sequenceFrame;
  lv2_atom_forge_sequence_head(&forge, &sequenceFrame, 0);
  lv2_atom_forge_frame_time(&forge, 0);
  LV2_Atom_Forge_Frame objectFrame;
  lv2_atom_forge_object(&forge, &objectFrame, 0, urids.Map(LV2_TIME__Position));
  lv2_atom_forge_key(&forge, urids.Map(LV2_TIME__speed));
  lv2_atom_forge_float(&forge, speed);
  lv2_atom_forge_pop(&forge, &objectFrame);
  lv2_atom_forge_pop(&forge, &sequenceFrame);
}

// Audio is connected only when both pointer arrays are given, so a zero-frame run with nulls keeps
// earlier connections. After the run the sequence is emptied so events are delivered once, and
// jobs the plug-in scheduled during run are done here on the calling thread.
void Lv2Instance::Run(const float* const* inputs, float* const* outputs, std::uint32_t frames) {
  for (std::size_t c = 0; inputs && outputs && c < audioIns.size(); ++c) {
    lilv_instance_connect_port(instance, audioIns[c], const_cast<float*>(inputs[c]));
    lilv_instance_connect_port(instance, audioOuts[c], outputs[c]);
  }
  lilv_instance_run(instance, frames);
  ClearControlSequence();
  RunScheduledWork();
}

// Copies the job's bytes so the job can be done after run returns.
LV2_Worker_Status Lv2Instance::ScheduleWork(LV2_Worker_Schedule_Handle handle, std::uint32_t size, const void* data) {
  auto* self = static_cast<Lv2Instance*>(handle);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  self->scheduledWork.emplace_back(bytes, bytes + size);
  return LV2_WORKER_SUCCESS;
}

// Jobs run in the order they were scheduled. Responses are accepted and dropped, so no work
// response ever reaches the plug-in.
void Lv2Instance::RunScheduledWork() {
  const auto* worker = static_cast<const LV2_Worker_Interface*>(ExtensionData(LV2_WORKER__interface));
  if (!worker) return;
  const auto respond = [](LV2_Worker_Respond_Handle, std::uint32_t, const void*) { return LV2_WORKER_SUCCESS; };
  for (const auto& job : scheduledWork) {
    worker->work(lilv_instance_get_handle(instance), respond, nullptr, static_cast<std::uint32_t>(job.size()),
                 job.data());
  }
  scheduledWork.clear();
}

// Every run gets blockFrames frames, the last one padded with zeros, and only the real frames are
// copied back. E.g. 12000 frames at 512 per block give 23 full blocks, then 224 frames plus 288
// zeros.
std::vector<float> Lv2Instance::Render(const std::vector<float>& interleaved, int blockFrames) {
  const auto frames = static_cast<std::int64_t>(interleaved.size()) / channels;
  std::vector<float> result(interleaved.size());
  std::vector<std::vector<float>> in(static_cast<std::size_t>(channels), std::vector<float>(static_cast<std::size_t>(blockFrames)));
  std::vector<std::vector<float>> out = in;
  std::vector<const float*> inPointers;
  std::vector<float*> outPointers;
  for (int c = 0; c < channels; ++c) {
    inPointers.push_back(in[static_cast<std::size_t>(c)].data());
    outPointers.push_back(out[static_cast<std::size_t>(c)].data());
  }
  for (std::int64_t start = 0; start < frames; start += blockFrames) {
    const int count = static_cast<int>(std::min<std::int64_t>(blockFrames, frames - start));
    for (int c = 0; c < channels; ++c) {
      auto& channel = in[static_cast<std::size_t>(c)];
      std::fill(channel.begin(), channel.end(), 0.0f);
      for (int i = 0; i < count; ++i) channel[static_cast<std::size_t>(i)] = interleaved[static_cast<std::size_t>((start + i) * channels + c)];
    }
    Run(inPointers.data(), outPointers.data(), static_cast<std::uint32_t>(blockFrames));
    for (int c = 0; c < channels; ++c) {
      for (int i = 0; i < count; ++i) {
        result[static_cast<std::size_t>((start + i) * channels + c)] = out[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)];
      }
    }
  }
  return result;
}

namespace {

// Scratch space for SaveState's callback; the pointer it returns addresses value, which outlives
// each call.
struct PortValues {
  Lv2Instance* instance;
  LV2_URID floatType;
  float value;
};

}  // namespace

// lilv asks getValue for each port's value and reads the plug-in's own state through its
// interface. No directories are given, and the flags mark the values as plain data and portable.
LilvState* Lv2Instance::SaveState() {
  PortValues values{this, world.Urids().Map(LV2_ATOM__Float), 0.0f};
  const auto getValue = [](const char* symbol, void* user, std::uint32_t* size, std::uint32_t* type) -> const void* {
    auto* v = static_cast<PortValues*>(user);
    v->value = v->instance->Get(symbol);
    *size = sizeof(float);
    *type = v->floatType;
    return &v->value;
  };
  return lilv_state_new_from_instance(plugin, instance, world.Urids().MapFeature(), nullptr, nullptr, nullptr,
                                      nullptr, getValue, &values, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE,
                                      features.data());
}

// Port values are written into controls only when they are 4-byte floats, and they reach the
// plug-in at its next run; lilv restores the plug-in's own state with these features.
void Lv2Instance::RestoreState(const LilvState* state) {
  const auto setValue = [](const char* symbol, void* user, const void* value, std::uint32_t size, std::uint32_t) {
    if (size == sizeof(float)) static_cast<Lv2Instance*>(user)->Set(symbol, *static_cast<const float*>(value));
  };
  lilv_state_restore(state, instance, setValue, this, 0, features.data());
}

// nullptr when the plug-in doesn't provide the extension.
const void* Lv2Instance::ExtensionData(const char* uri) const { return lilv_instance_get_extension_data(instance, uri); }
