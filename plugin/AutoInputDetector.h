#pragma once

#include "plugin/tape/EnvelopeFollower.h"

// The automatic input level: a two-stage level detector over the unprocessed
// input and a gain that only falls while the mode runs, smoothed with a 1 s
// rise and a 10 ms fall. Audio thread, under the plug-in lock.
struct AutoInputDetector {
  double target = 0.0;     // dB above -18 dB (0 VU) the level is aimed at
  double gain = 0.0;       // linear gain the mode wants
  double maxLevel = -60.0; // dB, highest block level since the last restart
  double threshold = -60.0;
  int lastSampleRate = 0;  // 0 until the first reset computes the coefficients
  int channels = 2;
  double smoothedGain = 0.0;  // linear gain actually applied
  int sampleRate = 44100;
  double riseCoeff = 0.0;
  double fallCoeff = 0.0;
  EnvelopeFollower stage1;
  EnvelopeFollower stage2;

  // The plug-in's reset: coefficients follow a new whole-number rate; the mode restarts.
  void Reset(int wholeSampleRate);
  // "Auto input Level" changed: aim at the new target from scratch.
  void Restart(double newTarget);
  // Block level in dB of the unprocessed input; minus infinity for silence.
  double MeasureBlockLevel(double* const* inputs, int frames);
  // Takes a block level, glides the applied gain over the block and answers it in dB.
  double FollowBlock(double levelDb, int frames);

 private:
  void ClearLevels();
  double FollowStages(double* const* inputs, int frames);
  double FramePeak(double* const* inputs, int frame) const;
  static double LevelDb(double blockMax);
  double GlideTowards(double wanted, double smoothed, int frames) const;
};
