#include "plugin/tape/VoicingDesigns.h"

#include <algorithm>

#include "dsp/RateMatchedDesign.h"
#include "dsp/RbjDesigns.h"

namespace {

// The grid's top: up to kMatchedUpToHz, and never past 0.45 of either rate.
constexpr double kTopFraction = 0.45;

}  // namespace

VoicingDesigns::DeckDesigns VoicingDesigns::ReferenceOf(const DeckVoice& v) {
  const double r = kReferenceRate;
  return {{{r, v.highPassHz, v.highPassQ, 0.0},
           {r, v.lowShelfHz, v.lowShelfDb, v.lowShelfSlope},
           {r, v.bandShelfHz, v.bandShelfDb, v.bandShelfOctaves},
           {r, v.highShelfHz, v.highShelfDb, v.highShelfSlope},
           {r, v.lowPassHz, v.lowPassQ, 0.0}}};
}

void VoicingDesigns::Compute(int newRate) {
  namespace Design = Dsp::RBJ::Design;
  rate = newRate;
  const double to = newRate;
  const double top = std::min(kMatchedUpToHz, kTopFraction * to);
  for (int d = 0; d < kDeckCount; ++d) {
    const DeckDesigns reference = ReferenceOf(kDeckVoices[static_cast<std::size_t>(d)]);
    DeckDesigns& out = decks[static_cast<std::size_t>(d)];
    out[kHighPass] = Dsp::MatchRate<Design::HighPass>(reference[kHighPass], to, top);
    out[kLowShelf] = Dsp::MatchRate<Design::LowShelf>(reference[kLowShelf], to, top);
    out[kBandShelf] = Dsp::MatchRate<Design::BandShelf>(reference[kBandShelf], to, top);
    out[kHighShelf] = Dsp::MatchRate<Design::HighShelf>(reference[kHighShelf], to, top);
    if (kDeckVoices[static_cast<std::size_t>(d)].highShelfDb != 0) {
      out[kLowPass] = Dsp::MatchRate<Design::LowPass>(reference[kLowPass], to, top);
    } else {
      // A resonant low-pass near 44.1 kHz's Nyquist frequency owes part of its rise to the warping
      // there; a deck without a high shelf of its own lends that slot to follow it.
      const Dsp::MatchedWithShelf lowPass = Dsp::MatchRateWithShelf<Design::LowPass>(reference[kLowPass], to, top);
      out[kLowPass] = lowPass.design;
      if (lowPass.shelfNeeded) out[kHighShelf] = lowPass.shelf;
    }
  }
}
