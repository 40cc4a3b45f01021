#pragma once

#include <atomic>
#include <thread>
#include <vector>

class PluginInstance;

// Loops audio through an instance in real time on an audio thread of its
// own, as a workstation plays a track with the transport running. Nothing is
// sent to a sound device: the point is the editor's meters and the automatic
// input level. Stops when destroyed.
class LoopPlayer {
 public:
  LoopPlayer(PluginInstance& instance, std::vector<float> interleaved, int channels, int sampleRate);
  LoopPlayer(const LoopPlayer&) = delete;
  LoopPlayer& operator=(const LoopPlayer&) = delete;
  ~LoopPlayer();

 private:
  void Play();

  PluginInstance& instance;
  std::vector<float> audio;
  int channels;
  int sampleRate;
  std::atomic<bool> stopping{false};
  std::thread thread;
};
