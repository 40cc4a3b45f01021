/*
 * Feeds interleaved audio to the instance in fixed-size blocks: each block is split into
 * per-channel input buffers, rendered, and woven back into the interleaved output. TrackPeaks
 * separately folds per-channel maxima into a vector the caller has already sized.
 */
#include "app/BlockRenderer.h"

#include <algorithm>
#include <cmath>

#include "host/PluginInstance.h"

BlockRenderer::BlockRenderer(PluginInstance& instance, int channels, int blockFrames)
    : instance(instance),
      channels(channels),
      blockFrames(blockFrames),
      inputs(channels, blockFrames),
      outputs(channels, blockFrames) {}

void BlockRenderer::Render(const float* interleavedIn, float* interleavedOut, std::int64_t frames) {
  for (std::int64_t start = 0; start < frames; start += blockFrames) {
    // The last block may be short. With 1000 frames and 512-frame blocks, the second pass has
    // count 488, so its inputs get 24 zeros, the instance still renders 512 frames, and only 488
    // are copied out.
    const int count = static_cast<int>(std::min<std::int64_t>(blockFrames, frames - start));
    for (int c = 0; c < channels; ++c) {
      float* in = inputs.Channel(c);
      const float* source = interleavedIn + start * channels + c;
      for (int i = 0; i < count; ++i) in[i] = source[static_cast<std::int64_t>(i) * channels];
      std::fill(in + count, in + blockFrames, 0.0f);
    }
    instance.Render(inputs.ConstPointers(), outputs.Pointers(), blockFrames);
    for (int c = 0; c < channels; ++c) {
      const float* out = outputs.Channel(c);
      float* destination = interleavedOut + start * channels + c;
      for (int i = 0; i < count; ++i) destination[static_cast<std::int64_t>(i) * channels] = out[i];
    }
  }
}

// The channel count is peaks.size(), so the vector must already hold one entry per channel; NaN
// and infinite samples are skipped rather than stored.
void TrackPeaks(const float* interleaved, std::int64_t frames, std::vector<double>& peaks) {
  const int channels = static_cast<int>(peaks.size());
  for (std::int64_t i = 0; i < frames; ++i) {
    for (int c = 0; c < channels; ++c) {
      const double magnitude = std::fabs(interleaved[i * channels + c]);
      if (std::isfinite(magnitude)) peaks[static_cast<std::size_t>(c)] = std::max(peaks[static_cast<std::size_t>(c)], magnitude);
    }
  }
}
