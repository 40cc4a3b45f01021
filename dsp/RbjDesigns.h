#pragma once

#include "dsp/BiquadCoefficients.h"
#include "dsp/FilterParamInfo.h"
#include "dsp/FilterParams.h"

// Second-order designs after R. Bristow-Johnson's Audio EQ Cookbook. Each takes
// (sample rate, frequency, third, fourth) from the parameters and returns the stored coefficients.
namespace Dsp::RBJ::Design {

struct LowPass {
  static constexpr int kKindCode = 0;
  static constexpr const char* kName = "RBJ Low Pass";
  static constexpr int kParamCount = 3;
  static constexpr FilterParamKind kParamKinds[] = {FilterParamKind::kSampleRate, FilterParamKind::kCutoffFrequency,
                                                     FilterParamKind::kResonance};
  // third = Q
  static BiquadCoefficients Design(const FilterParams& params);
};

struct HighPass {
  static constexpr int kKindCode = 1;
  static constexpr const char* kName = "RBJ High Pass";
  static constexpr int kParamCount = 3;
  static constexpr FilterParamKind kParamKinds[] = {FilterParamKind::kSampleRate, FilterParamKind::kCutoffFrequency,
                                                     FilterParamKind::kResonance};
  // third = Q
  static BiquadCoefficients Design(const FilterParams& params);
};

struct LowShelf {
  static constexpr int kKindCode = 4;
  static constexpr const char* kName = "RBJ Low Shelf";
  static constexpr int kParamCount = 4;
  static constexpr FilterParamKind kParamKinds[] = {FilterParamKind::kSampleRate, FilterParamKind::kCutoffFrequency,
                                                     FilterParamKind::kGain, FilterParamKind::kSlope};
  // third = gain in dB, fourth = slope
  static BiquadCoefficients Design(const FilterParams& params);
};

struct HighShelf {
  static constexpr int kKindCode = 5;
  static constexpr const char* kName = "RBJ High Shelf";
  static constexpr int kParamCount = 4;
  static constexpr FilterParamKind kParamKinds[] = {FilterParamKind::kSampleRate, FilterParamKind::kCutoffFrequency,
                                                     FilterParamKind::kGain, FilterParamKind::kSlope};
  // third = gain in dB, fourth = slope
  static BiquadCoefficients Design(const FilterParams& params);
};

struct BandShelf {
  static constexpr int kKindCode = 6;
  static constexpr const char* kName = "RBJ Band Shelf";
  static constexpr int kParamCount = 4;
  static constexpr FilterParamKind kParamKinds[] = {FilterParamKind::kSampleRate, FilterParamKind::kCenterFrequency,
                                                     FilterParamKind::kGain, FilterParamKind::kBandwidthOctaves};
  // third = gain in dB, fourth = bandwidth in octaves; the cookbook's peaking equaliser
  static BiquadCoefficients Design(const FilterParams& params);
};

}  // namespace Dsp::RBJ::Design
