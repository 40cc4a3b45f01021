#pragma once

#include <array>

#include "dsp/FilterParams.h"
#include "plugin/tape/DeckVoice.h"

// The five filter designs of every deck at one sample rate. The decks were voiced at 44100 Hz: that
// response is the reference at every rate. At 44100 Hz the designs are the table's own; at any other
// rate each filter's parameters are fitted to its 44100 Hz response up to kMatchedUpToHz (or 0.45 of
// the rate below that), so a deck reads the same in dB at every rate and its designs stay below
// Nyquist even at low rates. A deck without a high shelf of its own may run one away from 44100 Hz,
// fitted with its low-pass where that follows the 44100 Hz low-pass more closely (the resonant
// low-pass of the two Japanese decks); ShelfRuns says which shelves a deck's designs run.
struct VoicingDesigns {
  static constexpr double kReferenceRate = 44100.0;
  static constexpr double kMatchedUpToHz = 16000.0;

  enum Filter { kHighPass, kLowShelf, kBandShelf, kHighShelf, kLowPass, kFilterCount };
  using DeckDesigns = std::array<Dsp::FilterParams, kFilterCount>;

  int rate = 0;
  std::array<DeckDesigns, kDeckCount> decks{};

  // Whether a deck's shelf (kLowShelf, kBandShelf or kHighShelf) runs: its gain is not 0 dB.
  bool ShelfRuns(int deck, Filter shelf) const { return decks[static_cast<std::size_t>(deck)][shelf][2] != 0.0; }

  // The 44100 Hz designs of a deck's row, as the table gives them.
  static DeckDesigns ReferenceOf(const DeckVoice& voice);

  // Fills the designs of every deck for rate (1 Hz and above). Any thread; allocates nothing; costs
  // a fraction of a millisecond away from 44100 Hz.
  void Compute(int newRate);
};
