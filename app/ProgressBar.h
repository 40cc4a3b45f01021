#pragma once

#include <chrono>
#include <cstdint>

// A one-line progress bar on standard error, redrawn at most ten times a
// second; draws nothing when standard error is not a terminal or when it is
// switched off. Render thread.
class ProgressBar {
 public:
  ProgressBar(bool wanted, std::int64_t totalFrames, int sampleRate);
  ~ProgressBar();

  void Update(std::int64_t doneFrames);
  // Clears the line.
  void Finish();

 private:
  void Draw(std::int64_t doneFrames);

  bool shown;
  bool drawn = false;
  std::int64_t total;
  int sampleRate;
  std::chrono::steady_clock::time_point lastDraw;
};
