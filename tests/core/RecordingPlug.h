/*
 * Tests act on the base, then read changes, hostValues and sentMidi in the order the base produced
 * them. The handler runs the base version before recording, so the base's own handling is kept.
 * Tempo is 120, the sample position 0, and the other host callbacks do nothing.
 */
#pragma once

#include <utility>
#include <vector>

#include "core/FourCharCode.h"
#include "core/IPlugBase.h"

// A plug-in base with the host side answered in memory, recording what the
// base tells the host and the handler.
class RecordingPlug : public IPlugBase {
 public:
  // Defaults give three parameters, the "1-1 2-2" configuration and one preset.
  explicit RecordingPlug(int paramCount = 3, const char* channelConfig = "1-1 2-2", int presets = 1)
      : IPlugBase(paramCount, channelConfig, presets, "Test", "", "Maker", 0x00010000, FourCharCode("Test"),
                  FourCharCode("Mkr_"), 0, false, 4) {}

  void HandleParamChange(int index, int source) override {
    // Base handling runs before the change is recorded.
    IPlugBase::HandleParamChange(index, source);
    changes.emplace_back(index, source);
  }
  void BeginHostEdit(int) override {}
  void NotifyHostValue(int index, double normalized) override {
    hostValues.emplace_back(index, normalized);
  }
  void EndHostEdit(int) override {}
  void ReservedNotification() override {}
  long long HostSamplePosition() override { return 0; }
  double HostTempo() override { return 120.0; }
  void HostTimeSignature(int*, int*) override {}
  void HostTimeInfo(TimeInfo&) override {}
  void ResizeEditor(int, int) override {}
  int SendMidi(const MidiMessage& message) override {
    sentMidi.push_back(message);
    // Reports one message sent.
    return 1;
  }

  std::vector<std::pair<int, int>> changes;
  std::vector<std::pair<int, double>> hostValues;
  std::vector<MidiMessage> sentMidi;
};
