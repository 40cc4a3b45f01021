#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

// One line on standard error for a whole batch: a bar, the files done and the
// time left, estimated from the audio rendered so far. Drawn only when
// standard error is a terminal and progress is wanted; messages always show.
class BatchProgress {
 public:
  BatchProgress(bool wanted, int files, double totalAudioSeconds);
  ~BatchProgress();
  BatchProgress(const BatchProgress&) = delete;
  BatchProgress& operator=(const BatchProgress&) = delete;

  // Render threads: more audio rendered; a file finished (written or not).
  void AddAudio(double seconds);
  void FileDone();
  // Any thread: a line on standard error; the bar is drawn again under it.
  void Message(const std::string& line);
  // Main thread, about ten times a second.
  void Redraw();
  // Clears the bar for good.
  void Finish();

 private:
  void Clear();
  void Draw();

  std::mutex lock;
  bool shown;
  bool drawn = false;
  int files;
  double totalAudioSeconds;
  std::atomic<int> filesDone{0};
  std::atomic<std::int64_t> audioMicroseconds{0};
  std::chrono::steady_clock::time_point start;
};
