#pragma once

#include <memory>

#include "aax/IPlugAAX.h"
#include "core/TimeInfo.h"
#include "groups/GroupLink.h"
#include "plugin/AutoInputDetector.h"
#include "plugin/SpoolexEditor.h"
#include "plugin/SpoolexParams.h"
#include "plugin/tape/TapeModel.h"

class IControl;

// The tape machine plug-in: eleven parameters, the tape model, the automatic
// input level, the instance group and the editor.
class Spoolex : public IPlugAAX {
 public:
  // makeGraphics makes the editor's graphics object; tests pass one whose
  // window operations they can script.
  explicit Spoolex(const InstanceInfo& info, EditorGraphicsFactory makeGraphics = MakeEditorGraphics);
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

 private:
  void DefineParameters();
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

// Module entry code, on whichever host thread asks for a new effect instance:
// builds one Spoolex at a time under a process-wide factory lock. Null when
// allocation fails.
IPlugAAX* CreateInstance();
