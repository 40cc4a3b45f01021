#pragma once

#include <memory>

#include "PluginFormat.h"
#include "core/TimeInfo.h"
#include "groups/GroupLink.h"
#include "plugin/AutoInputDetector.h"
#include "plugin/SpoolexEditor.h"
#include "plugin/SpoolexParams.h"
#include "plugin/tape/TapeModel.h"

class IControl;

// The editor's graphics factory of the format this plug-in is compiled for:
// none where the host keeps the editor in a binary of its own.
constexpr EditorGraphicsFactory FormatEditorGraphics() {
  if constexpr (kFormatHostsEditor) {
    return MakeEditorGraphics;
  } else {
    return nullptr;
  }
}

// The tape machine plug-in: eleven parameters, the tape model, the automatic
// input level, the instance group and the editor. It is compiled once per host
// format, over that format's base (PluginFormatBase, from PluginFormat.h).
class Spoolex : public PluginFormatBase {
 public:
  // makeGraphics makes the editor's graphics object; tests pass one whose
  // window operations they can script. Formats without an in-process editor take none.
  explicit Spoolex(const InstanceInfo& info, EditorGraphicsFactory makeGraphics = FormatEditorGraphics());
  ~Spoolex() override;

  // Host thread at initialisation, or the audio thread when the block size changes.
  void ResetState() override;
  // Any thread that changes a parameter; takes the plug-in lock.
  void HandleParamChange(int index, int source) override;
  // Audio thread, under the plug-in lock held by the render callback.
  void ProcessBlock(double** inputs, double** outputs, int frames) override;
  // Idle passes (host idle, editor timer): take what the group published.
  void IdleHook() override;
  void EditorIdle() override;

  // Read-only views for tests, benchmarks and the command-line host's summary.
  const TapeModel& Tape() const { return *tape; }
  const AutoInputDetector& AutoInput() const { return autoInput; }
  const GroupLink* Group() const { return groupLink.get(); }
  // Editor-control indices of the VU meters and clip lights (left, right, left, right) and of the machine picture.
  const std::array<int, kMeterCount>& MeterControls() const { return meterControls; }
  int DeckPictureControl() const { return deckPictureControl; }
  // How the tape model computes erf and tanh (tests and benchmarks); takes the plug-in lock.
  void SetMathPath(Dsp::MathPath path);

  // The tape model's qualities, "Standard", "High" and "Best" (see TapeQuality). Any thread; takes
  // the plug-in lock; allocates nothing.
  int QualityCount() const override { return kTapeQualityCount; }
  const char* QualityName(int index) const override;
  int Quality() const override;
  bool SetQuality(int index) override;

 private:
  void PollGroup();
  void FollowTransport();
  void RunAutoInput(double* const* inputs, int frames);
  void ApplyLevel(int changed, int coupled, double& changedGain, double& coupledGain);
  void SendToEditor(int index);
  void BuildEditor(EditorGraphicsFactory makeGraphics);
  void ShowDeckPicture(int deck);
  void SendMetersToEditor();
  IControl* EditorControl(int index) const;
  static void CopyToOutputs(double* const* inputs, double* const* outputs, int frames);
  static void SilenceNonFinite(double* const* channels, int frames);

  bool transportWasRunning = false;
  std::array<int, kMeterCount> meterControls{-1, -1, -1, -1};
  int deckPictureControl = -1;
  TimeInfo timeInfo;
  AutoInputDetector autoInput;
  std::unique_ptr<GroupLink> groupLink;
  std::unique_ptr<TapeModel> tape;
};

// Entry code of the format, on whichever host thread asks for a new instance:
// builds one Spoolex at a time under a process-wide factory lock. Null when
// allocation fails.
PluginFormatBase* CreateInstance(const InstanceInfo& info = InstanceInfo{});
