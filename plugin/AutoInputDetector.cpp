#include "plugin/AutoInputDetector.h"

#include <algorithm>
#include <cmath>

void AutoInputDetector::ClearLevels() {
  maxLevel = -100.0;
  gain = 1.0;
  smoothedGain = 0.0;
  stage1.value = 0.0;
  stage2.value = 0.0;
}

void AutoInputDetector::Reset(int wholeSampleRate) {
  // Below 1 Hz the coefficients would be NaN or above 1; the detector keeps its last rate.
  if (wholeSampleRate >= 1 && wholeSampleRate != lastSampleRate) {
    lastSampleRate = wholeSampleRate;
    sampleRate = wholeSampleRate;
    riseCoeff = EnvelopeFollower::TimeConstantCoeff(wholeSampleRate);
    fallCoeff = EnvelopeFollower::TimeConstantCoeff(wholeSampleRate * 0.01);
    // In double: wholeSampleRate * 300 overflows an int above 7.1 MHz. Exact either way below that.
    const double stageCoeff =
        EnvelopeFollower::NinetyNinePercentCoeff(static_cast<double>(wholeSampleRate) * 300 * 0.001);
    for (EnvelopeFollower* stage : {&stage1, &stage2}) {
      stage->sampleRate = wholeSampleRate;
      stage->riseCoeff = stageCoeff;
      stage->fallCoeff = stageCoeff;
    }
  }
  threshold = -60.0;
  channels = 2;
  ClearLevels();
}

void AutoInputDetector::Restart(double newTarget) {
  target = newTarget;
  ClearLevels();
}

double AutoInputDetector::MeasureBlockLevel(double* const* inputs, int frames) {
  return LevelDb(FollowStages(inputs, frames));
}

// Both stages rise and fall alike (Reset gives them one coefficient), so each
// step is EnvelopeFollower::Step's value = (1 - c) * s + c * value with nothing
// to choose: (1 - c) is formed once and the values stay in registers rather
// than in the members, which the input pointers might alias. Same arithmetic.
double AutoInputDetector::FollowStages(double* const* inputs, int frames) {
  const double c1 = stage1.riseCoeff;
  const double k1 = 1.0 - c1;
  const double c2 = stage2.riseCoeff;
  const double k2 = 1.0 - c2;
  double value1 = stage1.value;
  double value2 = stage2.value;
  double blockMax = 0.0;
  for (int i = 0; i < frames; ++i) {
    value1 = k1 * FramePeak(inputs, i) + c1 * value1;
    value2 = k2 * std::fabs(value1) + c2 * value2;
    blockMax = std::max(blockMax, value2);
  }
  stage1.value = value1;
  stage2.value = value2;
  return blockMax;
}

double AutoInputDetector::FramePeak(double* const* inputs, int frame) const {
  double peak = 0.0;
  for (int c = 0; c < channels; ++c) peak = std::max(peak, std::fabs(inputs[c][frame]));
  return peak;
}

double AutoInputDetector::LevelDb(double blockMax) { return std::log(std::fabs(blockMax)) * 8.685889638065037 + 3.9; }

double AutoInputDetector::FollowBlock(double levelDb, int frames) {
  if (levelDb > maxLevel && levelDb >= threshold) {
    maxLevel = levelDb;
    const double gainDb = std::min(18.0, std::fabs(levelDb) + (target - 18.0));
    gain = std::exp(gainDb * 0.1151292546497);
  }
  smoothedGain = GlideTowards(std::fabs(gain), smoothedGain, frames);
  return std::log(std::fabs(smoothedGain)) * 8.685889638065037;
}

// frames steps of smoothed = (1 - c) * wanted + c * smoothed, c the rise or the
// fall coefficient as the gain is below or above wanted. (1 - c) * wanted is
// formed once per coefficient: the same products as forming it at every step.
// Once a step leaves the gain unchanged every later one does too, so a gain
// that has settled costs nothing.
double AutoInputDetector::GlideTowards(double wanted, double smoothed, int frames) const {
  const double riseShare = (1.0 - riseCoeff) * wanted;
  const double fallShare = (1.0 - fallCoeff) * wanted;
  for (int i = 0; i < frames; ++i) {
    const double next = wanted > smoothed ? riseShare + riseCoeff * smoothed : fallShare + fallCoeff * smoothed;
    if (next == smoothed) break;
    smoothed = next;
  }
  return smoothed;
}
