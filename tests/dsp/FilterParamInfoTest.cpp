/*
 * Tests the filter design descriptions: each RBJ design's kind code, name, channel count and
 * labelled parameters, plus the logic_error for an out-of-range parameter index. It also checks
 * each parameter kind's descriptor: its id, limits, display text, and mapping between a 0..1
 * control value and the parameter's value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include "dsp/FilterDesign.h"
#include "dsp/RbjDesigns.h"

namespace {

using namespace Dsp::RBJ::Design;

template <class D>
using Stereo = Dsp::FilterDesign<D, 2, Dsp::DirectFormII>;

struct DesignCase {
  std::shared_ptr<Dsp::Filter> filter;
  int kindCode;
  const char* name;
  std::vector<std::string> labels;
};

TEST(FilterDescription, EachDesignNamesItselfAndItsParameters) {
  const DesignCase cases[] = {
      {std::make_shared<Stereo<LowPass>>(), 0, "RBJ Low Pass", {"Sample Rate", "Cutoff Frequency", "Resonance"}},
      {std::make_shared<Stereo<HighPass>>(), 1, "RBJ High Pass", {"Sample Rate", "Cutoff Frequency", "Resonance"}},
      {std::make_shared<Stereo<LowShelf>>(), 4, "RBJ Low Shelf", {"Sample Rate", "Cutoff Frequency", "Gain", "Slope"}},
      {std::make_shared<Stereo<HighShelf>>(), 5, "RBJ High Shelf", {"Sample Rate", "Cutoff Frequency", "Gain", "Slope"}},
      {std::make_shared<Stereo<BandShelf>>(), 6, "RBJ Band Shelf",
       {"Sample Rate", "Center Frequency", "Gain", "Bandwidth (Octaves)"}},
  };
  for (const DesignCase& c : cases) {
    EXPECT_EQ(c.filter->KindCode(), c.kindCode) << c.name;
    EXPECT_EQ(c.filter->DesignName(), c.name);
    EXPECT_EQ(c.filter->ChannelCount(), 2) << c.name;
    ASSERT_EQ(c.filter->ParamCount(), static_cast<int>(c.labels.size())) << c.name;
    for (int i = 0; i < c.filter->ParamCount(); ++i)
      EXPECT_STREQ(c.filter->DescribeParam(i).label, c.labels[i].c_str()) << c.name << " parameter " << i;
    // One index below and one past the last; both must throw logic_error with this message.
    for (int bad : {-1, c.filter->ParamCount()}) {
      try {
        c.filter->DescribeParam(bad);
        ADD_FAILURE() << c.name << " accepted parameter " << bad;
      } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "invalid usage of ParamInfo") << c.name;
      }
    }
  }
}

TEST(FilterDescription, LowPassHasNoFourthParameter) {
  Stereo<LowPass> filter;
  // Its three parameters sit at 0..2, so 3 is past the end.
  EXPECT_THROW(filter.DescribeParam(3), std::logic_error);
}

struct DescriptorCase {
  Dsp::FilterParamKind kind;
  int id;
  const char* shortName;
  double minimum, maximum, defaultValue;
  double sample;               // a value to show as text
  const char* text;            // its display text
  double bottom, top;          // values at control positions 0 and 1
};

TEST(FilterDescription, DescriptorsMapAndShowTheirValues) {
  // For Q, bandwidth and slope, the control's ends equal 2 raised to the minimum and maximum (2^-4
  // = 1/16, 2^2 = 4). Frequencies, sample rate and gain run between minimum and maximum
  // themselves.
  const DescriptorCase cases[] = {
      {Dsp::FilterParamKind::kSampleRate, 0, "Fs", 11025, 192000, 44100, 44100, "44100 Hz", 11025, 192000},
      {Dsp::FilterParamKind::kCutoffFrequency, 1, "Fc", 10, 22040, 2000, 1234.5678, "1234.57 Hz", 10, 22040},
      {Dsp::FilterParamKind::kCenterFrequency, 1, "Fc", 10, 22040, 2000, 2000, "2000 Hz", 10, 22040},
      {Dsp::FilterParamKind::kResonance, 2, "Q", -4, 4, 1, 0.7071, "0.707", 1.0 / 16, 16},
      {Dsp::FilterParamKind::kBandwidthOctaves, 3, "BW", -4, 4, 1, 2, "2.000", 1.0 / 16, 16},
      {Dsp::FilterParamKind::kGain, 5, "Gain", -24, 24, -6, -6, "-6.00 dB", -24, 24},
      {Dsp::FilterParamKind::kSlope, 6, "Slope", -2, 2, 1, 0.3, "0.300", 0.25, 4},
  };
  for (const DescriptorCase& c : cases) {
    const Dsp::FilterParamInfo info = Dsp::DescribeFilterParam(c.kind);
    const std::string what = info.label;
    EXPECT_EQ(info.id, c.id) << what;
    EXPECT_STREQ(info.shortName, c.shortName) << what;
    EXPECT_EQ(info.minimum, c.minimum) << what;
    EXPECT_EQ(info.maximum, c.maximum) << what;
    EXPECT_EQ(info.defaultValue, c.defaultValue) << what;
    EXPECT_EQ(info.ToText(c.sample), c.text) << what;
    // The tolerance scales with the top value, which reaches 192000 for the sample rate.
    EXPECT_NEAR(info.FromControlValue(0.0), c.bottom, 1e-9 * c.top) << what;
    EXPECT_NEAR(info.FromControlValue(1.0), c.top, 1e-9 * c.top) << what;
    // FromControlValue followed by ToControlValue must return the control value to within 1e-12.
    for (double n : {0.1, 0.5, 0.9}) EXPECT_NEAR(info.ToControlValue(info.FromControlValue(n)), n, 1e-12) << what;
  }
}

TEST(FilterDescription, FrequencyControlIsLogarithmic) {
  const Dsp::FilterParamInfo info = Dsp::DescribeFilterParam(Dsp::FilterParamKind::kCutoffFrequency);
  // A logarithmic control puts its middle at the geometric mean of 10 and 22040, about 469.5 Hz,
  // not at the arithmetic midpoint.
  EXPECT_NEAR(info.FromControlValue(0.5), std::sqrt(10.0 * 22040.0), 1e-9);
}

TEST(FilterDescription, GainTextKeepsThreeSignificantPlaces) {
  const Dsp::FilterParamInfo info = Dsp::DescribeFilterParam(Dsp::FilterParamKind::kGain);
  // Values below 1 keep three decimals; larger ones drop decimals to keep three significant
  // digits, so 12.34 becomes 12.3.
  EXPECT_EQ(info.ToText(0.5), "0.500 dB");
  EXPECT_EQ(info.ToText(-0.25), "-0.250 dB");
  EXPECT_EQ(info.ToText(3.14159), "3.14 dB");
  EXPECT_EQ(info.ToText(-12.34), "-12.3 dB");
}

}  // namespace
