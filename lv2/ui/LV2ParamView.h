#pragma once

#include <cstdint>
#include <vector>

#include "core/IPlugBase.h"
#include "lv2/LV2PortLayout.h"
#include "lv2/ui/LV2PortLink.h"

// The parameters as an LV2 editor sees them: a plug-in base that processes
// nothing, joins no group and keeps no state, fed by port events and writing
// its edits to the input ports.
//
// The plug-in reports the values it plays with on its actual-value output
// ports. When one of those changes by the plug-in's own doing (auto input
// switching off, a value taken from the group, a coupled level), the view
// shows it at once and, once things are settled, writes it to the input port,
// so the host's controls and saved session agree with what plays. Settled
// means: no gesture under way, nothing written by the view for kSettleMs and
// the actual value itself unchanged for as long. Until then an actual value
// may be an old one still on its way (a drag outruns the host's round trip),
// and writing it would fight the user's edit. Only changes are taken: the
// first value of an actual port may be one the host made up before the
// plug-in ever ran, and must never overwrite a session's value.
//
// Threads: the host's user-interface thread only.
class LV2ParamView : public IPlugBase {
 public:
  static constexpr std::int64_t kSettleMs = 250;
  // Milliseconds of a steady clock; tests pass their own.
  using Clock = std::int64_t (*)();
  static std::int64_t SteadyMs();

  LV2ParamView(int paramCount, int meterCount, LV2PortLink& link, Clock clock = SteadyMs);
  ~LV2ParamView() override;

  const LV2PortLayout& Ports() const { return layout; }

  // A control port's value from the host (input, actual value or meter).
  void PortEvent(std::uint32_t port, float value);
  // Each idle pass: shows the plug-in's own changes and writes settled ones back.
  void Reconcile();
  // Ends every touch still open (the editor closing in the middle of a drag).
  void EndOpenTouches();

  // Edits of the editor: the value goes to the input port; gestures are announced with ui:touch.
  void NotifyHostValue(int index, double normalized) override;
  void BeginHostEdit(int index) override;
  void EndHostEdit(int index) override;
  // A value shown: the editor's controls follow.
  void HandleParamChange(int index, int source) override;

  // A view has no transport, MIDI or editor size of its own to tell.
  void ReservedNotification() override {}
  long long HostSamplePosition() override { return 0; }
  double HostTempo() override { return 120.0; }
  void HostTimeSignature(int* numerator, int* denominator) override;
  void HostTimeInfo(TimeInfo& /*info*/) override {}
  void ResizeEditor(int /*width*/, int /*height*/) override {}
  int SendMidi(const MidiMessage& /*message*/) override { return 0; }

 protected:
  // A meter port's new value.
  virtual void ShowMeter(int /*meter*/, double /*value*/) {}

 private:
  struct PortState {
    float known;                  // the input port's value as last heard or written; NaN before
    float actual;                 // the actual-value port's last value; NaN before the first
    bool actualPending = false;   // the actual value changed and is not yet settled
    bool editing = false;         // between touch begin and end
    std::int64_t actualChangedMs = 0;
    std::int64_t writtenMs;
  };

  bool Quiet(const PortState& state, std::int64_t now) const;
  bool SameValue(int index, float a, float b) const;
  void Show(int index, float value);
  void Write(int index, float value);

  LV2PortLayout layout;
  LV2PortLink& link;
  Clock clock;
  std::vector<PortState> states;
  int openTouches = 0;
  std::int64_t lastWriteMs;
};
