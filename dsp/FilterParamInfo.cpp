/*
 * Describes filter parameters from a table that maps each kind to its slot index, short and long
 * name, range, default, and functions that convert a value to a 0..1 control position and back and
 * format it as text. A kind not in the table, or an index outside the list, throws
 * std::logic_error.
 */
#include "dsp/FilterParamInfo.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace Dsp {
namespace {

// The base cancels in LogToControl's ratio. For 10..22040 and 2000 Hz, the position is ln 200 / ln
// 2204 ≈ 0.688.
double Log15(double x) { return std::log(x) / std::log(1.5); }

double LinearToControl(const FilterParamInfo& p, double x) { return (x - p.minimum) / (p.maximum - p.minimum); }
double LinearFromControl(const FilterParamInfo& p, double n) { return p.minimum + n * (p.maximum - p.minimum); }

double LogToControl(const FilterParamInfo& p, double x) {
  return (Log15(x) - Log15(p.minimum)) / (Log15(p.maximum) - Log15(p.minimum));
}
double LogFromControl(const FilterParamInfo& p, double n) {
  return std::pow(1.5, Log15(p.minimum) + n * (Log15(p.maximum) - Log15(p.minimum)));
}

// Minimum and maximum are base-2 exponents here.
double Exp2ToControl(const FilterParamInfo& p, double x) { return (std::log2(x) - p.minimum) / (p.maximum - p.minimum); }
// For the range −4..4, a position of 0.5 gives 2^0 = 1, the default, and the ends give 1/16 and
// 16.
double Exp2FromControl(const FilterParamInfo& p, double n) { return std::pow(2.0, p.minimum + n * (p.maximum - p.minimum)); }

std::string Format(const char* format, double value) {
  char text[64];
  // Text longer than 63 characters is cut.
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// "%g" is the default stream format for a double: six significant digits.
std::string HertzText(double x) { return Format("%g Hz", x); }
std::string ThreeDecimalsText(double x) { return Format("%.3f", x); }
// Decimals fall as the magnitude grows: 0.5 gives "0.500 dB", −6 gives "-6.00 dB", and 12 gives
// "12.0 dB".
std::string GainText(double x) {
  const double magnitude = std::fabs(x);
  if (magnitude < 1.0) return Format("%.3f dB", x);
  if (magnitude < 10.0) return Format("%.2f dB", x);
  return Format("%.1f dB", x);
}

struct ParamRow {
  FilterParamKind kind;
  FilterParamInfo info;
};

const ParamRow kParamTable[] = {
    {FilterParamKind::kSampleRate,
     {0, "Fs", "Sample Rate", 11025, 192000, 44100, LinearToControl, LinearFromControl, HertzText}},
    {FilterParamKind::kCutoffFrequency,
     {1, "Fc", "Cutoff Frequency", 10, 22040, 2000, LogToControl, LogFromControl, HertzText}},
    {FilterParamKind::kCenterFrequency,
     {1, "Fc", "Center Frequency", 10, 22040, 2000, LogToControl, LogFromControl, HertzText}},
    {FilterParamKind::kResonance,
     {2, "Q", "Resonance", -4, 4, 1, Exp2ToControl, Exp2FromControl, ThreeDecimalsText}},
    {FilterParamKind::kBandwidthOctaves,
     {3, "BW", "Bandwidth (Octaves)", -4, 4, 1, Exp2ToControl, Exp2FromControl, ThreeDecimalsText}},
    {FilterParamKind::kGain, {5, "Gain", "Gain", -24, 24, -6, LinearToControl, LinearFromControl, GainText}},
    {FilterParamKind::kSlope, {6, "Slope", "Slope", -2, 2, 1, Exp2ToControl, Exp2FromControl, ThreeDecimalsText}},
};

}  // namespace

FilterParamInfo DescribeFilterParam(FilterParamKind kind) {
  // The first matching row wins. Cutoff and center frequency share slot 1 and the name Fc.
  for (const ParamRow& row : kParamTable) {
    if (row.kind == kind) return row.info;
  }
  throw std::logic_error("invalid usage of ParamInfo");
}

FilterParamInfo DescribeFilterParam(const FilterParamKind* kinds, int count, int index) {
  // The index is checked before kinds is read, so an out-of-range index never reads past the list.
  if (index < 0 || index >= count) throw std::logic_error("invalid usage of ParamInfo");
  return DescribeFilterParam(kinds[index]);
}

}  // namespace Dsp
