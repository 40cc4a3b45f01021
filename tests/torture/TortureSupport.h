#pragma once

// What the torture tests share: how long to torture, a reproducible random source, the evil values
// a host or a file may send, and the module's parameters as the plug-in holds them.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "host/AudioBuffers.h"
#include "host/PluginInstance.h"
#include "plugin/SpoolexParams.h"

namespace torture {

// SPOOLEX_TORTURE_ITERATIONS replaces every test's default count, for long runs on demand.
inline int Iterations(int byDefault) {
  const char* text = std::getenv("SPOOLEX_TORTURE_ITERATIONS");
  const long asked = text ? std::strtol(text, nullptr, 10) : 0;
  return asked > 0 ? static_cast<int>(std::min<long>(asked, std::numeric_limits<int>::max())) : byDefault;
}

// SPOOLEX_TORTURE_SEED picks another reproducible run; each test says which seed it used.
inline std::uint32_t Seed() {
  const char* text = std::getenv("SPOOLEX_TORTURE_SEED");
  return text ? static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10)) : 20240615u;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kHuge = std::numeric_limits<double>::max();

// Normalised values a host must not send, and a few it may (the ends, a denormal).
inline const std::vector<double> kEvilNormalized = {kNaN, kInf, -kInf, -1.0, 2.0, 1e300, -1e300, kHuge, 1e-310, -0.0};
// Real values a state or another group member must not hold.
inline const std::vector<double> kEvilReal = {kNaN, kInf, -kInf, 1e300, -1e300, kHuge, -kHuge, 1e6, -1e6, 1e-310};

struct Range {
  double minimum;
  double maximum;
};

// The range of each of the plug-in's parameters, from its table.
inline Range RangeOf(int index) {
  const SpoolexParamSpec& spec = kSpoolexParams[index];
  switch (spec.definition) {
    case ParamDefinition::kReal:
      return {spec.minimum, spec.maximum};
    case ParamDefinition::kSwitch:
      return {0.0, 1.0};
    case ParamDefinition::kChoice:
      return {0.0, static_cast<double>(spec.choiceTexts.size()) - 1.0};
  }
  return {0.0, 1.0};
}

// The plug-in's real values, as its saved state holds them.
inline std::vector<double> PlugValues(const PluginInstance& instance) {
  const std::vector<std::uint8_t> bytes = instance.SaveChunk().Data();
  std::vector<double> values;
  for (std::size_t at = 4; at + sizeof(double) <= bytes.size(); at += sizeof(double)) {
    double v = 0.0;
    std::memcpy(&v, bytes.data() + at, sizeof v);
    values.push_back(v);
  }
  return values;
}

// Empty when every parameter is finite and in range, both as the plug-in holds it and as the host
// shows it; otherwise what is wrong.
inline std::string ParameterFaults(const PluginInstance& instance) {
  std::string faults;
  const std::vector<double> values = PlugValues(instance);
  if (values.size() != static_cast<std::size_t>(kNumParams)) return "the state holds " + std::to_string(values.size()) + " values";
  for (int i = 0; i < kNumParams; ++i) {
    const Range range = RangeOf(i);
    const double v = values[static_cast<std::size_t>(i)];
    if (!(v >= range.minimum && v <= range.maximum)) {
      faults += std::string(kSpoolexParams[i].name) + " holds " + std::to_string(v) + "; ";
    }
    const double shown = instance.NormalizedValue(std::to_string(i + 1));
    if (!(shown >= 0.0 && shown <= 1.0)) {
      faults += std::string(kSpoolexParams[i].name) + " shows " + std::to_string(shown) + " to the host; ";
    }
  }
  return faults;
}

// Index of the first sample that is not finite in the first `frames` of each channel; -1 for none.
inline long FirstNonFinite(const AudioBuffers& buffers, int frames) {
  for (int c = 0; c < buffers.Channels(); ++c) {
    const float* samples = buffers.Channel(c);
    for (int i = 0; i < frames; ++i) {
      if (!std::isfinite(samples[i])) return static_cast<long>(c) * frames + i;
    }
  }
  return -1;
}

// A two-tone test signal at a rate: the same sound, whatever the rate.
inline void FillTones(AudioBuffers& buffers, long startFrame, double sampleRate) {
  for (int c = 0; c < buffers.Channels(); ++c) {
    float* samples = buffers.Channel(c);
    for (int i = 0; i < buffers.Frames(); ++i) {
      const double t = static_cast<double>(startFrame + i) / sampleRate;
      samples[i] = static_cast<float>(0.5 * std::sin(2 * M_PI * 440.0 * t + c) + 0.25 * std::sin(2 * M_PI * 3150.0 * t));
    }
  }
}

}  // namespace torture
