/*
 * Allocates one zeroed vector per channel, clamping negative channel or frame counts to zero, and
 * caches each vector's data pointer for Pointers().
 */
#include "host/AudioBuffers.h"

#include <algorithm>

AudioBuffers::AudioBuffers(int channels, int frames)
    : frames(frames),
      buffers(static_cast<std::size_t>(std::max(channels, 0)),
              std::vector<float>(static_cast<std::size_t>(std::max(frames, 0)), 0.0f)) {
  for (auto& buffer : buffers) pointers.push_back(buffer.data());
}

void AudioBuffers::Fill(float value) {
  for (auto& buffer : buffers) std::fill(buffer.begin(), buffer.end(), value);
}
