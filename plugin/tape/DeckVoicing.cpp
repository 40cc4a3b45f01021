#include "plugin/tape/DeckVoicing.h"

#include <algorithm>
#include <cmath>

namespace {

void Redesign(Dsp::Filter& filter, double rate, double frequency, double third, double fourth) {
  filter.ClearState();
  filter.AssignParams({rate, frequency, third, fourth, 0.0, 0.0, 0.0, 0.0});
}

}  // namespace

DeckVoicing::DeckVoicing()
    : highPass(std::make_unique<HighPassFilter>()),
      lowShelf(std::make_unique<LowShelfFilter>()),
      bandShelf(std::make_unique<BandShelfFilter>()),
      highShelf(std::make_unique<HighShelfFilter>()),
      lowPass(std::make_unique<LowPassFilter>()),
      voices(kDeckVoices) {
  // A deck is always selected, so a block can never run on undesigned filters. Selecting again
  // later clears and redesigns everything, so this leaves no trace.
  SelectDeck(0);
}

void DeckVoicing::SelectDeck(int d) {
  deck = std::clamp(d, 0, kDeckCount - 1);
  const DeckVoice& v = voices[deck];
  Redesign(*highPass, designRate, v.highPassHz, v.highPassQ, 0.0);
  Redesign(*lowShelf, designRate, v.lowShelfHz, v.lowShelfDb, v.lowShelfSlope);
  Redesign(*bandShelf, designRate, v.bandShelfHz, v.bandShelfDb, v.bandShelfOctaves);
  Redesign(*highShelf, designRate, v.highShelfHz, v.highShelfDb, v.highShelfSlope);
  Redesign(*lowPass, designRate, v.lowPassHz, v.lowPassQ, 0.0);
}

double DeckVoicing::TrimGain() const { return std::exp(voices[deck].trimDb * 0.1151292546497); }

void DeckVoicing::Process(double* const* channels, int frames) {
  const DeckVoice& v = voices[deck];
  // Shelves at 0 dB are placeholders (one even has NaN coefficients), so they are skipped.
  highPass->ProcessDouble(frames, channels);
  if (v.lowShelfDb != 0) lowShelf->ProcessDouble(frames, channels);
  if (v.bandShelfDb != 0) bandShelf->ProcessDouble(frames, channels);
  if (v.highShelfDb != 0) highShelf->ProcessDouble(frames, channels);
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
  const DeckVoice& v = voices[deck];
  return (v.lowShelfDb != 0 ? kRunLowShelf : 0) | (v.bandShelfDb != 0 ? kRunBandShelf : 0) |
         (v.highShelfDb != 0 ? kRunHighShelf : 0);
}

void DeckVoicing::FinishRun(const Run& run) {
  highPass->FinishRun(run.highPass);
  lowShelf->FinishRun(run.lowShelf);
  bandShelf->FinishRun(run.bandShelf);
  highShelf->FinishRun(run.highShelf);
  lowPass->FinishRun(run.lowPass);
}
