#pragma once

#include <cstdint>

#include "core/IPlugBase.h"

// Creation record the module hands to the plug-in; the adapter accepts it and
// ignores it.
struct InstanceInfo {};

// The plug-in base as the AAX host sees it: implements the base's host-facing
// operations and prepares rendering.
class IPlugAAX : public IPlugBase {
 public:
  IPlugAAX(const InstanceInfo& info, int paramCount, const char* channelConfig, int presetCount,
           const char* effectName, const char* productName, const char* manufacturerName,
           int version, std::uint32_t uniqueId, std::uint32_t manufacturerId, int latency,
           bool doesMidi);
  ~IPlugAAX() override;

  void BeginHostEdit(int index) override;
  void NotifyHostValue(int index, double normalized) override;
  void EndHostEdit(int index) override;
  void ReservedNotification() override;
  long long HostSamplePosition() override;
  double HostTempo() override;
  void HostTimeSignature(int* numerator, int* denominator) override;
  void HostTimeInfo(TimeInfo& info) override;
  void ResizeEditor(int width, int height) override;
  int SendMidi(const MidiMessage& message) override;
};
