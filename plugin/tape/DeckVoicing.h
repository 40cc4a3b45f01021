#pragma once

#include <array>
#include <cmath>
#include <memory>

#include "plugin/tape/DeckVoice.h"
#include "plugin/tape/TapeFilters.h"
#include "plugin/tape/VoicingDesigns.h"

// The tape model's machine colouring: five biquads from the selected deck's row, a tanh soft clip and
// the deck's output trim. The filters are designed for the rate they run at (the host's, or an
// oversampled one), so that every deck sounds as it was voiced at 44100 Hz whatever the rate; at
// 44100 Hz the designs are the table's own.
class DeckVoicing {
 public:
  DeckVoicing();

  // Called under the plug-in lock (parameter changes, any thread). Clears all five histories and
  // redesigns the filters; allocates nothing. Decks outside 0..7 are clamped into it.
  void SelectDeck(int d);

  // The rate the filters run at; under the plug-in lock. A new rate redesigns the selected deck's
  // filters, histories kept, and costs the fits of every deck the first time the process meets that
  // rate (a fraction of a millisecond; see VoicingDesignCache); the same rate again changes nothing.
  // Rates below 1 Hz are ignored. Allocates nothing.
  void SetDesignRate(int rate);
  // Silence in all five histories.
  void ClearHistories();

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
  // The shelves the selected deck runs at this rate: those whose designed gain is not 0 dB.
  int ShelfMask() const;
  Run StartRun() const;
  void FinishRun(const Run& run);

  const DeckVoice& Voice() const { return voices[deck]; }

  // The rate the filters are designed for: 44100 until the first SetDesignRate.
  double designRate = VoicingDesigns::kReferenceRate;
  int deck = 0;
  std::unique_ptr<HighPassFilter> highPass;
  std::unique_ptr<LowShelfFilter> lowShelf;
  std::unique_ptr<BandShelfFilter> bandShelf;
  std::unique_ptr<HighShelfFilter> highShelf;
  std::unique_ptr<LowPassFilter> lowPass;
  std::array<DeckVoice, kDeckCount> voices;

 private:
  double TrimGain() const;
  void AssignDesigns();

  // Every deck's designs at designRate: shared ones from the process's cache, or spare.
  const VoicingDesigns* designs = nullptr;
  std::unique_ptr<VoicingDesigns> spare;
};
