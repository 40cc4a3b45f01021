#pragma once

#include <array>

#include "dsp/FilterParams.h"
#include "plugin/tape/DeckVoice.h"

// The five filter designs of every deck at one sample rate. The decks were voiced at 44100 Hz: that
// response is the reference at every rate. At 44100 Hz the designs are the table's own; at any other
// rate each filter's parameters are fitted to its 44100 Hz response up to kMatchedUpToHz (or 0.45 of
// the rate below that), so a deck reads the same in dB at every rate and its designs stay below
// Nyquist even at low rates.
struct VoicingDesigns {
  static constexpr double kReferenceRate = 44100.0;
  static constexpr double kMatchedUpToHz = 16000.0;

  enum Filter { kHighPass, kLowShelf, kBandShelf, kHighShelf, kLowPass, kFilterCount };
  using DeckDesigns = std::array<Dsp::FilterParams, kFilterCount>;

  int rate = 0;
  std::array<DeckDesigns, kDeckCount> decks{};

  // The 44100 Hz designs of a deck's row, as the table gives them.
  static DeckDesigns ReferenceOf(const DeckVoice& voice);

  // Fills the designs of every deck for rate (1 Hz and above). Any thread; allocates nothing; costs
  // a fraction of a millisecond away from 44100 Hz.
  void Compute(int newRate);
};
