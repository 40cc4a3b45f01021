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
  double blockMax = 0.0;
  for (int i = 0; i < frames; ++i) {
    double peak = 0.0;
    for (int c = 0; c < channels; ++c) peak = std::max(peak, std::fabs(inputs[c][i]));
    stage1.Step(peak);
    stage2.Step(std::fabs(stage1.value));
    blockMax = std::max(blockMax, stage2.value);
  }
  return std::log(std::fabs(blockMax)) * 8.685889638065037 + 3.9;
}

double AutoInputDetector::FollowBlock(double levelDb, int frames) {
  if (levelDb > maxLevel && levelDb >= threshold) {
    maxLevel = levelDb;
    const double gainDb = std::min(18.0, std::fabs(levelDb) + (target - 18.0));
    gain = std::exp(gainDb * 0.1151292546497);
  }
  const double wanted = std::fabs(gain);
  for (int i = 0; i < frames; ++i) {
    const double c = wanted > smoothedGain ? riseCoeff : fallCoeff;
    smoothedGain = (1.0 - c) * wanted + c * smoothedGain;
  }
  return std::log(std::fabs(smoothedGain)) * 8.685889638065037;
}
