#pragma once

#include <cmath>

#include "plugin/tape/TapeModel.h"

// The signal chain read literally: every stage over the whole block, both channels, before the next.
// TapeModel::Process regroups the stages into two passes and must give exactly these numbers.
// saturate(channel, frame, x) stands in for erf where a test alters it.
template <class Saturate>
void ProcessLiterallyWith(TapeModel& model, double* const* channels, int frames, Saturate&& saturate) {
  for (int c = 1; c >= 0; --c)
    for (int i = 0; i < frames; ++i) channels[c][i] = channels[c][i] * model.inputGain;
  model.MeasureVu(channels, frames);
  model.MeasureClip(channels, frames);
  model.preEmphasis->ProcessDouble(frames, channels);
  model.biasShelf->ProcessDouble(frames, channels);
  for (int i = 0; i < frames; ++i) {
    channels[0][i] = saturate(0, i, channels[0][i]);
    channels[1][i] = saturate(1, i, channels[1][i]);
  }
  model.deEmphasis->ProcessDouble(frames, channels);
  model.voicing.Process(channels, frames);
  if (model.hissOn) model.AddHiss(channels, frames);
  for (int c = 1; c >= 0; --c)
    for (int i = 0; i < frames; ++i) channels[c][i] = channels[c][i] * model.outputGain;
}

inline void ProcessLiterally(TapeModel& model, double* const* channels, int frames) {
  ProcessLiterallyWith(model, channels, frames, [](int, int, double x) { return std::erf(x); });
}
