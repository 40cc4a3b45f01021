#pragma once

#include "dsp/HalfBandDesign.h"
#include "dsp/HalfBandStage.h"
#include "plugin/tape/TapeQuality.h"

// The resampling around the tape model's curves when it runs oversampled, and the run buffers of the
// oversampled signal. Factor-of-two half-band stages in cascade: a steep one between the host's
// rate and twice it (passband to 0.4535 of the host's rate, 20 kHz at 44.1 kHz; 78 dB stopband),
// gentle ones above, where the band to protect is a small part of the rate (two coefficients, 67 dB
// and more). All are allpass pairs: no latency of their own beyond their phase (see
// LowFrequencyDelay). Owned by the tape model, used under its owner's lock; allocates nothing.
class TapeOversampler {
 public:
  // Host-rate frames per run: the oversampled run of both channels stays in the first-level cache.
  static constexpr int kRunFrames = 128;
  static constexpr int kMaxFactor = 8;
  static constexpr int kSteepCoefficients = 6;
  static constexpr int kGentleCoefficients = 2;
  // The passband edge as a fraction of the host's rate.
  static constexpr double kPassbandEdge = 20000.0 / 44100.0;

  TapeOversampler();

  // Silence in every history.
  void Reset();

  // The designs of the stages, from the host's rate up: 2x, 4x, 8x.
  static const Dsp::HalfBandDesign& StageDesign(int stage);
  // The delay at low frequencies of the way up and back down for quality, in samples at the host's
  // rate: the phase of the stages, under half a millisecond at 44.1 kHz (0 for Standard).
  static double LowFrequencyDelay(TapeQuality quality);

  using SteepStage = Dsp::HalfBandStage<kSteepCoefficients / 2>;
  using GentleStage = Dsp::HalfBandStage<kGentleCoefficients / 2>;
  SteepStage steepUp;
  SteepStage steepDown;
  GentleStage gentleUp[2];    // 2x to 4x, 4x to 8x
  GentleStage gentleDown[2];  // 4x to 2x, 8x to 4x
  alignas(64) double left[kRunFrames * kMaxFactor];
  alignas(64) double right[kRunFrames * kMaxFactor];
};
