/*
 * Checks the taper and display delegates against fixed cases: how normalised values map to real
 * values and back, with clamping outside the range and truncation to int, how numbers, units,
 * tables and two-state texts are written under a character limit, and how typed text is read back,
 * including what a failed read leaves behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "aax/AAX_CBinaryDisplayDelegate.h"
#include "aax/AAX_CBinaryTaperDelegate.h"
#include "aax/AAX_CIPlugTaperDelegate.h"
#include "aax/AAX_CLinearTaperDelegate.h"
#include "aax/AAX_CNumberDisplayDelegate.h"
#include "aax/AAX_CStringDisplayDelegate.h"
#include "aax/AAX_CUnitDisplayDelegateDecorator.h"

namespace {

TEST(TaperDelegates, LinearIntTruncatesAndConstrains) {
  // Over 0..7, 0.5 gives 3.5, which truncates to 3, and 0.99 gives 6.93, so 6; 1.5 and -0.5 clamp
  // to 7 and 0.
  const AAX_CLinearTaperDelegate<int, 0> taper(0, 7);
  struct Case {
    double normalized;
    int real;
  };
  for (const Case& c : {Case{0.0, 0}, Case{1.0, 7}, Case{0.5, 3}, Case{0.99, 6}, Case{1.5, 7}, Case{-0.5, 0}}) {
    EXPECT_EQ(taper.NormalizedToReal(c.normalized), c.real) << "normalised " << c.normalized;
  }
  EXPECT_DOUBLE_EQ(taper.RealToNormalized(7), 1.0);
  EXPECT_DOUBLE_EQ(taper.RealToNormalized(3), 3.0 / 7.0);
  // Real values outside the range clamp as well: 12 reads as 1.0 and -4 as 0.0.
  EXPECT_DOUBLE_EQ(taper.RealToNormalized(12), 1.0);
  EXPECT_DOUBLE_EQ(taper.RealToNormalized(-4), 0.0);

  // Over -3..5, 0.25 lands at -3 + 0.25 * 8 = -1, and 1 sits halfway, at 0.5.
  const AAX_CLinearTaperDelegate<int, 0> offset(-3, 5);
  EXPECT_EQ(offset.NormalizedToReal(0.25), -1);
  EXPECT_DOUBLE_EQ(offset.RealToNormalized(1), 0.5);
}

TEST(TaperDelegates, BinaryIsOnAboveZero) {
  const AAX_CBinaryTaperDelegate<bool> taper;
  EXPECT_FALSE(taper.NormalizedToReal(0.0));
  EXPECT_FALSE(taper.NormalizedToReal(-0.3));
  // Any value above zero, however small, reads as true.
  EXPECT_TRUE(taper.NormalizedToReal(1e-9));
  EXPECT_TRUE(taper.NormalizedToReal(0.7));
  EXPECT_DOUBLE_EQ(taper.RealToNormalized(true), 1.0);
  EXPECT_DOUBLE_EQ(taper.RealToNormalized(false), 0.0);
}

TEST(TaperDelegates, IPlugCurveFollowsShapeBothWays) {
  const AAX_CIPlugTaperDelegate<double> linear(-18.0, 18.0, 1.0);
  EXPECT_DOUBLE_EQ(linear.NormalizedToReal(0.5), 0.0);
  EXPECT_DOUBLE_EQ(linear.RealToNormalized(-6.5), 11.5 / 36.0);
  EXPECT_DOUBLE_EQ(linear.RealToNormalized(40.0), 1.0);
  EXPECT_DOUBLE_EQ(linear.NormalizedToReal(2.0), 18.0);

  // A shape of 2 squares the position: 0.5 gives 0.25 of the range, 25 of 100, and 25 maps back to
  // 0.5.
  const AAX_CIPlugTaperDelegate<double> curved(0.0, 100.0, 2.0);
  EXPECT_DOUBLE_EQ(curved.NormalizedToReal(0.5), 25.0);
  EXPECT_DOUBLE_EQ(curved.RealToNormalized(25.0), 0.5);
  EXPECT_DOUBLE_EQ(curved.RealToNormalized(-5.0), 0.0);
}

TEST(DisplayDelegates, NumberTextsAndLimits) {
  const AAX_CNumberDisplayDelegate<double, 2, 0> number;
  std::string text;
  number.ValueToString(-3.0, &text);
  EXPECT_EQ(text, "-3.00");
  struct Case {
    double value;
    int limit;
    const char* text;
  };
  // The text is cut to the limit, a point left at the end is dropped as with limit 2, a limit of 0
  // gives empty text, and a wider limit leaves the text whole.
  for (const Case& c : {Case{0.0, 4, "0.00"}, Case{0.0, 2, "0"}, Case{0.0, 3, "0.0"}, Case{-12.5, 3, "-12"},
                        Case{-12.5, 10, "-12.50"}, Case{0.0, 0, ""}}) {
    number.ValueToString(c.value, c.limit, &text);
    EXPECT_EQ(text, c.text) << c.value << " limited to " << c.limit;
  }
}

TEST(DisplayDelegates, NumberReadsByStreamExtraction) {
  const AAX_CNumberDisplayDelegate<double, 2, 0> number;
  double value = 99.0;
  // Leading spaces are skipped and reading stops at the first character that cannot continue the
  // number; a read that finds no number fails and sets the value to 0.
  EXPECT_TRUE(number.StringToValue("  -6.5xyz", &value));
  EXPECT_DOUBLE_EQ(value, -6.5);
  EXPECT_FALSE(number.StringToValue("abc", &value));
  EXPECT_DOUBLE_EQ(value, 0.0);

  const AAX_CNumberDisplayDelegate<int, 2, 0> whole;
  int count = 5;
  // An int delegate truncates toward zero, 2.9 to 2 and -2.9 to -2, yet still writes two decimals.
  EXPECT_TRUE(whole.StringToValue("2.9", &count));
  EXPECT_EQ(count, 2);
  EXPECT_TRUE(whole.StringToValue("-2.9", &count));
  EXPECT_EQ(count, -2);
  std::string text;
  whole.ValueToString(4, &text);
  EXPECT_EQ(text, "4.00");
}

TEST(DisplayDelegates, UnitGoesInOnlyWithRoomAndComesOffTypedText) {
  const AAX_CUnitDisplayDelegateDecorator<double> db(AAX_CNumberDisplayDelegate<double, 2, 0>(), "dB");
  std::string text;
  db.ValueToString(0.0, &text);
  EXPECT_EQ(text, "0.00dB");
  struct Case {
    int limit;
    const char* text;
  };
  // The unit goes on only when all of "0.00dB" fits, from limit 6 up; below that the number alone
  // is cut to the limit.
  for (const Case& c : {Case{4, "0.00"}, Case{2, "0"}, Case{5, "0.00"}, Case{6, "0.00dB"}, Case{31, "0.00dB"}}) {
    db.ValueToString(0.0, c.limit, &text);
    EXPECT_EQ(text, c.text) << "limit " << c.limit;
  }

  double value = 0.0;
  EXPECT_TRUE(db.StringToValue("-6.5dB", &value));
  EXPECT_DOUBLE_EQ(value, -6.5);
  EXPECT_TRUE(db.StringToValue("-6.5", &value));
  EXPECT_DOUBLE_EQ(value, -6.5);
  EXPECT_FALSE(db.StringToValue("abc", &value));
  EXPECT_FALSE(db.StringToValue("dB", &value));

  // A copy keeps its own inner delegate.
  const auto copy = db.Clone();
  copy->ValueToString(1.0, &text);
  EXPECT_EQ(text, "1.00dB");
}

TEST(DisplayDelegates, StringTableAndBinaryTexts) {
  // Keys are matched exactly, so "On" fails, and a failed match sets the key to 0; a value missing
  // from the table writes the not-found text.
  const AAX_CStringDisplayDelegate<int> table({{0, "off"}, {1, "on"}, {4, "four"}});
  std::string text;
  EXPECT_TRUE(table.ValueToString(4, 1, &text));
  EXPECT_EQ(text, "four");
  EXPECT_FALSE(table.ValueToString(2, &text));
  EXPECT_EQ(text, "String Not Found");
  int key = -1;
  EXPECT_TRUE(table.StringToValue("on", &key));
  EXPECT_EQ(key, 1);
  EXPECT_FALSE(table.StringToValue("On", &key));
  EXPECT_EQ(key, 0);

  const AAX_CBinaryDisplayDelegate<bool> binary("bypass", "on");
  binary.ValueToString(true, 1, &text);
  EXPECT_EQ(text, "on");
  binary.ValueToString(false, &text);
  EXPECT_EQ(text, "bypass");
  bool flag = true;
  EXPECT_TRUE(binary.StringToValue("bypass", &flag));
  EXPECT_FALSE(flag);
  EXPECT_TRUE(binary.StringToValue("on", &flag));
  EXPECT_TRUE(flag);
  // A failed read still sets the flag to false.
  EXPECT_FALSE(binary.StringToValue("yes", &flag));
  EXPECT_FALSE(flag);
}

}  // namespace
