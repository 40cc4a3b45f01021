/*
 * Reads a plug-in instance's parameters once through the AAX host queries into ParameterInfo
 * records, and turns the NAME=VALUE settings typed on the command line into normalised values the
 * module accepts. Ranges, units and value texts come from the module's own formatting of
 * normalised values. Discrete parameters get theirs by formatting each step, continuous ones by
 * parsing the texts at 0 and 1. Resolve chains Find, which matches a name or identifier, with
 * Normalize. Normalize picks the discrete or continuous path and, for continuous values, has the
 * module apply its own taper.
 */
#include "app/ParameterCatalog.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "aax/interface/AAX_CString.h"
#include "app/CommandError.h"
#include "host/PluginInstance.h"

namespace {

// Lower case without blanks: "+3 dB", "+3dB" and "+3 DB" are one text.
std::string Folded(const std::string& text) {
  std::string folded;
  for (const char c : text) {
    if (!std::isspace(static_cast<unsigned char>(c))) folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return folded;
}

// Only spaces and tabs are trimmed; an all-blank text gives "".
std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A whole text read as a number; false when anything is left over.
bool ReadNumber(const std::string& text, double& number) {
  const std::string trimmed = Trimmed(text);
  if (trimmed.empty()) return false;
  char* end = nullptr;
  number = std::strtod(trimmed.c_str(), &end);
  // strtod stops at the first character it cannot use, so "3dB" leaves "dB" and is refused. "inf"
  // and "nan" parse but fail isfinite.
  return *end == '\0' && std::isfinite(number);
}

std::string FormatNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

}  // namespace

std::string JoinTexts(const std::vector<std::string>& texts, const char* separator) {
  std::string joined;
  for (std::size_t i = 0; i < texts.size(); ++i) joined += (i ? separator : "") + texts[i];
  return joined;
}

std::string DescribeRange(const ParameterInfo& parameter) {
  // Read marks a parameter discrete only with at least two steps, so the top index is at least 1.
  if (parameter.discrete) return "0 to " + std::to_string(parameter.valueTexts.size() - 1);
  return FormatNumber(parameter.minimum) + " to " + FormatNumber(parameter.maximum) +
         (parameter.unit.empty() ? "" : " " + parameter.unit);
}

ParameterCatalog::ParameterCatalog(const PluginInstance& instance) : instance(instance) {
  for (int i = 0; i < instance.ParameterCount(); ++i) {
    const std::string id = instance.ParameterId(i);
    if (id.empty()) continue;  // the master bypass
    parameters.push_back(Read(id));
  }
}

std::string ParameterCatalog::TextOf(const std::string& id, double normalized) const {
  AAX_CString text;
  instance.Parameters().GetParameterStringFromValue(id.c_str(), normalized, &text, -1);
  return text.Str();
}

ParameterInfo ParameterCatalog::Read(const std::string& id) const {
  AAX_IACFEffectParameters& module = instance.Parameters();
  ParameterInfo info;
  info.id = id;
  info.name = instance.ParameterName(id);
  // The query results are not checked; a parameter whose type cannot be read stays continuous,
  // with zero steps.
  std::int32_t type = kAAX_ParameterTypeContinuous;
  std::int32_t steps = 0;
  module.GetParameterType(id.c_str(), &type);
  module.GetParameterNumberOfSteps(id.c_str(), &steps);
  module.GetParameterDefaultNormalizedValue(id.c_str(), &info.defaultNormalized);
  info.defaultText = TextOf(id, info.defaultNormalized);
  info.discrete = type == kAAX_ParameterTypeDiscrete && steps >= 2;
  if (info.discrete) {
    // Step s of steps sits at s / (steps - 1): with 3 steps, at 0, 0.5 and 1.
    for (int s = 0; s < steps; ++s) info.valueTexts.push_back(TextOf(id, static_cast<double>(s) / (steps - 1)));
    return info;
  }
  // The range's ends as the module writes them, "-18.00dB": the number, then the unit.
  const std::string low = TextOf(id, 0.0);
  const std::string high = TextOf(id, 1.0);
  char* unitStart = nullptr;
  info.minimum = std::strtod(low.c_str(), &unitStart);
  // The unit is whatever strtod left after the low end's number, trimmed: "-18.00dB" gives -18 and
  // "dB". The high end's trailing text is not read.
  info.unit = Trimmed(unitStart);
  info.maximum = std::strtod(high.c_str(), nullptr);
  return info;
}

const ParameterInfo& ParameterCatalog::Find(const std::string& name) const {
  const std::string wanted = Folded(name);
  for (const ParameterInfo& parameter : parameters) {
    // The first matching parameter wins. The identifier must match exactly apart from surrounding
    // blanks, while the name is compared folded.
    if (Folded(parameter.name) == wanted || parameter.id == Trimmed(name)) return parameter;
  }
  std::vector<std::string> names;
  for (const ParameterInfo& parameter : parameters) names.push_back(parameter.id + " \"" + parameter.name + "\"");
  throw CommandError("unknown parameter \"" + name + "\"; the parameters are " + JoinTexts(names, ", "));
}

double ParameterCatalog::Normalize(const ParameterInfo& parameter, const std::string& value) const {
  return parameter.discrete ? NormalizeDiscrete(parameter, value) : NormalizeContinuous(parameter, value);
}

double ParameterCatalog::NormalizeDiscrete(const ParameterInfo& parameter, const std::string& value) const {
  const int last = static_cast<int>(parameter.valueTexts.size()) - 1;
  for (int s = 0; s <= last; ++s) {
    // Value texts are tried before indexes, so a text that reads as a number selects the step
    // bearing that text.
    if (Folded(parameter.valueTexts[static_cast<std::size_t>(s)]) == Folded(value)) return static_cast<double>(s) / last;
  }
  double number = 0.0;
  // Otherwise VALUE must be a whole index from 0 to last: with 3 steps, "2" gives 1.0 and "1"
  // gives 0.5, while "1.5" is refused.
  if (ReadNumber(value, number) && number == std::floor(number) && number >= 0 && number <= last) {
    return number / last;
  }
  throw CommandError("\"" + value + "\" is not a value of \"" + parameter.name + "\"; use one of: " +
                     JoinTexts(parameter.valueTexts, ", ") + " (or 0 to " + std::to_string(last) + ")");
}

double ParameterCatalog::NormalizeContinuous(const ParameterInfo& parameter, const std::string& value) const {
  // The unit may follow the number, with or without a blank.
  std::string number = Trimmed(value);
  const std::string foldedUnit = Folded(parameter.unit);
  // The length test keeps a value that is only the unit, such as "dB", from being cut to nothing.
  // "+3 dB" becomes "+3 ", which ReadNumber trims.
  if (!foldedUnit.empty() && number.size() > foldedUnit.size() &&
      Folded(number.substr(number.size() - foldedUnit.size())) == foldedUnit) {
    number = number.substr(0, number.size() - foldedUnit.size());
  }
  double real = 0.0;
  const std::string range = DescribeRange(parameter);
  if (!ReadNumber(number, real)) {
    throw CommandError("\"" + value + "\" is not a value of \"" + parameter.name + "\"; give a number from " + range);
  }
  // The bounds are the numbers parsed from the module's texts at 0 and 1, so the check works in
  // the display unit, not on the normalised scale.
  if (real < parameter.minimum || real > parameter.maximum) {
    throw CommandError("\"" + value + "\" is outside the range of \"" + parameter.name + "\" (" + range + ")");
  }
  // The module's own taper turns the real value into its normalised value.
  double normalized = 0.0;
  char text[40];
  // %.17g prints enough digits for the double to read back unchanged in the module.
  std::snprintf(text, sizeof text, "%.17g", real);
  if (instance.Parameters().GetParameterValueFromString(parameter.id.c_str(), &normalized, text) != 0) {
    throw CommandError("the module refused \"" + value + "\" for \"" + parameter.name + "\"");
  }
  return normalized;
}

ParameterEdit ParameterCatalog::Resolve(const std::string& setting) const {
  // The text is split at the first '=', so the value itself may contain '='.
  const auto equals = setting.find('=');
  if (equals == std::string::npos) {
    throw CommandError("\"" + setting + "\" is not a parameter setting; write NAME=VALUE, e.g. \"Deck type=Swiss 30 IPS\"");
  }
  const ParameterInfo& parameter = Find(setting.substr(0, equals));
  const double normalized = Normalize(parameter, setting.substr(equals + 1));
  // The edit's text is the module's own rendering of the normalised value, not VALUE as typed.
  return {parameter.id, normalized, TextOf(parameter.id, normalized)};
}
