// Spoolex::ProcessBlock at 48 kHz stereo: the whole per-block path of the
// plug-in (group poll, transport, auto input, tape model, copies) without
// the host adapter, on each way of computing erf and tanh this processor runs
// (exact: the C library; baseline, avx2, avx512: the vector kernels). The
// ratio counter is the exact path's time over this one's, measured in the same
// run (BM_ProcessBlock runs the exact path first for each block size).
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "bench/FrameCounters.h"
#include "plugin/Spoolex.h"

namespace {

// The transport runs, as it does while a workstation plays.
class PlayingSpoolex : public Spoolex {
 public:
  PlayingSpoolex() : Spoolex(InstanceInfo{}) {
    StoreSampleRate(48000.0);
    ResetState();
  }
  void HostTimeInfo(TimeInfo& info) override { info.playing = true; }
};

// CPU time of this thread: the machine is shared, so ratios are taken from it rather than wall time.
double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// Seconds per frame of the exact path, per block size and setting, for the ratios.
std::map<std::array<long, 3>, double> exactSecondsPerFrame;

void BM_ProcessBlock(benchmark::State& state) {
  const int frames = static_cast<int>(state.range(0));
  const bool autoInput = state.range(1) != 0;
  const bool grouped = state.range(2) != 0;
  const auto path = static_cast<Dsp::MathPath>(state.range(3));
  if (!Dsp::SaturationMath::Supported(path)) {
    state.SkipWithError("this processor does not run that path");
    return;
  }
  state.SetLabel(Dsp::SaturationMath::Name(path));
  PlayingSpoolex plug;
  plug.SetMathPath(path);
  plug.SetParameterFromGUI(kDeckType, 3.0 / 7.0);
  plug.SetParameterFromGUI(kAutoInput, autoInput ? 1.0 : 0.0);
  if (grouped) plug.SetParameterFromGUI(kGroup, 1.0 / 8.0);

  std::vector<double> sourceLeft(frames), sourceRight(frames);
  for (int i = 0; i < frames; ++i) {
    sourceLeft[i] = 0.25 * std::sin(0.0572 * i);
    sourceRight[i] = 0.25 * std::sin(0.0413 * i);
  }
  std::vector<double> left(frames), right(frames), outLeft(frames), outRight(frames);
  double* inputs[] = {left.data(), right.data()};
  double* outputs[] = {outLeft.data(), outRight.data()};
  const double started = ThreadSeconds();
  for (auto _ : state) {
    // The host's input is fresh each block (the model works in place on it), handed over as a host
    // hands planar buffers: a copy per channel.
    std::copy_n(sourceLeft.begin(), frames, left.begin());
    std::copy_n(sourceRight.begin(), frames, right.begin());
    std::lock_guard lock(plug.PlugLock());
    plug.ProcessBlock(inputs, outputs, frames);
    benchmark::DoNotOptimize(outLeft.data());
  }
  SetFrameCounters(state, static_cast<double>(state.iterations()) * frames, 48000.0);
  const double secondsPerFrame = (ThreadSeconds() - started) / (static_cast<double>(state.iterations()) * frames);
  const std::array<long, 3> setting = {state.range(0), state.range(1), state.range(2)};
  if (path == Dsp::MathPath::kExact) exactSecondsPerFrame[setting] = secondsPerFrame;
  const auto exact = exactSecondsPerFrame.find(setting);
  if (exact != exactSecondsPerFrame.end() && secondsPerFrame > 0) state.counters["x_exact"] = exact->second / secondsPerFrame;
}

}  // namespace

// Args: frames, auto input, in a group, path (0 exact, 1 baseline, 2 avx2, 3 avx512).
BENCHMARK(BM_ProcessBlock)->ArgsProduct({{512}, {1}, {1}, {0, 1, 2, 3}})->ArgsProduct({{512}, {0}, {0}, {0, 1, 2, 3}})
    ->ArgsProduct({{32, 4096}, {1}, {1}, {0, 3}});
