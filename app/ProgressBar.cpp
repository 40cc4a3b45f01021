/*
 * Draws a throttled text progress bar on standard error. Update skips redraws less than 100 ms
 * apart, except the first. Draw rewrites the line in place after a carriage return. Finish, also
 * run by the destructor, blanks the line so later messages start clean.
 */
#include "app/ProgressBar.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {
constexpr int kBarWidth = 32;
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
}  // namespace

ProgressBar::ProgressBar(bool wanted, std::int64_t totalFrames, int sampleRate)
    : shown(wanted && isatty(STDERR_FILENO) && totalFrames > 0), total(totalFrames), sampleRate(sampleRate) {}

ProgressBar::~ProgressBar() { Finish(); }

void ProgressBar::Update(std::int64_t doneFrames) {
  if (!shown) return;
  const auto now = std::chrono::steady_clock::now();
  if (drawn && now - lastDraw < kRedrawInterval) return;
  lastDraw = now;
  Draw(doneFrames);
}

void ProgressBar::Draw(std::int64_t doneFrames) {
  const double fraction = std::clamp(static_cast<double>(doneFrames) / static_cast<double>(total), 0.0, 1.0);
  // The bar is rounded to the nearest cell: at 50%, 16 of the 32 cells fill. The percentage is
  // truncated, so 99.9% shows 99.
  const int filled = static_cast<int>(fraction * kBarWidth + 0.5);
  const std::string bar = std::string(static_cast<std::size_t>(filled), '#') + std::string(static_cast<std::size_t>(kBarWidth - filled), '.');
  std::fprintf(stderr, "\r[%s] %3d%%  %.1f of %.1f s", bar.c_str(), static_cast<int>(fraction * 100.0),
               static_cast<double>(doneFrames) / sampleRate, static_cast<double>(total) / sampleRate);
  std::fflush(stderr);
  drawn = true;
}

void ProgressBar::Finish() {
  if (!drawn) return;
  std::fprintf(stderr, "\r%*s\r", kBarWidth + 30, "");
  std::fflush(stderr);
  drawn = false;
}
