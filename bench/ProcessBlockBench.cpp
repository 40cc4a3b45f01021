// Spoolex::ProcessBlock at 48 kHz stereo: the whole per-block path of the
// plug-in (group poll, transport, auto input, tape model, copies) without
// the host adapter.
#include <benchmark/benchmark.h>

#include <cmath>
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

void BM_ProcessBlock(benchmark::State& state) {
  const int frames = static_cast<int>(state.range(0));
  const bool autoInput = state.range(1) != 0;
  const bool grouped = state.range(2) != 0;
  PlayingSpoolex plug;
  plug.SetParameterFromGUI(kDeckType, 3.0 / 7.0);
  plug.SetParameterFromGUI(kAutoInput, autoInput ? 1.0 : 0.0);
  if (grouped) plug.SetParameterFromGUI(kGroup, 1.0 / 8.0);

  std::vector<double> source(static_cast<std::size_t>(frames) * 2);
  for (std::size_t i = 0; i < source.size() / 2; ++i) {
    source[2 * i] = 0.25 * std::sin(0.0572 * static_cast<double>(i));
    source[2 * i + 1] = 0.25 * std::sin(0.0413 * static_cast<double>(i));
  }
  std::vector<double> left(frames), right(frames), outLeft(frames), outRight(frames);
  double* inputs[] = {left.data(), right.data()};
  double* outputs[] = {outLeft.data(), outRight.data()};
  for (auto _ : state) {
    // The host's input is fresh each block; the model works in place on it.
    for (int i = 0; i < frames; ++i) {
      left[i] = source[2 * static_cast<std::size_t>(i)];
      right[i] = source[2 * static_cast<std::size_t>(i) + 1];
    }
    std::lock_guard lock(plug.PlugLock());
    plug.ProcessBlock(inputs, outputs, frames);
    benchmark::DoNotOptimize(outLeft.data());
  }
  SetFrameCounters(state, static_cast<double>(state.iterations()) * frames, 48000.0);
}

}  // namespace

// Args: frames, auto input, in a group.
BENCHMARK(BM_ProcessBlock)->Args({512, 1, 1})->Args({512, 0, 0})->Args({32, 1, 1})->Args({4096, 1, 1});
