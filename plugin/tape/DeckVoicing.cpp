#include "plugin/tape/DeckVoicing.h"

#include <algorithm>
#include <cmath>

#include "plugin/tape/VoicingDesignCache.h"

DeckVoicing::DeckVoicing()
    : highPass(std::make_unique<HighPassFilter>()),
      lowShelf(std::make_unique<LowShelfFilter>()),
      bandShelf(std::make_unique<BandShelfFilter>()),
      highShelf(std::make_unique<HighShelfFilter>()),
      lowPass(std::make_unique<LowPassFilter>()),
      voices(kDeckVoices),
      spare(std::make_unique<VoicingDesigns>()) {
  designs = &VoicingDesignCache::For(static_cast<int>(designRate), *spare);
  // A deck is always selected, so a block can never run on undesigned filters. Selecting again
  // later clears and redesigns everything, so this leaves no trace.
  SelectDeck(0);
}

// The voicing was once designed for 44100 Hz at every rate, which moved every frequency with the
// rate (at 96 kHz the 95 Hz shelf acted near 207 Hz); the designs now follow the rate.
void DeckVoicing::SetDesignRate(int rate) {
  if (rate < 1 || rate == static_cast<int>(designRate)) return;
  designRate = rate;
  designs = &VoicingDesignCache::For(rate, *spare);
  AssignDesigns();
}

void DeckVoicing::SelectDeck(int d) {
  deck = std::clamp(d, 0, kDeckCount - 1);
  ClearHistories();
  AssignDesigns();
}

void DeckVoicing::ClearHistories() {
  for (Dsp::Filter* filter : {static_cast<Dsp::Filter*>(highPass.get()), static_cast<Dsp::Filter*>(lowShelf.get()),
                              static_cast<Dsp::Filter*>(bandShelf.get()), static_cast<Dsp::Filter*>(highShelf.get()),
                              static_cast<Dsp::Filter*>(lowPass.get())}) {
    filter->ClearState();
  }
}

// All five are designed even where a shelf's gain is 0 dB and the shelf never runs.
void DeckVoicing::AssignDesigns() {
  const VoicingDesigns::DeckDesigns& d = designs->decks[static_cast<std::size_t>(deck)];
  highPass->AssignParams(d[VoicingDesigns::kHighPass]);
  lowShelf->AssignParams(d[VoicingDesigns::kLowShelf]);
  bandShelf->AssignParams(d[VoicingDesigns::kBandShelf]);
  highShelf->AssignParams(d[VoicingDesigns::kHighShelf]);
  lowPass->AssignParams(d[VoicingDesigns::kLowPass]);
}

double DeckVoicing::TrimGain() const { return std::exp(voices[deck].trimDb * 0.1151292546497); }

void DeckVoicing::Process(double* const* channels, int frames) {
  // Shelves at 0 dB are placeholders (one even has NaN coefficients), so they are skipped.
  const int mask = ShelfMask();
  highPass->ProcessDouble(frames, channels);
  if ((mask & kRunLowShelf) != 0) lowShelf->ProcessDouble(frames, channels);
  if ((mask & kRunBandShelf) != 0) bandShelf->ProcessDouble(frames, channels);
  if ((mask & kRunHighShelf) != 0) highShelf->ProcessDouble(frames, channels);
  lowPass->ProcessDouble(frames, channels);
  for (int i = 0; i < frames; ++i) {
    channels[0][i] = std::tanh(channels[0][i]);
    channels[1][i] = std::tanh(channels[1][i]);
  }
  const double trim = TrimGain();
  for (int c = 0; c < 2; ++c) {
    for (int i = 0; i < frames; ++i) channels[c][i] = channels[c][i] * trim;
  }
}

DeckVoicing::Run DeckVoicing::StartRun() const {
  const double trim = TrimGain();
  return {highPass->StartRun(),  lowShelf->StartRun(), bandShelf->StartRun(),
          highShelf->StartRun(), lowPass->StartRun(),  Dsp::Double2{trim, trim}};
}

int DeckVoicing::ShelfMask() const {
  return (designs->ShelfRuns(deck, VoicingDesigns::kLowShelf) ? kRunLowShelf : 0) |
         (designs->ShelfRuns(deck, VoicingDesigns::kBandShelf) ? kRunBandShelf : 0) |
         (designs->ShelfRuns(deck, VoicingDesigns::kHighShelf) ? kRunHighShelf : 0);
}

void DeckVoicing::FinishRun(const Run& run) {
  highPass->FinishRun(run.highPass);
  lowShelf->FinishRun(run.lowShelf);
  bandShelf->FinishRun(run.bandShelf);
  highShelf->FinishRun(run.highShelf);
  lowPass->FinishRun(run.lowPass);
}
