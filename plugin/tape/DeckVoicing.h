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

  // The chain for one frame at a time, both channels in one Double2, so the tape model can run
  // several stages in one pass. Which shelves run is a compile-time mask (ShelfMask), which keeps
  // every history in registers.
  static constexpr int kRunLowShelf = 1;
  static constexpr int kRunBandShelf = 2;
  static constexpr int kRunHighShelf = 4;
  struct Run {
    Dsp::StereoBiquadRun highPass;
    Dsp::StereoBiquadRun lowShelf;
    Dsp::StereoBiquadRun bandShelf;
    Dsp::StereoBiquadRun highShelf;
    Dsp::StereoBiquadRun lowPass;
    Dsp::Double2 trim;

    template <int kShelves>
    Dsp::Double2 Filter(Dsp::Double2 x) {
      x = highPass.Step(x);
      if constexpr ((kShelves & kRunLowShelf) != 0) x = lowShelf.Step(x);
      if constexpr ((kShelves & kRunBandShelf) != 0) x = bandShelf.Step(x);
      if constexpr ((kShelves & kRunHighShelf) != 0) x = highShelf.Step(x);
      return lowPass.Step(x);
    }
  };
  // The shelves the selected deck runs: those whose gain is not 0 dB.
  int ShelfMask() const;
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
