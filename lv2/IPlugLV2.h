#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include <lv2/log/log.h>
#include <lv2/state/state.h>
#include <lv2/worker/worker.h>

#include "core/IPlugBase.h"
#include "lv2/LV2PortLayout.h"
#include "lv2/LV2Urids.h"

class IPlugLV2;

// Reads the plug-in's display values (meters) into values; audio thread, under the plug-in lock.
using LV2MeterReader = void (*)(const IPlugLV2& plug, double* values);

// Creation record the LV2 entry code hands to the plug-in.
struct InstanceInfo {
  double sampleRate = 44100.0;
  int channels = 2;            // audio channels of the plug-in: 1 (mono) or 2 (stereo)
  int maxBlockFrames = 0;      // the host's buf-size:maxBlockLength; 0 when not given
  const LV2Urids* urids = nullptr;  // null in tests that never reach the host's features
  int meterCount = 0;
  LV2MeterReader readMeters = nullptr;
  const LV2_Log_Log* log = nullptr;               // the host's log, when it has one
  const LV2_Worker_Schedule* worker = nullptr;    // the host's worker, when it has one
  int qualityCount = 1;        // more than 1: the plug-in has a quality port
};

// The plug-in base as an LV2 host sees it: ports instead of host parameters,
// run() instead of a render callback, the state interface instead of chunk
// calls. A parameter port's value is applied when it changes; the plug-in's
// own changes reach the host through output ports. A plug-in with several
// processing qualities gets a quality port: not a parameter and not in the
// state, it is a port hosts keep with their session like any other.
class IPlugLV2 : public IPlugBase {
 public:
  // Frames processed at once; longer runs are split into pieces of this size.
  static constexpr int kDefaultBlockFrames = 8192;
  static constexpr int kMaxBlockFrames = 1 << 20;
  // The host's bypass fades over this long, so switching it never clicks.
  static constexpr double kBypassFadeSeconds = 0.01;

  IPlugLV2(const InstanceInfo& info, int paramCount, const char* channelConfig, int presetCount,
           const char* effectName, const char* productName, const char* manufacturerName,
           int version, std::uint32_t uniqueId, std::uint32_t manufacturerId, int latency,
           bool doesMidi);
  ~IPlugLV2() override;

  const LV2PortLayout& Ports() const { return layout; }

  // Audio thread (or instantiation thread before running): where port's data lives.
  void ConnectPort(std::uint32_t port, void* data);
  // Instantiation thread: processing starts afresh.
  void Activate();
  // Audio thread: processes frames frames of every connected port; never allocates.
  void Run(std::uint32_t frames);

  // Instantiation thread, or any thread while run() may run: the 92-byte state chunk.
  LV2_State_Status SaveState(LV2_State_Store_Function store, LV2_State_Handle handle);
  LV2_State_Status RestoreState(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);

  // What the plug-in asks of its host. LV2 hosts learn values from the output
  // ports and have no touch or request calls for a plug-in.
  void BeginHostEdit(int /*index*/) override {}
  void NotifyHostValue(int /*index*/, double /*normalized*/) override {}
  void EndHostEdit(int /*index*/) override {}
  void ReservedNotification() override {}
  long long HostSamplePosition() override;
  double HostTempo() override;
  void HostTimeSignature(int* numerator, int* denominator) override;
  void HostTimeInfo(TimeInfo& info) override;
  void ResizeEditor(int /*width*/, int /*height*/) override {}
  int SendMidi(const MidiMessage& /*message*/) override { return 0; }
  // Any thread, the audio thread included: the message reaches the host's log
  // through its worker (or as a trace, which any thread may write); nothing is
  // printed from run().
  void ReportToUser(const char* message) override;
  // The host's worker thread: writes a reported message to the host's log.
  LV2_Worker_Status DoWork(const void* data, std::uint32_t size);

 private:
  struct PortBuffers {
    std::vector<const float*> params;
    std::vector<float*> actual;
    std::vector<float*> meters;
    const float* enabled = nullptr;
    const void* control = nullptr;
    const float* quality = nullptr;
    const float* audioIn[2] = {nullptr, nullptr};
    float* audioOut[2] = {nullptr, nullptr};
  };

  void ApplyParamPorts();
  float LastSeenPortValue(std::uint32_t index) const;
  void ApplyQualityPort();
  void ApplyTransportEvents(std::uint32_t frames);
  void ReadPosition(const void* object);
  void ProcessSpan(std::uint32_t start, std::uint32_t frames);
  void ProcessPiece(std::uint32_t start, int frames);
  void FadeBypass(int frames);
  void WriteOutputPorts();
  double WetTarget() const;
  bool AudioConnected() const;

  LV2PortLayout layout;
  PortBuffers ports;
  const LV2Urids* urids;
  LV2MeterReader readMeters;
  const LV2_Log_Log* log;
  const LV2_Worker_Schedule* worker;
  std::vector<float> lastParamPort;  // NaN until first seen
  float lastQualityPort;
  std::vector<double> meterValues;
  // Dry input of a piece while the bypass fades, one buffer per channel.
  std::vector<double> dry[2];
  // 1 while processing, 0 while bypassed; moves by fadeStep per frame in between.
  double wet = 1.0;
  double fadeStep = 1.0;
  // Set by a restore: the next run takes the ports' values as seen instead of applying them.
  std::atomic<bool> portsNeedResync{false};
  TimeInfo transport;
  double speed = 0.0;
};
