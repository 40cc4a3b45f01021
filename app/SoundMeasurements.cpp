/*
 * Measures the module's sound by rendering through fresh instances. For aliasing, each test
 * frequency gets its own mono instance set to the chosen quality with hiss off and the input level
 * raised. A bin-aligned sine is rendered through it, and only the part after a settling time is
 * analysed. For deck responses, the deck names are read from the "Deck type" parameter, and
 * MeasureMagnitudeDb is run once per deck with that deck selected.
 */
#include "app/SoundMeasurements.h"

#include <cmath>
#include <numbers>

#include "app/BlockRenderer.h"
#include "app/ModuleMeasurements.h"
#include "app/ModuleSession.h"
#include "app/ParameterCatalog.h"
#include "dsp/SpectrumAnalysis.h"
#include "host/PluginInstance.h"

namespace {

// Frames per render call handed to BlockRenderer.
constexpr int kBlockFrames = 512;
// Analysed frames: 0.74 s at 44.1 kHz; every component of the steady response falls on a bin.
constexpr int kAnalysedFrames = 1 << 15;
// At 44.1 kHz this is 11025 frames rendered before the analysed part, so the start-up response is
// left out of the spectrum.
constexpr double kSettleSeconds = 0.25;

}  // namespace

std::vector<double> AliasTestFrequencies() {
  std::vector<double> frequencies;
  // Gives 20 frequencies: 1000, 2000, ... 20000 Hz.
  for (int khz = 1; khz <= 20; ++khz) frequencies.push_back(1000.0 * khz);
  return frequencies;
}

std::vector<AliasPoint> MeasureAliasing(const ModuleSession& session, int quality, const std::vector<double>& frequencies) {
  const double rate = kAliasTestRate;
  const int settle = static_cast<int>(kSettleSeconds * rate);
  // -6 dBFS gives an amplitude of 10^(-0.3), about 0.501.
  const double amplitude = std::pow(10.0, kAliasTestToneDbfs / 20.0);
  std::vector<AliasPoint> points;
  for (const double hz : frequencies) {
    std::unique_ptr<PluginInstance> instance = session.NewInstance(1, rate);
    InstanceSettings settings;
    settings.quality = quality;
    settings.edits = {"Hiss=off", "Input level=" + std::to_string(kAliasTestInputDb)};
    ApplySettings(*instance, settings);
    const int bin = Dsp::ToneBin(hz, rate, kAnalysedFrames);
    std::vector<float> input(static_cast<std::size_t>(settle + kAnalysedFrames));
    for (std::size_t i = 0; i < input.size(); ++i) {
      // The phase is built from the bin rather than hz. The sine therefore completes a whole
      // number of periods in the 32768 analysed frames. The settling frames continue the same
      // sine, so there is no jump where the analysis starts.
      input[i] = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * bin * static_cast<double>(i) / kAnalysedFrames));
    }
    std::vector<float> output(input.size());
    BlockRenderer renderer(*instance, 1, kBlockFrames);
    renderer.Render(input.data(), output.data(), static_cast<std::int64_t>(input.size()));
    const Dsp::ToneSpectrum spectrum =
        Dsp::AnalyseTone(std::vector<double>(output.begin() + settle, output.end()), bin);
    // Bins are turned back into hertz: a bin of 743 gives 743 × 44100 / 32768 ≈ 999.95 Hz.
    points.push_back({bin * rate / kAnalysedFrames, spectrum.worstAliasDb, spectrum.worstAliasBin * rate / kAnalysedFrames});
  }
  return points;
}

std::vector<std::string> DeckNames(const ModuleSession& session) {
  // A mono instance at 48 kHz, made only to read the parameter's value texts.
  const std::unique_ptr<PluginInstance> instance = session.NewInstance(1, 48000.0);
  const ParameterCatalog catalog(*instance);
  return catalog.Find("Deck type").valueTexts;
}

std::vector<std::vector<double>> MeasureDeckResponses(const ModuleSession& session, const std::vector<double>& frequencies,
                                                      double sampleRate, int quality) {
  std::vector<std::vector<double>> responses;
  for (const std::string& deck : DeckNames(session)) {
    InstanceSettings settings;
    // Each deck is chosen by its value text. The result rows follow the order DeckNames returns.
    settings.edits = {"Deck type=" + deck};
    settings.quality = quality;
    responses.push_back(MeasureMagnitudeDb(session, settings, frequencies, sampleRate));
  }
  return responses;
}
