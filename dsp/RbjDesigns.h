#pragma once

#include "dsp/BiquadCoefficients.h"
#include "dsp/FilterParamInfo.h"
#include "dsp/FilterParams.h"

// Second-order designs after R. Bristow-Johnson's Audio EQ Cookbook. Each takes
// (sample rate, frequency, third, fourth) from the parameters and returns the stored coefficients.
namespace Dsp::RBJ::Design {

// The highest frequency a design takes, as a fraction of its sample rate: 0.96 of Nyquist. Higher
// frequencies are designed there. Every design of the tape model at 44100 Hz lies below it (the
// highest, 20000 Hz, is 0.4535 of the rate), so those are unchanged.
inline constexpr double kHighestDesignFraction = 0.48;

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
