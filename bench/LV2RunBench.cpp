// The LV2 plug-in's run() through lilv beside Spoolex::ProcessBlock of the same
// settings at 48 kHz stereo, and instantiation beside the plug-in's constructor.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/FrameCounters.h"
#include "lv2/LV2Uris.h"
#include "plugin/Spoolex.h"
#include "tests/lv2/Lv2TestHost.h"

namespace {

// Sample rate given to both the LV2 instance and the plug-in, and to SetFrameCounters to relate
// frames to audio time.
constexpr double kRate = 48000.0;

Lv2World& World() {
  // Function-local static: the bundle is loaded on the first call only, and the one world is
  // shared by every benchmark in this file.
  static Lv2World world(SPOOLEX_LV2_BUNDLE);
  return world;
}

// Step is in radians per sample; 0.0572 gives a cycle of about 110 samples, near 437 Hz at 48 kHz,
// at amplitude 0.25.
std::vector<float> Tone(int frames, double step) {
  std::vector<float> samples(static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i) samples[static_cast<std::size_t>(i)] = static_cast<float>(0.25 * std::sin(step * i));
  return samples;
}

void BM_LV2Run(benchmark::State& state) {
  const int frames = static_cast<int>(state.range(0));
  Lv2Instance instance(World(), kSpoolexLV2Uri, kRate, frames);
  // The port takes the plain deck value 3; BM_ProcessBlockAlone sets the same deck as the
  // normalised 3/7.
  instance.Set("deck_type", 3);
  const std::vector<float> left = Tone(frames, 0.0572), right = Tone(frames, 0.0413);
  std::vector<float> outLeft(left.size()), outRight(right.size());
  const float* inputs[] = {left.data(), right.data()};
  float* outputs[] = {outLeft.data(), outRight.data()};
  for (auto _ : state) {
    instance.Run(inputs, outputs, static_cast<std::uint32_t>(frames));
    benchmark::DoNotOptimize(outLeft.data());
  }
  // Frames counted are iterations times block size: 1000 runs of 512 frames are 512000 frames,
  // 10.67 s of audio at 48 kHz.
  SetFrameCounters(state, static_cast<double>(state.iterations()) * frames, kRate);
}

// The same settings and input, ProcessBlock alone (no float conversion, no ports).
void BM_ProcessBlockAlone(benchmark::State& state) {
  const int frames = static_cast<int>(state.range(0));
  Spoolex plug(InstanceInfo{});
  plug.StoreSampleRate(kRate);
  plug.ResetState();
  plug.SetParameterFromGUI(kDeckType, 3.0 / 7.0);
  const std::vector<float> sourceLeft = Tone(frames, 0.0572), sourceRight = Tone(frames, 0.0413);
  std::vector<double> left(static_cast<std::size_t>(frames)), right(left.size()), outLeft(left.size()), outRight(left.size());
  double* inputs[] = {left.data(), right.data()};
  double* outputs[] = {outLeft.data(), outRight.data()};
  for (auto _ : state) {
    // ProcessBlock works in place on its inputs, so each block is refilled from the float tone
    // inside the timed loop.
    std::copy(sourceLeft.begin(), sourceLeft.end(), left.begin());
    std::copy(sourceRight.begin(), sourceRight.end(), right.begin());
    // The plug-in lock is taken around each block, so its cost is timed too.
    std::lock_guard lock(plug.PlugLock());
    plug.ProcessBlock(inputs, outputs, frames);
    benchmark::DoNotOptimize(outLeft.data());
  }
  SetFrameCounters(state, static_cast<double>(state.iterations()) * frames, kRate);
}

void BM_LV2Instantiate(benchmark::State& state) {
  // Built before the loop so that loading the bundle stays out of the timed iterations.
  World();
  for (auto _ : state) {
    Lv2Instance instance(World(), kSpoolexLV2Uri, kRate, 512);
    benchmark::DoNotOptimize(instance.Raw());
  }
}

// The module format's plug-in, editor description included.
void BM_SpoolexConstructor(benchmark::State& state) {
  for (auto _ : state) {
    Spoolex plug(InstanceInfo{});
    benchmark::DoNotOptimize(&plug);
  }
}

}  // namespace

BENCHMARK(BM_LV2Run)->Arg(512)->Arg(64);
BENCHMARK(BM_ProcessBlockAlone)->Arg(512)->Arg(64);
BENCHMARK(BM_LV2Instantiate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpoolexConstructor)->Unit(benchmark::kMicrosecond);
