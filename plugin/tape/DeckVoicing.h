#pragma once

#include <array>
#include <cmath>
#include <memory>

#include "plugin/tape/DeckVoice.h"
#include "plugin/tape/TapeFilters.h"

// The tape model's machine colouring: five biquads from the selected deck's row, a tanh soft clip and
// the deck's output trim. The filters are always designed for 44100 Hz, whatever the host's rate.
class DeckVoicing {
 public:
  DeckVoicing();

  // Called under the plug-in lock (parameter changes, any thread). Clears all five histories and
  // redesigns the filters; allocates nothing. Decks outside 0..7 are clamped into it.
  void SelectDeck(int d);

  // Audio thread: filters both channels in place, stage after stage over the whole block.
  void Process(double* const* channels, int frames);

  // The chain for one frame at a time, so the tape model can run all its stages in one pass.
  struct Run {
    Dsp::StereoBiquadRun highPass;
    Dsp::StereoBiquadRun lowShelf;
    Dsp::StereoBiquadRun bandShelf;
    Dsp::StereoBiquadRun highShelf;
    Dsp::StereoBiquadRun lowPass;
    bool useLowShelf;
    bool useBandShelf;
    bool useHighShelf;
    double trim;

    void Step(double& l, double& r);
  };
  Run StartRun() const;
  void FinishRun(const Run& run);

  const DeckVoice& Voice() const { return voices[deck]; }

  double designRate = 44100.0;
  int deck = 0;
  std::unique_ptr<HighPassFilter> highPass;
  std::unique_ptr<LowShelfFilter> lowShelf;
  std::unique_ptr<BandShelfFilter> bandShelf;
  std::unique_ptr<HighShelfFilter> highShelf;
  std::unique_ptr<LowPassFilter> lowPass;
  std::array<DeckVoice, kDeckCount> voices;

 private:
  double TrimGain() const;
};

inline void DeckVoicing::Run::Step(double& l, double& r) {
  highPass.Step(l, r);
  if (useLowShelf) lowShelf.Step(l, r);
  if (useBandShelf) bandShelf.Step(l, r);
  if (useHighShelf) highShelf.Step(l, r);
  lowPass.Step(l, r);
  l = std::tanh(l);
  r = std::tanh(r);
  l = l * trim;
  r = r * trim;
}
