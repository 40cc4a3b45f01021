#pragma once

#include <string>

namespace Dsp {

// Describes one design parameter for an editor: range, default and the conversions to and from a
// 0..1 control value and to display text.
struct FilterParamInfo {
  int id = 0;
  const char* shortName = "";
  const char* label = "";
  double minimum = 0.0;
  double maximum = 0.0;
  double defaultValue = 0.0;
  double (*toControlValue)(const FilterParamInfo& info, double value) = nullptr;
  double (*fromControlValue)(const FilterParamInfo& info, double normalized) = nullptr;
  std::string (*toText)(double value) = nullptr;

  double ToControlValue(double value) const { return toControlValue(*this, value); }
  double FromControlValue(double normalized) const { return fromControlValue(*this, normalized); }
  std::string ToText(double value) const { return toText(value); }
};

// The seven kinds of design parameter.
enum class FilterParamKind {
  kSampleRate,
  kCutoffFrequency,
  kCenterFrequency,
  kResonance,
  kBandwidthOctaves,
  kGain,
  kSlope,
};

FilterParamInfo DescribeFilterParam(FilterParamKind kind);

// Throws std::logic_error("invalid usage of ParamInfo") when index is outside kinds[0..count).
FilterParamInfo DescribeFilterParam(const FilterParamKind* kinds, int count, int index);

}  // namespace Dsp
