// What denormal input costs, "Hiss" off so the input is all the model sees, at 48 kHz in
// 512-frame stereo blocks. Each iteration renders one block of normal samples and one of denormal
// ones, alternately, so both meet the same machine state.
// - BM_DenormalInputCost: the whole module, float samples below 1.2e-38 from the host.
// - BM_DenormalDoubleCost: the plug-in base's render path (RunBlock, which every adapter calls)
//   with double samples of 1e-310, denormal as the model meets them.
//
// Counters: normal_ns and denormal_ns per stereo frame; denormal_ratio = denormal_ns / normal_ns,
// which should stay at or below 1.2.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

#include "bench/BenchModule.h"
#include "host/AudioBuffers.h"
#include "plugin/Spoolex.h"
#include "tests/support/SilencedStdout.h"

namespace {

constexpr int kFrames = 512;
constexpr float kRate = 48000.0f;

void Fill(AudioBuffers& buffers, float scale) {
  for (int c = 0; c < 2; ++c) {
    for (int i = 0; i < kFrames; ++i) {
      const double phase = 2.0 * 3.141592653589793 * (440.0 + 300.0 * c) * i / kRate;
      buffers.Channel(c)[i] = scale * static_cast<float>(std::sin(phase));
    }
  }
}

double NsPerFrame(std::chrono::steady_clock::duration spent, double blocks) {
  return std::chrono::duration<double, std::nano>(spent).count() / (blocks * kFrames);
}

// Renders a normal and a denormal block alternately, after a warm-up, and sets the counters.
template <class Normal, class Denormal>
void MeasureBoth(benchmark::State& state, Normal renderNormal, Denormal renderDenormal) {
  for (int warm = 0; warm < 10; ++warm) {
    renderNormal();
    renderDenormal();
  }
  std::chrono::steady_clock::duration normalTime{};
  std::chrono::steady_clock::duration denormalTime{};
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    renderNormal();
    const auto middle = std::chrono::steady_clock::now();
    renderDenormal();
    normalTime += middle - start;
    denormalTime += std::chrono::steady_clock::now() - middle;
  }
  const double blocks = static_cast<double>(state.iterations());
  state.counters["normal_ns"] = NsPerFrame(normalTime, blocks);
  state.counters["denormal_ns"] = NsPerFrame(denormalTime, blocks);
  state.counters["denormal_ratio"] = NsPerFrame(denormalTime, blocks) / NsPerFrame(normalTime, blocks);
}

void BM_DenormalInputCost(benchmark::State& state) {
  SilencedStdout quiet;
  const BenchModule module;
  if (!module.Loaded()) {
    state.SkipWithError(module.Error().c_str());
    return;
  }
  auto instance = module.NewStereoInstance(kRate);
  instance->Automate("8", 0.0);  // "Hiss" off
  AudioBuffers normal(2, kFrames);
  AudioBuffers denormal(2, kFrames);
  AudioBuffers output(2, kFrames);
  Fill(normal, 0.4f);
  Fill(denormal, 1e-39f);
  auto render = [&](const AudioBuffers& input) {
    instance->Render(input.ConstPointers(), output.Pointers(), kFrames);
    benchmark::DoNotOptimize(output.Channel(1)[kFrames - 1]);
  };
  MeasureBoth(state, [&] { render(normal); }, [&] { render(denormal); });
  instance.reset();
}
BENCHMARK(BM_DenormalInputCost)->Unit(benchmark::kMicrosecond);

// The same through the plug-in base's render path (RunBlock, which every adapter calls) with the
// samples already in double, as the model meets them: 1e-310 is denormal there.
void BM_DenormalDoubleCost(benchmark::State& state) {
  std::unique_ptr<IPlugAAX> plug(CreateInstance());
  plug->StoreSampleRate(kRate);
  plug->PrepareBlockSize(kFrames);
  plug->ResetState();
  plug->SetParameterFromGUI(kHiss, 0.0);
  AudioBuffers output(2, kFrames);
  plug->BindOutputs(0, 2, output.Pointers());
  std::vector<double> normal[2], denormal[2];
  for (int c = 0; c < 2; ++c) {
    for (int i = 0; i < kFrames; ++i) {
      const double x = std::sin(2.0 * 3.141592653589793 * (440.0 + 300.0 * c) * i / kRate);
      normal[c].push_back(0.4 * x);
      denormal[c].push_back(1e-310 * x);
    }
  }
  auto render = [&](std::vector<double>* source) {
    double** inputs = plug->Channels().InputPointers();
    for (int c = 0; c < 2; ++c) std::copy(source[c].begin(), source[c].end(), inputs[c]);
    std::lock_guard guard(plug->PlugLock());
    plug->RunBlock(kFrames);
    benchmark::DoNotOptimize(output.Channel(1)[kFrames - 1]);
  };
  MeasureBoth(state, [&] { render(normal); }, [&] { render(denormal); });
}
BENCHMARK(BM_DenormalDoubleCost)->Unit(benchmark::kMicrosecond);

}  // namespace
