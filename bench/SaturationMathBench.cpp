// The saturation curves alone: erf and tanh over 512 values in place, on every path this processor
// runs. Arguments like those the tape model feeds: a tone reaching +-2.5 (erf) and +-1.2 (tanh).
//
// Counter: ns_per_value is wall time per value.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "dsp/SaturationMath.h"

namespace {

constexpr int kValues = 512;

void BM_Saturation(benchmark::State& state) {
  const auto path = static_cast<Dsp::MathPath>(state.range(0));
  const bool tanhCurve = state.range(1) != 0;
  if (!Dsp::SaturationMath::Supported(path)) {
    state.SkipWithError("this processor does not run that path");
    return;
  }
  state.SetLabel(std::string(Dsp::SaturationMath::Name(path)) + (tanhCurve ? " tanh" : " erf"));
  const Dsp::SaturationMath& math = Dsp::SaturationMath::For(path);
  std::vector<double> source(kValues);
  for (int i = 0; i < kValues; ++i) source[i] = (tanhCurve ? 1.2 : 2.5) * std::sin(0.0731 * i);
  std::vector<double> values(kValues);
  for (auto _ : state) {
    std::memcpy(values.data(), source.data(), sizeof(double) * kValues);
    (tanhCurve ? math.tanh : math.erf)(values.data(), kValues);
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_value"] = benchmark::Counter(static_cast<double>(state.iterations()) * kValues * 1e-9,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Saturation)->ArgsProduct({{0, 1, 2, 3}, {0, 1}});

}  // namespace
