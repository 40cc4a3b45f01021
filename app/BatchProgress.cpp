/*
 * Keeps one progress line on standard error that worker threads feed and the main thread repaints.
 * Workers only bump two atomics, so they never wait on the drawing lock. Redraw, Message and
 * Finish take the mutex. Message blanks the bar before printing, so text never lands inside it.
 */
#include "app/BatchProgress.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kBarWidth = 32;
constexpr int kLineWidth = kBarWidth + 40;
// Too little to go on before this: the estimate would jump about.
constexpr double kSettleSeconds = 1.0;

// Rounds to whole seconds, then prints m:ss or h:mm:ss: 75.4 s is 1:15, and 3725 s is 1:02:05.
std::string Clock(double seconds) {
  const long whole = std::lround(seconds);
  char text[32];
  if (whole >= 3600) {
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
  } else {
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
  }
  return text;
}

}  // namespace

// False unless progress is wanted, standard error is a terminal and there is at least one file, so
// Draw never runs into a pipe.
BatchProgress::BatchProgress(bool wanted, int files, double totalAudioSeconds)
    : shown(wanted && isatty(STDERR_FILENO) && files > 0),
      files(files),
      totalAudioSeconds(totalAudioSeconds),
      start(std::chrono::steady_clock::now()) {}

BatchProgress::~BatchProgress() { Finish(); }

void BatchProgress::AddAudio(double seconds) {
  // Whole microseconds keep the sum an integer atomic; any part below a microsecond is dropped on
  // each call.
  audioMicroseconds.fetch_add(static_cast<std::int64_t>(seconds * 1e6));
}

void BatchProgress::FileDone() { filesDone.fetch_add(1); }

void BatchProgress::Message(const std::string& line) {
  const std::lock_guard<std::mutex> hold(lock);
  Clear();
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

void BatchProgress::Redraw() {
  const std::lock_guard<std::mutex> hold(lock);
  if (shown) Draw();
}

// A second call, such as the destructor's, finds nothing drawn and only clears shown again.
void BatchProgress::Finish() {
  const std::lock_guard<std::mutex> hold(lock);
  Clear();
  shown = false;
}

void BatchProgress::Clear() {
  if (!drawn) return;
  // Carriage return, spaces, carriage return: blanks the line and leaves the cursor at its start.
  std::fprintf(stderr, "\r%*s\r", kLineWidth, "");
  drawn = false;
}

void BatchProgress::Draw() {
  const double done = static_cast<double>(audioMicroseconds.load()) / 1e6;
  const double fraction = totalAudioSeconds > 0.0 ? std::clamp(done / totalAudioSeconds, 0.0, 1.0) : 0.0;
  const int filled = static_cast<int>(fraction * kBarWidth + 0.5);
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::string left = "--:--";
  // Say 30 s of 120 s are rendered after 10 s of wall time. The bar fills 8 of 32, and 10 × 90 /
  // 30 = 30 s left, shown as 0:30.
  if (done > 0.0 && elapsed >= kSettleSeconds) left = Clock(elapsed * std::max(0.0, totalAudioSeconds - done) / done);
  std::fprintf(stderr, "\r[%s%s] %d of %d files  %s left ", std::string(static_cast<std::size_t>(filled), '#').c_str(),
               std::string(static_cast<std::size_t>(kBarWidth - filled), '.').c_str(), filesDone.load(), files,
               left.c_str());
  std::fflush(stderr);
  drawn = true;
}
