/*
 * Tests IPlugParam: how the three Define calls derive kind, precision, range and shape, and how
 * normalised values map to real ones. It also covers how writes are clamped or refused, how values
 * become host text, and how value texts are looked up. The helpers return fresh parameters by
 * value, so each case starts from its definition.
 */
#include "core/IPlugParam.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

IPlugParam InputLevel() {
  IPlugParam p;
  // Range -18..18, 36 wide, with step 0.1, so precision 1; the last argument is the shape.
  p.DefineReal("Input level", 0.0, -18.0, 18.0, 0.1, "dB", "", 1.0);
  return p;
}

IPlugParam HissLevel() {
  IPlugParam p;
  // Range -100..-60, 40 wide, with step 1 and default -76, which is normalised 0.6.
  p.DefineReal("Hiss level", -76.0, -100.0, -60.0, 1.0, "dB", "", 1.0);
  return p;
}

IPlugParam Switch() {
  IPlugParam p;
  p.DefineSwitch("Hiss", true);
  return p;
}

IPlugParam Choice(int count) {
  IPlugParam p;
  p.DefineChoice("Choice", 0, count);
  for (int k = 0; k < count; ++k) {
    // Key 2 is left without text so the formatting test can check the numeric fallback.
    if (k != 2) p.AddValueText(k, ("Item " + std::to_string(k)).c_str());
  }
  return p;
}

std::string Format(const IPlugParam& p, double v, bool normalized = false, bool texts = true) {
  // Every formatting call here writes into this 32-char buffer.
  char out[32];
  p.FormatForHost(v, normalized, texts, out);
  return out;
}

}  // namespace

TEST(IPlugParam, DefinitionsDeriveKindPrecisionAndMaximum) {
  IPlugParam input = InputLevel();
  EXPECT_EQ(input.kind, kParamDouble);
  EXPECT_EQ(input.precision, 1);
  EXPECT_EQ(input.maximum, 18.0);
  EXPECT_STREQ(input.label, "dB");

  EXPECT_EQ(HissLevel().precision, 0);
  IPlugParam sw = Switch();
  EXPECT_EQ(sw.kind, kParamBool);
  // A switch keeps step 0.1 and precision 1 and gets two value texts, shown as "off" and "on"
  // below.
  EXPECT_EQ(sw.precision, 1);
  EXPECT_EQ(sw.step, 0.1);
  EXPECT_EQ(sw.ValueTextCount(), 2);
  EXPECT_EQ(Choice(8).kind, kParamEnum);
  // A choice of count keys runs from 0 to count - 1.
  EXPECT_EQ(Choice(8).maximum, 7.0);

  struct StepCase { double step; int precision; };
  // Precision is the number of decimals the step needs, 0.01 needing 2 and 1 needing none; 1e-7
  // stops at 6.
  for (StepCase c : {StepCase{0.01, 2}, StepCase{1.0, 0}, StepCase{0.5, 1}, StepCase{1e-7, 6}}) {
    IPlugParam p;
    p.DefineReal("x", 0, 0, 10, c.step);
    EXPECT_EQ(p.precision, c.precision) << "step " << c.step;
  }

  IPlugParam narrow;
  // Minimum 5, maximum 4, step 2: the maximum becomes 5 + 2 = 7.
  narrow.DefineReal("narrow", 0, 5, 4, 2.0, "", "", 0.0);
  EXPECT_EQ(narrow.maximum, 7.0) << "max below min + step is raised";
  EXPECT_EQ(narrow.shape, 1.0) << "shape 0 keeps shape 1";
}

TEST(IPlugParam, SetFromNormalizedSteppingByKind) {
  struct Case {
    const char* what;
    IPlugParam param;
    double normalized;
    double expected;
  };
  // Only the real with step 1 is rounded: 0.51 * 40 - 100 = -79.6 becomes -80. By contrast, 0.5 of
  // the switch stays 0.5 and 0.5 of a choice of 8 stays 3.5 (0.5 * 7).
  const Case cases[] = {
      {"real, step 0.1, not quantised", InputLevel(), 0.123, 0.123 * 36.0 - 18.0},
      {"real, step 1, rounded", HissLevel(), 0.51, -80.0},
      {"hiss level default", HissLevel(), 0.6, -76.0},
      {"hiss level bottom", HissLevel(), 0.0, -100.0},
      {"hiss level top", HissLevel(), 1.0, -60.0},
      {"switch on", Switch(), 1.0, 1.0},
      {"switch off", Switch(), 0.0, 0.0},
      {"switch half", Switch(), 0.5, 0.5},
      {"choice of 8 at 3/7", Choice(8), 3.0 / 7.0, 3.0},
      {"choice of 8 at half", Choice(8), 0.5, 3.5},
      {"choice of 9 at 1", Choice(9), 1.0, 8.0},
      {"choice of 9 at half", Choice(9), 0.5, 4.0},
  };
  for (Case c : cases) {
    c.param.SetFromNormalized(c.normalized);
    EXPECT_DOUBLE_EQ(c.param.Value(), c.expected) << c.what;
  }
  IPlugParam input = InputLevel();
  input.SetFromNormalized(0.123);
  EXPECT_NEAR(input.Value(), -13.572, 1e-12);
  EXPECT_EQ(input.Value(), 0.123 * 36.0 + -18.0) << "exactly x * (max - min) + min, no quantising";
}

// Every write goes through one gate: not finite is refused (the old value stays), anything else is
// clamped into the range at both ends. Reading back is always finite and in range, also through the
// text shown for an out-of-range or NaN value, whose truncation would otherwise be undefined.
TEST(IPlugParam, WritesAreGatedIntoTheRange) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    IPlugParam param;
    double start;
  };
  const Case params[] = {{"real", InputLevel(), 6.0}, {"real, step 1", HissLevel(), -70.0},
                         {"switch", Switch(), 1.0}, {"choice of 9", Choice(9), 4.0}};
  for (const Case& c : params) {
    // A copy, since the table is const and the checks write to the parameter.
    IPlugParam param = c.param;
    for (double bad : {nan, inf, -inf}) {
      // Each bad value is tried from a known value, so the unchanged-value checks compare against
      // start.
      ASSERT_TRUE(param.SetValue(c.start));
      EXPECT_FALSE(param.SetValue(bad)) << c.what << " real " << bad;
      EXPECT_EQ(param.Value(), c.start) << c.what << " real " << bad;
      EXPECT_FALSE(param.SetFromNormalized(bad)) << c.what << " normalised " << bad;
      EXPECT_EQ(param.Value(), c.start) << c.what << " normalised " << bad;
      // Shown as text, a non-finite value gives the same text as the start value.
      EXPECT_EQ(Format(param, bad, true), Format(param, c.start)) << c.what << " shown " << bad;
    }
    for (double low : {-1.0, -1e300}) {
      EXPECT_TRUE(param.SetFromNormalized(low));
      EXPECT_EQ(param.Value(), param.minimum) << c.what << " normalised " << low;
      // Twice the minimum less 1e300 lies far below any range; it is accepted and clamped to the
      // minimum.
      EXPECT_TRUE(param.SetValue(param.minimum * 2 - 1e300));
      EXPECT_EQ(param.Value(), param.minimum) << c.what;
    }
    for (double high : {2.0, 1e300}) {
      EXPECT_TRUE(param.SetFromNormalized(high));
      EXPECT_EQ(param.Value(), param.maximum) << c.what << " normalised " << high;
      EXPECT_TRUE(param.SetValue(1e300));
      EXPECT_EQ(param.Value(), param.maximum) << c.what;
      EXPECT_EQ(Format(param, 1e300), Format(param, param.maximum)) << c.what;
    }
  }
  IPlugParam input = InputLevel();
  input.SetFromNormalized(-1.0);
  EXPECT_EQ(input.Value(), -18.0) << "not -54";
}

TEST(IPlugParam, NormalizedOfClampsToUnitRange) {
  IPlugParam input = InputLevel();
  // Values outside -18..18 clamp to 0 and 1, and 0 lies halfway.
  EXPECT_EQ(input.NormalizedOf(-30.0), 0.0);
  EXPECT_EQ(input.NormalizedOf(30.0), 1.0);
  EXPECT_DOUBLE_EQ(input.NormalizedOf(0.0), 0.5);
  // (-76 + 100) / 40 = 0.6 for the default; the switch defaults to on, so 1.
  EXPECT_DOUBLE_EQ(HissLevel().Normalized(), 0.6);
  EXPECT_EQ(Switch().Normalized(), 1.0);
}

TEST(IPlugParam, FormatForHostTextsAndNumbers) {
  struct Case {
    const char* what;
    IPlugParam param;
    double v;
    bool normalized;
    bool texts;
    const char* expected;
  };
  // -3.26 at precision 1 rounds to "-3.3", while a switch at 0.5 and a choice at 3.5 show the text
  // of the key below. With texts off, or a key with no text, the number appears at the parameter's
  // precision.
  const Case cases[] = {
      {"real with precision 1", InputLevel(), -3.26, false, true, "-3.3"},
      {"precision 0 truncates", HissLevel(), -76.0, false, true, "-76"},
      {"normalised real", HissLevel(), 0.6, true, true, "-76"},
      {"switch at 0.5 shows key 0", Switch(), 0.5, false, true, "off"},
      {"switch on", Switch(), 1.0, false, true, "on"},
      {"switch without texts", Switch(), 1.0, false, false, "1.0"},
      {"choice at 3.5 shows key 3", Choice(8), 3.5, false, true, "Item 3"},
      {"choice key without text falls back", Choice(8), 2.0, false, true, "2.0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Format(c.param, c.v, c.normalized, c.texts), c.expected) << c.what;
}

TEST(IPlugParam, ValueTextLookupsAndLabel) {
  IPlugParam deck;
  deck.DefineChoice("Deck type", 0, 2);
  deck.AddValueText(0, "Japan 15 IPS");
  deck.AddValueText(1, "American 2 30 IPS");
  deck.AddValueText(1, "duplicate");
  // Key 1 has two texts; lookup by key returns the first.
  EXPECT_STREQ(deck.ValueTextFor(1), "American 2 30 IPS") << "first match wins";
  EXPECT_STREQ(deck.ValueTextFor(5), "");
  int key = -1;
  // ValueTextAt counts entries in insertion order, so entry 2 is the duplicate, whose key 1 comes
  // back through the pointer.
  EXPECT_STREQ(deck.ValueTextAt(2, &key), "duplicate");
  EXPECT_EQ(key, 1);
  EXPECT_TRUE(deck.FindValueText("Japan 15 IPS", &key));
  EXPECT_EQ(key, 0);
  EXPECT_FALSE(deck.FindValueText("japan 15 ips", &key)) << "case-sensitive";
  // A choice defined with no label gives an empty host label.
  EXPECT_STREQ(deck.LabelForHost(), "");
  EXPECT_STREQ(InputLevel().LabelForHost(), "dB");
}
