// Whole-module rendering through the host library (dlopen, render context,
// algorithm callback, RenderBlock) against Spoolex::ProcessBlock called
// directly on double buffers: the difference is the adapter's cost.
// 48 kHz stereo, 512-frame blocks, default parameters.
//
// Counters: ns_per_frame is wall time per stereo frame; allocs_per_block counts
// operator new calls per render call (the module's included).
#include <benchmark/benchmark.h>

#include "bench/BenchModule.h"
#include "bench/FrameCounters.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "host/AaxModule.h"
#include "host/AudioBuffers.h"
#include "host/HostObject.h"
#include "host/PluginInstance.h"
#include "plugin/Spoolex.h"
#include "tests/support/CountingAllocator.h"
#include "tests/support/SilencedStdout.h"

namespace {

constexpr int kFrames = 512;
constexpr float kRate = 48000.0f;

float Source(int channel, int i) {
  return 0.4f * static_cast<float>(std::sin(2.0 * 3.141592653589793 * (440.0 + 300.0 * channel) * i / kRate));
}

void SetCounters(benchmark::State& state, long allocations) {
  const double blocks = static_cast<double>(state.iterations());
  SetFrameCounters(state, blocks * kFrames, kRate);
  state.counters["allocs_per_block"] = static_cast<double>(allocations) / blocks;
}

void BM_ModuleRender(benchmark::State& state) {
  SilencedStdout quiet;
  const BenchModule module;
  if (!module.Loaded()) {
    state.SkipWithError(module.Error().c_str());
    return;
  }
  auto instance = module.NewStereoInstance(kRate);
  AudioBuffers input(2, kFrames);
  AudioBuffers output(2, kFrames);
  for (int c = 0; c < 2; ++c) {
    for (int i = 0; i < kFrames; ++i) input.Channel(c)[i] = Source(c, i);
  }
  instance->Render(input.ConstPointers(), output.Pointers(), kFrames);

  const long before = counting_allocator::allocations.load();
  for (auto _ : state) {
    instance->Render(input.ConstPointers(), output.Pointers(), kFrames);
    benchmark::DoNotOptimize(output.Channel(1)[kFrames - 1]);
  }
  SetCounters(state, counting_allocator::allocations.load() - before);
  instance.reset();
}
BENCHMARK(BM_ModuleRender);

void BM_ProcessBlockAlone(benchmark::State& state) {
  std::unique_ptr<IPlugAAX> plug(CreateInstance());
  plug->StoreSampleRate(kRate);
  plug->PrepareBlockSize(kFrames);
  plug->ResetState();
  std::vector<double> source[2];
  std::vector<double> in[2];
  std::vector<double> out[2];
  for (int c = 0; c < 2; ++c) {
    source[c].resize(kFrames);
    in[c].resize(kFrames);
    out[c].resize(kFrames);
    for (int i = 0; i < kFrames; ++i) source[c][i] = Source(c, i);
  }
  double* inputs[2] = {in[0].data(), in[1].data()};
  double* outputs[2] = {out[0].data(), out[1].data()};

  const long before = counting_allocator::allocations.load();
  for (auto _ : state) {
    // Block processing works in place on its inputs: each block starts from the same source.
    std::memcpy(in[0].data(), source[0].data(), kFrames * sizeof(double));
    std::memcpy(in[1].data(), source[1].data(), kFrames * sizeof(double));
    std::lock_guard guard(plug->PlugLock());
    plug->ProcessBlock(inputs, outputs, kFrames);
    benchmark::DoNotOptimize(out[1][kFrames - 1]);
  }
  SetCounters(state, counting_allocator::allocations.load() - before);
}
BENCHMARK(BM_ProcessBlockAlone);

}  // namespace
