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
class IPlugParam {
 public:
  ParamKind kind = kParamNone;
  double value = 0.0;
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

  // Real value of a normalised value, without stepping.
  double FromNormalized(double x) const;
  // Sets the value from a normalised value, stepped; clamped at the top only.
  void SetFromNormalized(double x);
  double NormalizedOf(double v) const;
  double Normalized() const { return NormalizedOf(value); }
  // Real value clamped into minimum..maximum, for writers taking outside values.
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

  std::vector<ValueText> valueTexts;
};
