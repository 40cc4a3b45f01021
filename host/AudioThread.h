#pragma once

#include <atomic>
#include <functional>
#include <thread>

// A host audio thread: calls renderBlock(blockIndex) for the given number of
// blocks, or until Stop, then ends.
class AudioThread {
 public:
  AudioThread(std::function<void(int)> renderBlock, int blocks)
      : thread([this, render = std::move(renderBlock), blocks] {
          for (int i = 0; i < blocks && !stopping.load(); ++i) {
            render(i);
            rendered.store(i + 1);
          }
        }) {}
  AudioThread(const AudioThread&) = delete;
  AudioThread& operator=(const AudioThread&) = delete;
  ~AudioThread() {
    Stop();
    Join();
  }

  void Stop() { stopping.store(true); }
  void Join() {
    if (thread.joinable()) thread.join();
  }
  int RenderedBlocks() const { return rendered.load(); }

 private:
  std::atomic<bool> stopping{false};
  std::atomic<int> rendered{0};
  std::thread thread;
};
