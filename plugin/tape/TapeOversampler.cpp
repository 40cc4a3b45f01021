#include "plugin/tape/TapeOversampler.h"

#include <array>

namespace {

const std::array<Dsp::HalfBandDesign, 3>& Designs() {
  using Dsp::HalfBandDesign;
  constexpr double edge = TapeOversampler::kPassbandEdge;
  static const std::array<HalfBandDesign, 3> designs = {
      HalfBandDesign::Elliptic(TapeOversampler::kSteepCoefficients, edge / 2),
      HalfBandDesign::Elliptic(TapeOversampler::kGentleCoefficients, edge / 4),
      HalfBandDesign::Elliptic(TapeOversampler::kGentleCoefficients, edge / 8)};
  return designs;
}

}  // namespace

TapeOversampler::TapeOversampler()
    : steepUp(Designs()[0]),
      steepDown(Designs()[0]),
      gentleUp{GentleStage(Designs()[1]), GentleStage(Designs()[2])},
      gentleDown{GentleStage(Designs()[1]), GentleStage(Designs()[2])} {}

void TapeOversampler::Reset() {
  steepUp.Reset();
  steepDown.Reset();
  for (auto& stage : gentleUp) stage.Reset();
  for (auto& stage : gentleDown) stage.Reset();
}

const Dsp::HalfBandDesign& TapeOversampler::StageDesign(int stage) { return Designs()[static_cast<std::size_t>(stage)]; }

double TapeOversampler::LowFrequencyDelay(TapeQuality quality) {
  const double frequency = 0.001;  // of the host's rate
  double delay = 0.0;
  // The signal passes every stage up to the saturation's rate twice, up and down; a stage's delay
  // is counted in samples of its own rate.
  for (int s = 0, factor = 2; factor <= SaturationFactor(quality); ++s, factor *= 2) {
    delay += 2.0 * Designs()[static_cast<std::size_t>(s)].GroupDelayAt(frequency / factor) / factor;
  }
  return delay;
}
