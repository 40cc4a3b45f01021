/*
 * Implements a parameter's definition, value mapping and display texts. The Define functions set
 * the range, step, shape, texts and the number of decimals shown. SetFromNormalized maps a 0..1
 * position through the power curve, snaps it according to the kind, and passes it to SetValue,
 * which refuses values that are not finite and clamps the rest. NormalizedOf inverts the curve.
 * FormatForHost and LabelForHost turn a value into text, preferring a value text whose key is the
 * value truncated toward zero.
 */
#include "core/IPlugParam.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Texts are copied whole with their terminator; 31 characters is the most this
// system defines, longer texts are cut rather than overrun the field.
void CopyText(char (&dest)[32], const char* src) {
  // A null source gives an empty text.
  std::snprintf(dest, sizeof dest, "%s", src ? src : "");
}

// Truncates toward zero, so 1.9 and 1.0 both look up key 1.
int TruncatedKey(double v) { return static_cast<int>(v); }

}  // namespace

int IPlugParam::PrecisionOfStep(double step) {
  int digits = 0;
  // Counts the decimals needed to show one step, at most 6. For example, 0.25 becomes 2.5 and then
  // 25, giving 2, and a whole step gives 0.
  for (double s = step; s != std::floor(s) && digits < 6; s *= 10.0) {
    ++digits;
  }
  return digits;
}

void IPlugParam::DefineReal(const char* newName, double newDefault, double min, double max,
                            double newStep, const char* newLabel, const char* newGroup,
                            double newShape) {
  // The kind is set only when still none, so the kinds chosen by DefineSwitch and DefineChoice
  // survive their call into here.
  if (kind == kParamNone) kind = kParamDouble;
  CopyText(name, newName);
  CopyText(label, newLabel);
  CopyText(groupName, newGroup);
  minimum = min;
  value = newDefault;
  step = newStep;
  defaultValue = newDefault;
  // Keeps the range at least one step wide, so a range of 0..0 with step 1 becomes 0..1, and
  // NormalizedOf never divides by zero for a positive step.
  maximum = std::max(min + newStep, max);
  precision = PrecisionOfStep(newStep);
  // A shape of 0 keeps the previous shape, which keeps 1.0 / shape in NormalizedOf finite.
  if (newShape != 0.0) shape = newShape;
}

void IPlugParam::DefineSwitch(const char* newName, bool newDefault, const char* newLabel,
                              const char* newGroup) {
  if (kind == kParamNone) kind = kParamBool;
  DefineReal(newName, newDefault ? 1.0 : 0.0, 0.0, 1.0, 0.1, newLabel, newGroup, 1.0);
  AddValueText(0, "off");
  AddValueText(1, "on");
}

void IPlugParam::DefineChoice(const char* newName, int newDefault, int count,
                              const char* newLabel, const char* newGroup) {
  if (kind == kParamNone) kind = kParamEnum;
  DefineReal(newName, newDefault, 0.0, count - 1, 0.1, newLabel, newGroup, 1.0);
}

void IPlugParam::AddValueText(int key, const char* text) {
  ValueText entry;
  entry.key = key;
  CopyText(entry.text, text);
  valueTexts.push_back(entry);
}

double IPlugParam::FromNormalized(double x) const {
  return std::pow(x, shape) * (maximum - minimum) + minimum;
}

bool IPlugParam::SetValue(double v) {
  if (!std::isfinite(v)) return false;
  value = Clamped(v);
  return true;
}

bool IPlugParam::SetFromNormalized(double x) {
  if (!std::isfinite(x)) return false;
  double v = FromNormalized(std::clamp(x, 0.0, 1.0));
  if (kind != kParamDouble) {
    // Kinds other than double snap to the nearest multiple of the step: with step 0.1, 0.37
    // becomes 0.4. A double with step 1 rounds to whole numbers; other doubles are left unstepped.
    v = std::floor(v / step + 0.5) * step;
  } else if (step == 1.0) {
    v = std::round(v);
  }
  return SetValue(v);
}

double IPlugParam::NormalizedOf(double v) const {
  // A NaN stands for no value: it is read as the current one.
  const double c = Clamped(std::isnan(v) ? value : v);
  // Inverse of FromNormalized. With range 0..10 and shape 2, a value of 2.5 gives 0.25^0.5 = 0.5.
  const double n = std::pow((c - minimum) / (maximum - minimum), 1.0 / shape);
  return std::clamp(n, 0.0, 1.0);
}

double IPlugParam::Clamped(double v) const {
  return v < minimum ? minimum : std::min(v, maximum);
}

const ValueText* IPlugParam::FirstEntryWithKey(int key) const {
  for (const ValueText& entry : valueTexts) {
    if (entry.key == key) return &entry;
  }
  return nullptr;
}

void IPlugParam::FormatForHost(double v, bool isNormalized, bool useTexts, char* out) const {
  // What is shown is what the parameter would hold: nothing outside its range, and for a value
  // the gate refuses (not finite) the current one. The truncations below need that too.
  if (!std::isfinite(v)) {
    v = value;
  } else {
    v = Clamped(isNormalized ? FromNormalized(std::clamp(v, 0.0, 1.0)) : v);
  }
  if (useTexts) {
    // An entry with an empty text falls through to the number.
    const ValueText* entry = FirstEntryWithKey(TruncatedKey(v));
    if (entry && entry->text[0] != '\0') {
      std::snprintf(out, 32, "%s", entry->text);
      return;
    }
  }
  if (precision == 0) {
    // A step with no decimals prints the truncated whole value, so 2.7 shows as "2".
    std::snprintf(out, 32, "%d", TruncatedKey(v));
  } else {
    std::snprintf(out, 32, "%.*f", precision, v);
  }
}

const char* IPlugParam::ValueTextFor(int key) const {
  const ValueText* entry = FirstEntryWithKey(key);
  return entry ? entry->text : "";
}

const char* IPlugParam::ValueTextAt(int i, int* key) const {
  const ValueText& entry = valueTexts.at(static_cast<std::size_t>(i));
  if (key) *key = entry.key;
  return entry.text;
}

const char* IPlugParam::LabelForHost() const {
  const ValueText* entry = FirstEntryWithKey(TruncatedKey(value));
  // The label is dropped while the current value shows a value text, so "on" is not followed by a
  // unit.
  return (entry && entry->text[0] != '\0') ? "" : label;
}

bool IPlugParam::FindValueText(const char* text, int* key) const {
  for (const ValueText& entry : valueTexts) {
    if (std::strcmp(entry.text, text) == 0) {
      if (key) *key = entry.key;
      return true;
    }
  }
  return false;
}
