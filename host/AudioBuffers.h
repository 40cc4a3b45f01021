#pragma once

#include <vector>

// Planar float audio as a host hands it over: one buffer per channel and an
// array of channel pointers.
class AudioBuffers {
 public:
  AudioBuffers(int channels, int frames);

  int Channels() const { return static_cast<int>(buffers.size()); }
  int Frames() const { return frames; }
  float* Channel(int channel) { return buffers[static_cast<std::size_t>(channel)].data(); }
  const float* Channel(int channel) const { return buffers[static_cast<std::size_t>(channel)].data(); }
  float* const* Pointers() { return pointers.data(); }
  const float* const* ConstPointers() const { return pointers.data(); }
  void Fill(float value);

 private:
  int frames;
  std::vector<std::vector<float>> buffers;
  std::vector<float*> pointers;
};
