// What denormal input costs: the module renders the same 512-frame stereo blocks of 48 kHz audio
// with normal samples and with denormal ones (float magnitudes below 1.2e-38), "Hiss" off so the
// input is all the model sees. Each iteration renders one block of each kind, alternately, so both
// meet the same machine state.
//
// Counters: normal_ns and denormal_ns per stereo frame; denormal_ratio = denormal_ns / normal_ns,
// which should stay at or below 1.2.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>
#include <algorithm>

#include "host/AaxModule.h"
#include "host/AudioBuffers.h"
#include "host/HostObject.h"
#include "host/PluginInstance.h"
#include "plugin/Spoolex.h"

namespace {

constexpr int kFrames = 512;
constexpr float kRate = 48000.0f;

// The render call writes its diagnostic line on every block; it goes to /dev/null here.
class SilencedStdout {
 public:
  SilencedStdout() {
    std::fflush(stdout);
    saved = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    close(null);
  }
  ~SilencedStdout() {
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
  }

 private:
  int saved;
};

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

void BM_DenormalInputCost(benchmark::State& state) {
  AaxModule module(SPOOLEX_MODULE_PATH);
  if (!module.Loaded()) {
    state.SkipWithError(module.Error().c_str());
    return;
  }
  auto host = MakeHostRef<HostObject>();
  SilencedStdout quiet;
  const AaxModule::Registration registration = module.RegisterPlugin(*host);
  const HostEffectDescriptor& effect = *registration.collection->Effects().front().descriptor;
  auto instance = std::make_unique<PluginInstance>(effect, *effect.Components()[1], PluginInstance::Options{kRate});
  instance->Initialize();
  instance->Automation().SetRecording(false);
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
  for (int warm = 0; warm < 20; ++warm) render(warm % 2 ? normal : denormal);

  std::chrono::steady_clock::duration normalTime{};
  std::chrono::steady_clock::duration denormalTime{};
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    render(normal);
    auto middle = std::chrono::steady_clock::now();
    render(denormal);
    normalTime += middle - start;
    denormalTime += std::chrono::steady_clock::now() - middle;
  }
  const double blocks = static_cast<double>(state.iterations());
  const double normalNs = NsPerFrame(normalTime, blocks);
  const double denormalNs = NsPerFrame(denormalTime, blocks);
  state.counters["normal_ns"] = normalNs;
  state.counters["denormal_ns"] = denormalNs;
  state.counters["denormal_ratio"] = denormalNs / normalNs;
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
  SilencedStdout quiet;
  auto render = [&](std::vector<double>* source) {
    double** inputs = plug->Channels().InputPointers();
    for (int c = 0; c < 2; ++c) std::copy(source[c].begin(), source[c].end(), inputs[c]);
    std::lock_guard guard(plug->PlugLock());
    plug->RunBlock(kFrames);
    benchmark::DoNotOptimize(output.Channel(1)[kFrames - 1]);
  };
  for (int warm = 0; warm < 20; ++warm) render(warm % 2 ? normal : denormal);
  std::chrono::steady_clock::duration normalTime{};
  std::chrono::steady_clock::duration denormalTime{};
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    render(normal);
    auto middle = std::chrono::steady_clock::now();
    render(denormal);
    normalTime += middle - start;
    denormalTime += std::chrono::steady_clock::now() - middle;
  }
  const double blocks = static_cast<double>(state.iterations());
  state.counters["normal_ns"] = NsPerFrame(normalTime, blocks);
  state.counters["denormal_ns"] = NsPerFrame(denormalTime, blocks);
  state.counters["denormal_ratio"] = NsPerFrame(denormalTime, blocks) / NsPerFrame(normalTime, blocks);
}
BENCHMARK(BM_DenormalDoubleCost)->Unit(benchmark::kMicrosecond);

}  // namespace
