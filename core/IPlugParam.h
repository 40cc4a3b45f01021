#pragma once

#include <vector>

enum ParamKind : int {
  kParamNone = 0,
  kParamBool = 1,
  kParamInt = 2,
  kParamEnum = 3,
  kParamDouble = 4,
};

// A text shown for one particular value of a parameter.
struct ValueText {
  int key = 0;
  char text[32] = {};
};

// One plug-in parameter: its range and real value (dB, choice index, 0/1),
// the mapping to and from the normalised 0..1 value the host and the editor's
// controls exchange, and its display texts. Owned by the plug-in base; every
// reader and writer holds the plug-in lock.
//
// The value is written only through SetValue and SetFromNormalized, whatever
// the source (host, editor, state, group, the plug-in itself): a value that is
// not finite is refused and the old one kept, any other is clamped into
// minimum..maximum. Readers can therefore rely on a finite value in range.
class IPlugParam {
 public:
  ParamKind kind = kParamNone;
  double minimum = 0.0;
  double maximum = 1.0;
  double step = 1.0;
  double shape = 1.0;
  double defaultValue = 0.0;
  int precision = 0;
  char name[32] = {};
  char label[32] = {};
  char groupName[32] = {};
  bool automatable = true;

  void DefineReal(const char* name, double defaultValue, double min, double max, double step,
                  const char* label = "", const char* groupName = "", double shape = 1.0);
  void DefineSwitch(const char* name, bool defaultValue, const char* label = "",
                    const char* groupName = "");
  void DefineChoice(const char* name, int defaultValue, int count, const char* label = "",
                    const char* groupName = "");
  // No check for duplicate keys: lookups find the first match.
  void AddValueText(int key, const char* text);

  double Value() const { return value; }
  // Sets the real value, clamped into minimum..maximum; false (value kept) when v is not finite.
  bool SetValue(double v);
  // Sets the value from a normalised value clamped into 0..1, stepped, and clamped into range;
  // false (value kept) when x is not finite.
  bool SetFromNormalized(double x);

  // Real value of a normalised value, without stepping.
  double FromNormalized(double x) const;
  double NormalizedOf(double v) const;
  double Normalized() const { return NormalizedOf(value); }
  // Real value clamped into minimum..maximum (a NaN stays NaN: callers refuse it first).
  double Clamped(double v) const;

  // Writes the display text (without label) into out, which holds at least 32 bytes.
  void FormatForHost(double v, bool isNormalized, bool useTexts, char* out) const;
  const char* ValueTextFor(int key) const;
  const char* ValueTextAt(int i, int* key = nullptr) const;
  int ValueTextCount() const { return static_cast<int>(valueTexts.size()); }
  const char* LabelForHost() const;
  bool FindValueText(const char* text, int* key) const;

 private:
  const ValueText* FirstEntryWithKey(int key) const;
  static int PrecisionOfStep(double step);

  double value = 0.0;
  std::vector<ValueText> valueTexts;
};
