#pragma once

#include <atomic>

// A further parameter a control listens to, with the last value it got.
struct AuxParam {
  explicit AuxParam(int index) : paramIndex(index) {}
  std::atomic<double> value{0.0};
  const int paramIndex;
};
