#include "plugin/Spoolex.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <new>

#include "controls/IControl.h"
#include "core/FourCharCode.h"
#include "graphics/IGraphics.h"
#include "plugin/DefineSpoolexParams.h"

namespace {

constexpr int kVersion = 0x00010103;  // 1.1.3
constexpr double kDbToGain = 0.1151292546497;

double GainOfDb(double db) { return std::exp(db * kDbToGain); }

bool IsOn(const IPlugParam& param) { return param.Value() >= 0.5; }

}  // namespace

Spoolex::Spoolex(const InstanceInfo& info, EditorGraphicsFactory makeGraphics)
    : PluginFormatBase(info, kNumParams, "1-1 2-2", 1, "Spoolex", "", "Velkor", kVersion,
               FourCharCode("Spxl"), FourCharCode("Vlkr"), 0, false),
      tape(std::make_unique<TapeModel>()) {
  DefineSpoolexParams(*this);
  // Joins the session's group table; a new instance is in "No group" and publishes nothing yet.
  groupLink = std::make_unique<GroupLink>(this, "Spoolex");
  groupLink->SetLinkedList(static_cast<int>(kLinkedParams.size()), kLinkedParams.data());
  tape->voicing.SelectDeck(static_cast<int>(Param(kDeckType)->Value()));
  if (makeGraphics) BuildEditor(makeGraphics);
  // The single preset holds the default state.
  StoreDefaultPreset("-", 1);
}

Spoolex::~Spoolex() {
  // Leave the group before anything the other members might still read from us goes.
  groupLink.reset();
  tape.reset();
}

// Formats without an in-process editor discard both bodies, so they never link the graphics.
void Spoolex::BuildEditor(EditorGraphicsFactory makeGraphics) {
  if constexpr (kFormatHostsEditor) {
    // Every binary carries its own resources, so the module handle takes no part in finding them.
    constexpr ModuleHandle kThisModule = nullptr;
    SpoolexEditor editor = BuildSpoolexEditor(*this, makeGraphics(this, kThisModule), kThisModule);
    meterControls = editor.meterControls;
    deckPictureControl = editor.deckPictureControl;
    // Creates the draw bitmap, gives every control its parameter's value and binds the text layer.
    AttachEditor(std::move(editor.graphics));
    // The first value a control receives is taken without a redraw; giving the meters
    // their rest values now lets the first processed block repaint them.
    SendMetersToEditor();
    ShowDeckPicture(static_cast<int>(Param(kDeckType)->Value()));
  }
}

IControl* Spoolex::EditorControl(int index) const {
  if constexpr (kFormatHostsEditor) {
    // A stand-in editor without controls (tests) simply has none to drive.
    auto* graphics = dynamic_cast<IGraphics*>(GetGUI());
    return graphics ? graphics->GetControl(index) : nullptr;
  } else {
    return nullptr;
  }
}

void Spoolex::ShowDeckPicture(int deck) {
  if (IControl* picture = EditorControl(deckPictureControl)) picture->SetValueFromPlugin(DeckPictureValue(deck));
}

void Spoolex::SendMetersToEditor() {
  const double values[kMeterCount] = {tape->vuLeft, tape->vuRight, tape->clipLeft, tape->clipRight};
  for (int m = 0; m < kMeterCount; ++m) {
    if (IControl* meter = EditorControl(meterControls[static_cast<std::size_t>(m)])) meter->SetValueFromPlugin(values[m]);
  }
}

void Spoolex::PollGroup() {
  std::lock_guard guard(PlugLock());
  groupLink->Poll();
}

void Spoolex::IdleHook() { PollGroup(); }
void Spoolex::EditorIdle() { PollGroup(); }

void Spoolex::ResetState() {
  std::lock_guard guard(PlugLock());
  // The base keeps the rate finite and within 1..768000 Hz, so its whole number fits an int.
  const int sr = static_cast<int>(SampleRate());
  tape->SetSampleRate(sr);
  autoInput.Reset(sr);
}

void Spoolex::ApplyLevel(int changed, int coupled, double& changedGain, double& coupledGain) {
  const double v = Param(changed)->Value();
  changedGain = GainOfDb(v);
  if (IsOn(*Param(kOutputCompensation))) {
    Param(coupled)->SetValue(-v);
    coupledGain = GainOfDb(Param(coupled)->Value());
  }
  SendToEditor(kInputLevel);
  SendToEditor(kOutputLevel);
}

// Every source is applied, the host's too: automation must be heard, and a
// saved state must sound like what was playing when it was saved. The host's
// echo of an edit made here applies the same value again, which changes nothing.
void Spoolex::HandleParamChange(int index, int /*source*/) {
  std::lock_guard guard(PlugLock());
  const double v = Param(index)->Value();
  switch (index) {
    case kInputLevel:
      ApplyLevel(kInputLevel, kOutputLevel, tape->inputGain, tape->outputGain);
      break;
    case kOutputLevel:
      ApplyLevel(kOutputLevel, kInputLevel, tape->outputGain, tape->inputGain);
      break;
    case kAutoInputLevel:
      autoInput.Restart(v);
      break;
    case kBiasLevel:
      tape->biasDb = v * 3.0;
      tape->UpdateShelves();
      break;
    case kDeckType:
      tape->voicing.SelectDeck(static_cast<int>(v));
      ShowDeckPicture(static_cast<int>(v));
      break;
    case kHiss:
      tape->hissOn = v >= 0.5;
      break;
    case kGroup:
      if (static_cast<int>(v) == 0) {
        groupLink->LeaveGroup();
      } else {
        groupLink->JoinGroup(static_cast<int>(v) - 1);
      }
      break;
    case kHissLevel:
      tape->hissLevel = GainOfDb(v);
      break;
    default:
      // "Auto input" and "Bypass" are read on every block; "Output compensation"
      // acts at the next change of either level.
      break;
  }
  if (IEditorView* editor = GetGUI()) {
    SendToEditor(index);
    editor->MarkAllDirty();
  }
  groupLink->Publish();
}

void Spoolex::SendToEditor(int index) {
  if (IEditorView* editor = GetGUI()) {
    editor->UpdateParameterControls(index, Param(index)->Normalized(), true);
  }
}

void Spoolex::FollowTransport() {
  if (timeInfo.playing) {
    transportWasRunning = true;
    return;
  }
  if (!transportWasRunning) return;
  transportWasRunning = false;
  // The transport stopped: automatic input switches itself off without re-running the handler.
  IPlugParam& autoInputParam = *Param(kAutoInput);
  autoInputParam.SetValue(0.0);
  NotifyHostValue(kAutoInput, autoInputParam.Normalized());
  SendToEditor(kAutoInput);
}

void Spoolex::RunAutoInput(double* const* inputs, int frames) {
  const double levelDb = autoInput.MeasureBlockLevel(inputs, frames);
  const double gainDb = autoInput.FollowBlock(levelDb, frames);
  IPlugParam& inputLevel = *Param(kInputLevel);
  // A gain of zero (right after a restart) is minus infinity dB: the bottom of the range.
  inputLevel.SetValue(std::max(gainDb, inputLevel.minimum));
  HandleParamChange(kInputLevel, kChangeFromPlug);
}

void Spoolex::CopyToOutputs(double* const* inputs, double* const* outputs, int frames) {
  std::copy_n(inputs[1], frames, outputs[1]);
  std::copy_n(inputs[0], frames, outputs[0]);
}

void Spoolex::SilenceNonFinite(double* const* channels, int frames) {
  // A NaN or infinity would stay in the filter histories for the life of the instance.
  for (int c = 0; c < 2; ++c) {
    double* samples = channels[c];
    for (int i = 0; i < frames; ++i) {
      if (!std::isfinite(samples[i])) samples[i] = 0.0;
    }
  }
}

void Spoolex::ProcessBlock(double** inputs, double** outputs, int frames) {
  if (frames < 1) return;
  groupLink->Poll();
  HostTimeInfo(timeInfo);
  FollowTransport();
  if (IsOn(*Param(kBypass))) {
    CopyToOutputs(inputs, outputs, frames);
    return;
  }
  SilenceNonFinite(inputs, frames);
  if (IsOn(*Param(kAutoInput))) RunAutoInput(inputs, frames);
  tape->Process(inputs, frames);
  CopyToOutputs(inputs, outputs, frames);
  SendMetersToEditor();
}

PluginFormatBase* CreateInstance(const InstanceInfo& info) {
  static std::mutex factoryLock;  // created once, thread-safe
  std::lock_guard guard(factoryLock);
  return new (std::nothrow) Spoolex(info);
}

void Spoolex::SetMathPath(Dsp::MathPath path) {
  std::lock_guard guard(PlugLock());
  tape->SetMathPath(path);
}

const char* Spoolex::QualityName(int index) const {
  return index >= 0 && index < kTapeQualityCount ? kTapeQualityNames[index] : nullptr;
}

int Spoolex::Quality() const {
  std::lock_guard guard(PlugLock());
  return QualityIndex(tape->Quality());
}

bool Spoolex::SetQuality(int index) {
  if (index < 0 || index >= kTapeQualityCount) return false;
  std::lock_guard guard(PlugLock());
  tape->SetQuality(static_cast<TapeQuality>(index));
  return true;
}
