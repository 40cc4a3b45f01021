#pragma once

#include <cstdint>
#include <cstdlib>

#include "platform/window/WindowTypes.h"

// Tells a second left press that follows the first quickly and close by.
class DoubleClickDetector {
 public:
  static constexpr std::int64_t kIntervalMs = 500;
  static constexpr int kSlopPixels = 4;

  // Returns true when this press completes a double click.
  bool Press(WindowId window, int x, int y, std::int64_t timeMs) {
    const bool isDouble = pending && window == lastWindow && timeMs - lastTime <= kIntervalMs &&
                          std::abs(x - lastX) <= kSlopPixels && std::abs(y - lastY) <= kSlopPixels;
    // The third press starts over rather than making another double click.
    pending = !isDouble;
    lastWindow = window;
    lastX = x;
    lastY = y;
    lastTime = timeMs;
    return isDouble;
  }

 private:
  bool pending = false;
  WindowId lastWindow = 0;
  int lastX = 0;
  int lastY = 0;
  std::int64_t lastTime = 0;
};
