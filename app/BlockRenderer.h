#pragma once

#include <cstdint>
#include <vector>

#include "host/AudioBuffers.h"

class PluginInstance;

// Feeds interleaved audio through an instance in blocks of one fixed size.
// The module resets its processing whenever the block size changes, so the
// last, partial block is filled up with silence rather than sent short.
// Render thread.
class BlockRenderer {
 public:
  BlockRenderer(PluginInstance& instance, int channels, int blockFrames);

  // Renders frames frames; only the last call of a run may pass a number
  // that is not a multiple of the block size.
  void Render(const float* interleavedIn, float* interleavedOut, std::int64_t frames);

  int BlockFrames() const { return blockFrames; }

 private:
  PluginInstance& instance;
  int channels;
  int blockFrames;
  AudioBuffers inputs;
  AudioBuffers outputs;
};

// The largest finite magnitude per channel of interleaved audio, folded into peaks.
void TrackPeaks(const float* interleaved, std::int64_t frames, std::vector<double>& peaks);
