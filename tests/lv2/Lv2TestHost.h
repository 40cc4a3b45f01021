#pragma once

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/log/log.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A small LV2 host on lilv, for the tests: it finds the built bundle by path,
// maps URIs, offers the block length as an option, keeps a buffer for every
// port and renders interleaved audio in blocks of one size, the way the
// command-line host does.

// URI ↔ URID, as the urid:map and urid:unmap features.
class UridMap {
 public:
  UridMap();
  LV2_URID Map(const char* uri);
  const char* Unmap(LV2_URID id);
  LV2_URID_Map* MapFeature() { return &map; }
  LV2_URID_Unmap* UnmapFeature() { return &unmap; }

 private:
  std::mutex lock;
  std::vector<std::string> uris;
  LV2_URID_Map map;
  LV2_URID_Unmap unmap;
};

// The lilv world holding the built bundle (and the LV2 specifications, for classes and units).
class Lv2World {
 public:
  explicit Lv2World(const std::string& bundlePath);
  ~Lv2World();
  Lv2World(const Lv2World&) = delete;
  Lv2World& operator=(const Lv2World&) = delete;

  const LilvPlugin* Plugin(const char* uri) const;
  LilvWorld* World() const { return world; }
  UridMap& Urids() { return urids; }
  // The log:log feature every instance gets; what it was told, "type: text".
  LV2_Log_Log* LogFeature() { return &log; }
  std::vector<std::string> LogEntries();

 private:
  static int LogPrintf(LV2_Log_Handle handle, LV2_URID type, const char* format, ...);
  static int LogVprintf(LV2_Log_Handle handle, LV2_URID type, const char* format, va_list arguments);

  LilvWorld* world;
  UridMap urids;
  LV2_Log_Log log;
  std::mutex logLock;
  std::vector<std::string> logEntries;
};

class Lv2Instance {
 public:
  // maxBlockFrames: offered as buf-size:maxBlockLength; 0 offers no options at all.
  Lv2Instance(Lv2World& world, const char* uri, double sampleRate, int maxBlockFrames);
  ~Lv2Instance();
  Lv2Instance(const Lv2Instance&) = delete;
  Lv2Instance& operator=(const Lv2Instance&) = delete;

  bool Valid() const { return instance != nullptr; }
  int Channels() const { return channels; }
  std::uint32_t PortIndex(const char* symbol) const;
  void Set(const char* symbol, float value);
  float Get(const char* symbol) const;

  // Queues a time:Position with time:speed for the next run, at its first frame.
  void SendSpeed(float speed);
  // One run of frames frames over the planar buffers given; null buffers keep the audio ports as they are.
  void Run(const float* const* inputs, float* const* outputs, std::uint32_t frames);
  // Renders interleaved audio in blocks of blockFrames, the last one filled up with silence.
  std::vector<float> Render(const std::vector<float>& interleaved, int blockFrames);

  // State through lilv; the caller frees it with lilv_state_free.
  LilvState* SaveState();
  void RestoreState(const LilvState* state);
  const void* ExtensionData(const char* uri) const;
  LilvInstance* Raw() const { return instance; }

 private:
  void ClearControlSequence();
  // The worker's jobs run after each run, on the calling thread, as jalv does without threads.
  void RunScheduledWork();
  static LV2_Worker_Status ScheduleWork(LV2_Worker_Schedule_Handle handle, std::uint32_t size, const void* data);

  Lv2World& world;
  const LilvPlugin* plugin;
  LilvInstance* instance = nullptr;
  int channels = 0;
  std::vector<float> controls;  // one value per port; audio and atom ports' entries unused
  std::vector<std::uint32_t> audioIns;
  std::vector<std::uint32_t> audioOuts;
  std::uint32_t controlPort = UINT32_MAX;
  alignas(8) std::uint8_t sequence[4096];
  std::int32_t maxBlock = 0;
  std::vector<LV2_Options_Option> options;
  LV2_Worker_Schedule schedule;
  std::vector<std::vector<std::uint8_t>> scheduledWork;
  LV2_Feature logFeature;
  LV2_Feature workerFeature;
  LV2_Feature mapFeature;
  LV2_Feature unmapFeature;
  LV2_Feature optionsFeature;
  std::vector<const LV2_Feature*> features;
};
