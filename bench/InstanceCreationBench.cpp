// What inserting Spoolex on many tracks costs: creating and initialising an instance through the
// host library (the module loaded with dlopen, as a workstation does), without opening its editor.
//
// BM_FirstInstanceInProcess: each iteration forks a fresh process that loads the module and times
// its first instance (so one-off work of the process shows). BM_FurtherInstance: one instance
// already exists; each iteration times one more. BM_HundredInstancesRss: in a fresh process, the
// resident memory of 100 instances above that of one (counter rss_mb_above_one).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/BenchModule.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kRate = 48000.0f;

double ResidentMegabytes() {
  long pages = 0;
  long resident = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Runs measure() in a forked child and returns the double it reports, or a negative value.
template <class Measure>
double InFreshProcess(Measure measure) {
  int fds[2];
  if (pipe(fds) != 0) return -1.0;
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    // Memory the parent freed is still resident in the copy; hand it back so it does not count.
    malloc_trim(0);
    const double value = measure();
    const ssize_t written = write(fds[1], &value, sizeof value);
    _exit(written == sizeof value ? 0 : 1);
  }
  close(fds[1]);
  double value = -1.0;
  if (child < 0 || read(fds[0], &value, sizeof value) != sizeof value) value = -1.0;
  close(fds[0]);
  if (child > 0) waitpid(child, nullptr, 0);
  return value;
}

void BM_FirstInstanceInProcess(benchmark::State& state) {
  for (auto _ : state) {
    const double seconds = InFreshProcess([] {
      BenchModule loaded;
      if (!loaded.Loaded()) return -1.0;
      const Clock::time_point start = Clock::now();
      auto instance = loaded.NewStereoInstance(kRate);
      return std::chrono::duration<double>(Clock::now() - start).count();
    });
    if (seconds < 0) {
      state.SkipWithError("the module could not be loaded in a child process");
      return;
    }
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(BM_FirstInstanceInProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_FurtherInstance(benchmark::State& state) {
  BenchModule loaded;
  if (!loaded.Loaded()) {
    state.SkipWithError(loaded.Error().c_str());
    return;
  }
  auto first = loaded.NewStereoInstance(kRate);
  std::vector<std::unique_ptr<PluginInstance>> made;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    made.push_back(loaded.NewStereoInstance(kRate));
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (made.size() == 100) {
      state.PauseTiming();
      made.clear();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_FurtherInstance)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_HundredInstancesRss(benchmark::State& state) {
  double above = 0.0;
  for (auto _ : state) {
    above = InFreshProcess([] {
      BenchModule loaded;
      if (!loaded.Loaded()) return -1.0;
      std::vector<std::unique_ptr<PluginInstance>> instances;
      instances.push_back(loaded.NewStereoInstance(kRate));
      const double one = ResidentMegabytes();
      while (instances.size() < 100) instances.push_back(loaded.NewStereoInstance(kRate));
      return ResidentMegabytes() - one;
    });
    if (above < 0) {
      state.SkipWithError("the module could not be loaded in a child process");
      return;
    }
  }
  state.counters["rss_mb_above_one"] = above;
}
BENCHMARK(BM_HundredInstancesRss)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
