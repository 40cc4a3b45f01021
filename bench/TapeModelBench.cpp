// TapeModel::Process on stereo 48 kHz blocks, hiss on, deck 3 ("American 30 IPS"), on each way of
// computing erf and tanh this processor runs (exact: the C library; baseline, avx2, avx512: the
// vector kernels); beside them the stage-by-stage reading that the exact path matches bit for bit,
// and the cost of the C library's erf and tanh calls alone.
//
// Counters: ns_per_frame is wall time per stereo frame; realtime_x is seconds of 48 kHz audio
// processed per second of wall time. Each iteration first refills the block from a source signal
// (a memcpy of 16 bytes per frame, included in the time).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "bench/FrameCounters.h"
#include "plugin/tape/TapeModel.h"
#include "tests/tape/LiteralTapeModel.h"

namespace {

constexpr int kRate = 48000;

struct Bench {
  // level scales the source: 1 gives tones peaking near -6 dBFS, 0 gives digital silence.
  Bench(int frames, double level)
      : frames(frames), left(frames), right(frames), srcLeft(frames), srcRight(frames) {
    model.SetSampleRate(kRate);
    model.voicing.SelectDeck(3);
    model.hissOn = true;
    for (int i = 0; i < frames; ++i) {
      srcLeft[i] = level * 0.5 * std::sin(2.0 * std::numbers::pi * 440.0 * i / kRate);
      srcRight[i] = level * (0.3 * std::sin(2.0 * std::numbers::pi * 1234.0 * i / kRate) + 0.1 * std::sin(0.37 * i));
    }
  }

  void Refill() {
    std::memcpy(left.data(), srcLeft.data(), frames * sizeof(double));
    std::memcpy(right.data(), srcRight.data(), frames * sizeof(double));
  }

  int frames;
  TapeModel model;
  std::vector<double> left, right, srcLeft, srcRight;
};

void Report(benchmark::State& state, int frames) {
  const double processed = static_cast<double>(state.iterations()) * frames;
  SetFrameCounters(state, processed, kRate);
}

// The benchmark loop: refill the block, process it, and the counters.
void ProcessBlocks(benchmark::State& state, Bench& b) {
  double* channels[2] = {b.left.data(), b.right.data()};
  for (auto _ : state) {
    b.Refill();
    b.model.Process(channels, b.frames);
    benchmark::DoNotOptimize(b.left.data());
    benchmark::ClobberMemory();
  }
  Report(state, b.frames);
}

void BM_TapeModelProcess(benchmark::State& state) {
  const auto path = static_cast<Dsp::MathPath>(state.range(2));
  if (!Dsp::SaturationMath::Supported(path)) {
    state.SkipWithError("this processor does not run that path");
    return;
  }
  state.SetLabel(Dsp::SaturationMath::Name(path));
  Bench b(static_cast<int>(state.range(0)), state.range(1) / 100.0);
  b.model.SetMathPath(path);
  ProcessBlocks(state, b);
}

void BM_TapeModelStageByStage(benchmark::State& state) {
  Bench b(static_cast<int>(state.range(0)), state.range(1) / 100.0);
  double* channels[2] = {b.left.data(), b.right.data()};
  for (auto _ : state) {
    b.Refill();
    ProcessLiterally(b.model, channels, b.frames);
    benchmark::DoNotOptimize(b.left.data());
    benchmark::ClobberMemory();
  }
  Report(state, b.frames);
}

// The floor under any exact arrangement: the C library's erf and tanh, once each per sample of both
// channels, on the source tones (the same range of arguments the saturation and the soft clip see).
// Nothing else in Process can be traded against these calls without changing the output.
void BM_CLibrarySaturationCalls(benchmark::State& state) {
  Bench b(static_cast<int>(state.range(0)), state.range(1) / 100.0);
  for (auto _ : state) {
    for (int i = 0; i < b.frames; ++i) {
      b.left[i] = std::tanh(std::erf(b.srcLeft[i]));
      b.right[i] = std::tanh(std::erf(b.srcRight[i]));
    }
    benchmark::DoNotOptimize(b.left.data());
    benchmark::ClobberMemory();
  }
  Report(state, b.frames);
}

// Each quality on each path: ns per stereo frame, and in one run the three qualities interleaved
// block by block with the cost of High and Best against Standard (high_x, best_x), so that the
// machine's load weighs on all three alike. The source drives the saturation as in the other
// benchmarks (tones near -6 dBFS, hiss on, deck 3).
bool TakePath(benchmark::State& state, Dsp::MathPath path, const std::string& label) {
  if (!Dsp::SaturationMath::Supported(path)) {
    state.SkipWithError("this processor does not run that path");
    return false;
  }
  state.SetLabel(label + Dsp::SaturationMath::Name(path));
  return true;
}

void BM_TapeModelQuality(benchmark::State& state) {
  const auto quality = static_cast<TapeQuality>(state.range(1));
  const auto path = static_cast<Dsp::MathPath>(state.range(2));
  if (!TakePath(state, path, std::string(kTapeQualityNames[QualityIndex(quality)]) + ", ")) return;
  Bench b(static_cast<int>(state.range(0)), 1.0);
  b.model.SetMathPath(path);
  b.model.SetQuality(quality);
  ProcessBlocks(state, b);
}

void BM_QualityCostAgainstStandard(benchmark::State& state) {
  const int frames = static_cast<int>(state.range(0));
  const auto path = static_cast<Dsp::MathPath>(state.range(1));
  if (!TakePath(state, path, "")) return;
  Bench benches[3] = {Bench(frames, 1.0), Bench(frames, 1.0), Bench(frames, 1.0)};
  double seconds[3] = {0.0, 0.0, 0.0};
  for (int q = 0; q < 3; ++q) {
    benches[q].model.SetMathPath(path);
    benches[q].model.SetQuality(static_cast<TapeQuality>(q));
  }
  for (auto _ : state) {
    for (int q = 0; q < 3; ++q) {
      Bench& b = benches[q];
      double* channels[2] = {b.left.data(), b.right.data()};
      const auto start = std::chrono::steady_clock::now();
      b.Refill();
      b.model.Process(channels, b.frames);
      benchmark::DoNotOptimize(b.left.data());
      benchmark::ClobberMemory();
      seconds[q] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
  }
  const double blocks = static_cast<double>(state.iterations());
  state.counters["standard_ns"] = seconds[0] / blocks / frames * 1e9;
  state.counters["high_ns"] = seconds[1] / blocks / frames * 1e9;
  state.counters["best_ns"] = seconds[2] / blocks / frames * 1e9;
  state.counters["high_x"] = seconds[1] / seconds[0];
  state.counters["best_x"] = seconds[2] / seconds[0];
}

// Arguments: frames per block, source level in percent (100: tones near -6 dBFS, 0: silence), and
// for Process the path (0 exact, 1 baseline, 2 avx2, 3 avx512); for the qualities frames per block,
// the quality (0 Standard, 1 High, 2 Best) and the path; for the comparison frames and the path.
BENCHMARK(BM_TapeModelProcess)->ArgsProduct({{32, 512, 4096}, {100, 0}, {0, 1, 2, 3}});
BENCHMARK(BM_TapeModelStageByStage)->ArgsProduct({{32, 512, 4096}, {100, 0}});
BENCHMARK(BM_CLibrarySaturationCalls)->ArgsProduct({{512}, {100, 0}});
BENCHMARK(BM_TapeModelQuality)->ArgsProduct({{512}, {0, 1, 2}, {0, 1, 2, 3}});
BENCHMARK(BM_QualityCostAgainstStandard)->ArgsProduct({{512}, {0, 1, 2, 3}})->UseRealTime();

}  // namespace
