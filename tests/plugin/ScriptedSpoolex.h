#pragma once

#include <cmath>
#include <utility>
#include <vector>

#include "core/IEditorView.h"
#include "plugin/Spoolex.h"

// A Spoolex whose host transport is scripted and whose calls to the host and
// the handler are recorded.
class ScriptedSpoolex : public Spoolex {
 public:
  explicit ScriptedSpoolex(double sampleRate = 48000.0) : Spoolex(InstanceInfo{}) {
    StoreSampleRate(sampleRate);
    ResetState();
  }

  void HostTimeInfo(TimeInfo& info) override {
    ++timeInfoCalls;
    info.playing = playing;
  }
  void NotifyHostValue(int index, double normalized) override { hostValues.emplace_back(index, normalized); }
  void HandleParamChange(int index, int source) override {
    changes.emplace_back(index, source);
    Spoolex::HandleParamChange(index, source);
  }

  // Runs one stereo block through ProcessBlock; the inputs are overwritten as the host's would be.
  void Run(std::vector<double>& left, std::vector<double>& right, std::vector<double>& outLeft,
           std::vector<double>& outRight) {
    double* inputs[] = {left.data(), right.data()};
    double* outputs[] = {outLeft.data(), outRight.data()};
    ProcessBlock(inputs, outputs, static_cast<int>(left.size()));
  }

  bool playing = false;
  int timeInfoCalls = 0;
  std::vector<std::pair<int, double>> hostValues;
  std::vector<std::pair<int, int>> changes;
};

// An editor stand-in counting what the plug-in sends it.
class CountingEditor : public IEditorView {
 public:
  void CreateDrawBitmaps() override {}
  void UpdateParameterControls(int index, double value, bool normalized) override {
    updates.push_back({index, value, normalized});
  }
  void MarkAllDirty() override { ++dirtyMarks; }
  int UpdatesOf(int index) const {
    int n = 0;
    for (const auto& u : updates) n += u.index == index;
    return n;
  }
  struct Update { int index; double value; bool normalized; };
  std::vector<Update> updates;
  int dirtyMarks = 0;
};

// A stereo test signal: a sine on the left, a different one on the right.
inline void FillSines(std::vector<double>& left, std::vector<double>& right, long startFrame,
                      double amplitude, double sampleRate = 48000.0) {
  for (std::size_t i = 0; i < left.size(); ++i) {
    const double t = static_cast<double>(startFrame + static_cast<long>(i)) / sampleRate;
    left[i] = amplitude * std::sin(2.0 * M_PI * 440.0 * t);
    right[i] = amplitude * std::sin(2.0 * M_PI * 3150.0 * t + 0.3);
  }
}
