#pragma once

#include <string>
#include <vector>

class PluginInstance;

// One plug-in parameter as the host sees it.
struct ParameterInfo {
  std::string id;    // host identifier, "1" to "11"
  std::string name;
  bool discrete = false;
  std::vector<std::string> valueTexts;  // discrete: the text of each step
  double minimum = 0.0;                 // continuous: range and unit, read from the module's texts
  double maximum = 0.0;
  std::string unit;
  double defaultNormalized = 0.0;
  std::string defaultText;
};

// A parameter edit asked for on the command line: NAME=VALUE resolved.
struct ParameterEdit {
  std::string id;
  double normalized = 0.0;
  std::string valueText;  // the module's text for the value, for messages
};

// The plug-in's parameters, read from an instance through the host queries
// (the master bypass left out: it belongs to the host). Resolves the names
// and values people type.
class ParameterCatalog {
 public:
  explicit ParameterCatalog(const PluginInstance& instance);

  const std::vector<ParameterInfo>& Parameters() const { return parameters; }
  // NAME is a display name (any case) or a host identifier; throws CommandError listing the names.
  const ParameterInfo& Find(const std::string& name) const;
  // VALUE is a display text (any case, blanks ignored) or a number in the
  // parameter's own unit (dB, choice index, 0/1); throws CommandError listing what is valid.
  double Normalize(const ParameterInfo& parameter, const std::string& value) const;
  // "NAME=VALUE"; throws CommandError.
  ParameterEdit Resolve(const std::string& setting) const;

 private:
  ParameterInfo Read(const std::string& id) const;
  double NormalizeDiscrete(const ParameterInfo& parameter, const std::string& value) const;
  double NormalizeContinuous(const ParameterInfo& parameter, const std::string& value) const;
  std::string TextOf(const std::string& id, double normalized) const;

  const PluginInstance& instance;
  std::vector<ParameterInfo> parameters;
};

// Formatting shared by the commands: "-18 to 18 dB", "off | on".
std::string DescribeRange(const ParameterInfo& parameter);
std::string JoinTexts(const std::vector<std::string>& texts, const char* separator);
