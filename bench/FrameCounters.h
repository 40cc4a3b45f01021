#pragma once

#include <benchmark/benchmark.h>

// Per-frame cost and real-time factor of a benchmark that processed `frames`
// stereo frames in all. Google Benchmark prints the inverted rate with an "s"
// suffix: ns_per_frame's number is nanoseconds per stereo frame.
inline void SetFrameCounters(benchmark::State& state, double frames, double sampleRate) {
  state.counters["ns_per_frame"] =
      benchmark::Counter(frames * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["realtime_x"] = benchmark::Counter(frames / sampleRate, benchmark::Counter::kIsRate);
}
