#pragma once

#include <cmath>
#include <complex>
#include <cstdint>
#include <functional>
#include <numbers>
#include <thread>
#include <vector>

#include "dsp/Filter.h"
#include "plugin/tape/TapeModel.h"

namespace tape_test {

// Two channels of samples with the pointer array the model takes.
struct Stereo {
  std::vector<double> left;
  std::vector<double> right;

  Stereo() = default;
  Stereo(std::vector<double> l, std::vector<double> r) : left(std::move(l)), right(std::move(r)) {}
  explicit Stereo(int frames) : left(frames, 0.0), right(frames, 0.0) {}

  int Frames() const { return static_cast<int>(left.size()); }

  // Pointers to both channels starting at frame `at`.
  struct Channels {
    double* ptr[2];
    operator double* const*() { return ptr; }
  };
  Channels At(int at) { return {{left.data() + at, right.data() + at}}; }
};

inline std::vector<double> Sine(int frames, double amplitude, double hz, double sampleRate) {
  std::vector<double> out(frames);
  for (int i = 0; i < frames; ++i) out[i] = amplitude * std::sin(2.0 * std::numbers::pi * hz * i / sampleRate);
  return out;
}

inline std::vector<double> Noise(int frames, double amplitude, std::uint32_t seed) {
  std::vector<double> out(frames);
  for (double& x : out) {
    seed = seed * 1664525u + 1013904223u;
    x = amplitude * (static_cast<double>(seed >> 8) / 8388608.0 - 1.0);
  }
  return out;
}

// Amplitude of the component at hz, over a span holding a whole number of its cycles.
inline double AmplitudeAt(const std::vector<double>& x, int from, int count, double hz, double sampleRate) {
  std::complex<double> sum = 0;
  for (int i = 0; i < count; ++i)
    sum += x[from + i] * std::polar(1.0, -2.0 * std::numbers::pi * hz * (from + i) / sampleRate);
  return 2.0 * std::abs(sum) / count;
}

inline double Db(double linear) { return 20.0 * std::log10(linear); }

inline double ResponseDb(const Dsp::Filter& filter, double hz, double sampleRate) {
  return Db(std::abs(filter.ResponseAt(hz / sampleRate)));
}

inline double Peak(const std::vector<double>& x, int from = 0) {
  double peak = 0.0;
  for (int i = from; i < static_cast<int>(x.size()); ++i) peak = std::fmax(peak, std::fabs(x[i]));
  return peak;
}

// Runs fn on a new thread, whose hiss generator therefore starts its sequence from the beginning.
inline void OnFreshThread(const std::function<void()>& fn) {
  std::thread thread(fn);
  thread.join();
}

// Feeds the signal through Process in blocks of the given sizes, repeated until it is used up.
template <class Processor>
void InBlocks(Stereo& signal, const std::vector<int>& sizes, Processor&& process) {
  int done = 0;
  for (std::size_t b = 0; done < signal.Frames(); ++b) {
    const int block = std::min(sizes[b % sizes.size()], signal.Frames() - done);
    process(signal.At(done), block);
    done += block;
  }
}

}  // namespace tape_test
