#pragma once

#include <memory>
#include <vector>

#include "core/IPlugBase.h"
#include "groups/GroupLink.h"

// A plug-in with the real eleven parameters and a group link, whose handler
// does what the real one does for the group (join or leave on "Group",
// publish after every change not from the host) and records every call the
// link makes of it.
class GroupTestPlug : public IPlugBase {
 public:
  struct Change {
    int index;
    int source;
  };
  struct HostValue {
    int index;
    double normalized;
  };

  explicit GroupTestPlug(const char* segmentName);
  ~GroupTestPlug() override;

  // An edit from the editor: the value is stored unstepped and handled.
  void Edit(int index, double value);
  double Value(int index) const { return Param(index)->Value(); }
  GroupLink& Link() { return *link; }

  void HandleParamChange(int index, int source) override;
  void NotifyHostValue(int index, double normalized) override;

  std::vector<Change> changes;
  std::vector<HostValue> hostValues;

  void BeginHostEdit(int) override {}
  void EndHostEdit(int) override {}
  void ReservedNotification() override {}
  long long HostSamplePosition() override { return 0; }
  double HostTempo() override { return 120.0; }
  void HostTimeSignature(int* numerator, int* denominator) override { *numerator = *denominator = 4; }
  void HostTimeInfo(TimeInfo&) override {}
  void ResizeEditor(int, int) override {}
  int SendMidi(const MidiMessage&) override { return 0; }

 private:
  std::unique_ptr<GroupLink> link;
};
