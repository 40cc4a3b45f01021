/*
 * Measures the plug-in's frequency response and saturation by rendering test signals through a
 * fresh mono instance and reading single-frequency components of the output. MeasuringInstance
 * makes that instance with "Hiss=off" ahead of the caller's edits and the transport running.
 * ComponentAt gives one DFT bin at any frequency. MeasureMagnitudeDb reads an impulse response at
 * each frequency. MeasureSaturation renders a sine for each input level and reads its fundamental
 * and harmonics.
 */
#include "app/ModuleMeasurements.h"

#include <cmath>
#include <complex>
#include <numbers>

#include "app/BlockRenderer.h"
#include "app/ModuleSession.h"
#include "host/PluginInstance.h"

namespace {

constexpr int kBlockFrames = 512;
// 0.001 is -60 dBFS; dividing the response by it gives the gain for a unit impulse.
constexpr double kImpulseAmplitude = 0.001;
// At 48000 Hz this is about 1.37 s of response; anything the model rings for after that is not
// measured.
constexpr int kImpulseResponseFrames = 65536;

std::unique_ptr<PluginInstance> MeasuringInstance(const ModuleSession& session, const InstanceSettings& settings,
                                                  double sampleRate) {
  std::unique_ptr<PluginInstance> instance = session.NewInstance(1, sampleRate);
  InstanceSettings quiet = settings;
  quiet.edits.insert(quiet.edits.begin(), "Hiss=off");
  ApplySettings(*instance, quiet);
  instance->Transport().SetPlaying(true);
  return instance;
}

// The signal's component at frequency: sum of x[n] e^(-i w n), by a rotating phasor.
std::complex<double> ComponentAt(const float* samples, int count, double frequency, double sampleRate) {
  const double w = 2.0 * std::numbers::pi * frequency / sampleRate;
  const std::complex<double> step(std::cos(w), -std::sin(w));
  std::complex<double> phasor(1.0, 0.0);
  std::complex<double> sum(0.0, 0.0);
  for (int n = 0; n < count; ++n) {
    sum += static_cast<double>(samples[n]) * phasor;
    phasor *= step;
    if ((n & 1023) == 1023) phasor /= std::abs(phasor);  // keeps rounding from drifting the magnitude
  }
  return sum;
}

// Clamped at 1e-12 so a silent component gives -240 dB rather than negative infinity.
double Decibels(double magnitude) { return 20.0 * std::log10(std::max(magnitude, 1e-12)); }

}  // namespace

std::vector<double> LogFrequencies(double low, double high, int count) {
  std::vector<double> frequencies;
  // Point i is low·(high/low)^(i/(count−1)); low 20, high 20000 and count 4 give 20, 200, 2000 and
  // 20000.
  for (int i = 0; i < count; ++i) frequencies.push_back(low * std::pow(high / low, static_cast<double>(i) / (count - 1)));
  return frequencies;
}

std::vector<double> MeasureMagnitudeDb(const ModuleSession& session, const InstanceSettings& settings,
                                       const std::vector<double>& frequencies, double sampleRate) {
  std::unique_ptr<PluginInstance> instance = MeasuringInstance(session, settings, sampleRate);
  std::vector<float> input(kImpulseResponseFrames, 0.0f);
  std::vector<float> response(kImpulseResponseFrames, 0.0f);
  // The model's filters settle on silence first.
  BlockRenderer renderer(*instance, 1, kBlockFrames);
  // This pass's output is overwritten by the next; only the instance's state carries over.
  renderer.Render(input.data(), response.data(), kImpulseResponseFrames);
  input[0] = static_cast<float>(kImpulseAmplitude);
  // The impulse sits at frame 0 with silence after it, following straight on from the settling
  // pass.
  renderer.Render(input.data(), response.data(), kImpulseResponseFrames);
  std::vector<double> magnitudes;
  for (const double frequency : frequencies) {
    const double magnitude = std::abs(ComponentAt(response.data(), kImpulseResponseFrames, frequency, sampleRate));
    magnitudes.push_back(Decibels(magnitude / kImpulseAmplitude));
  }
  return magnitudes;
}

std::vector<SaturationPoint> MeasureSaturation(const ModuleSession& session, const InstanceSettings& settings,
                                               const std::vector<double>& inputDbs, double frequency,
                                               double sampleRate) {
  std::unique_ptr<PluginInstance> instance = MeasuringInstance(session, settings, sampleRate);
  BlockRenderer renderer(*instance, 1, kBlockFrames);
  const int periodsMeasured = 100;
  // For 1000 Hz at 48000 Hz this is 4800 frames; the rounding keeps the span within a frame of
  // whole periods.
  const int measuredFrames = static_cast<int>(std::lround(periodsMeasured * sampleRate / frequency));
  // 0.2 s of each level is rendered and thrown away so the model settles after the level change.
  const int settlingFrames = static_cast<int>(sampleRate * 0.2);
  const int frames = settlingFrames + measuredFrames;
  std::vector<float> input(static_cast<std::size_t>(frames));
  std::vector<float> output(input.size());
  std::vector<SaturationPoint> points;
  // Kept across levels so the sine runs on without a phase jump from one level to the next.
  long long phaseFrame = 0;
  for (const double inputDb : inputDbs) {
    // inputDb is the sine's peak: -6 dB gives an amplitude of about 0.501.
    const double amplitude = std::pow(10.0, inputDb / 20.0);
    for (int i = 0; i < frames; ++i, ++phaseFrame) {
      input[static_cast<std::size_t>(i)] = static_cast<float>(
          amplitude * std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(phaseFrame) / sampleRate));
    }
    renderer.Render(input.data(), output.data(), frames);
    const float* measured = output.data() + settlingFrames;
    // Each component's peak amplitude is 2|X| / N over whole periods.
    const auto amplitudeOf = [&](int harmonic) {
      return 2.0 * std::abs(ComponentAt(measured, measuredFrames, frequency * harmonic, sampleRate)) / measuredFrames;
    };
    const double fundamental = amplitudeOf(1);
    double harmonicPower = 0.0;
    // Harmonics at or above Nyquist are left out: for 3000 Hz at 48000 Hz only harmonics 2 to 7
    // count.
    for (int h = 2; h <= 10 && frequency * h < sampleRate / 2.0; ++h) harmonicPower += std::pow(amplitudeOf(h), 2.0);
    // Distortion is the root sum square of the harmonics over the fundamental, in percent:
    // harmonics of 0.03 and 0.04 on a fundamental of 1 give 5%.
    points.push_back({inputDb, Decibels(fundamental), 100.0 * std::sqrt(harmonicPower) / std::max(fundamental, 1e-12)});
  }
  return points;
}
