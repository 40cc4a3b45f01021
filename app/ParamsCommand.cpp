// spoolex params: the parameter table, read from the module.
#include <algorithm>
#include <cstdio>

#include "app/CommandError.h"
#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/Console.h"
#include "app/ModuleSession.h"
#include "app/ParameterCatalog.h"
#include "host/PluginInstance.h"

namespace {

constexpr const char* kHelp =
    "usage: spoolex params [--module PATH]\n"
    "\n"
    "Lists the plug-in's parameters: host identifier, name, range, default, unit and\n"
    "value texts. Any of them can be set with spoolex render -p NAME=VALUE.\n";

// Continuous parameters show their unit, or "-" when the module's text has none. A two-step
// parameter whose first text is exactly "off" is a switch; any other discrete one is a choice.
std::string Unit(const ParameterInfo& parameter) {
  if (!parameter.discrete) return parameter.unit.empty() ? "-" : parameter.unit;
  return parameter.valueTexts.size() == 2 && parameter.valueTexts[0] == "off" ? "switch" : "choice";
}

}  // namespace

int RunParamsCommand(const std::vector<std::string>& arguments) {
  CommonOptions common;
  CommandLine line(arguments, "params");
  // Only the common options are accepted; anything else goes to Unexpected.
  while (!line.Done()) {
    const std::string argument = line.Take();
    if (!TakeCommonOption(line, argument, common)) line.Unexpected(argument);
  }
  if (ShowHelpInstead(common, kHelp)) return kExitOk;
  std::FILE* out = Console::Out();
  ModuleSession session(ModuleSession::Locate(common.modulePath));
  const std::unique_ptr<PluginInstance> instance = session.NewInstance(2, 48000.0);
  // The catalog reads its parameters from a stereo instance at 48000 Hz.
  const ParameterCatalog catalog(*instance);
  // The name column is as wide as the longest name, and never narrower than the four letters of
  // its heading.
  std::size_t nameWidth = 4;
  for (const ParameterInfo& parameter : catalog.Parameters()) nameWidth = std::max(nameWidth, parameter.name.size());
  const int width = static_cast<int>(nameWidth);
  std::fprintf(out, "%-3s %-*s  %-16s %-14s %-7s %s\n", "id", width, "name", "range", "default", "unit", "values");
  for (const ParameterInfo& parameter : catalog.Parameters()) {
    // Discrete parameters list their step texts; continuous ones show their default text as a
    // sample input.
    const std::string values = parameter.discrete ? JoinTexts(parameter.valueTexts, " | ") : "number, e.g. \"" + parameter.defaultText + "\"";
    std::fprintf(out, "%-3s %-*s  %-16s %-14s %-7s %s\n", parameter.id.c_str(), width, parameter.name.c_str(),
                 DescribeRange(parameter).c_str(), parameter.defaultText.c_str(), Unit(parameter).c_str(), values.c_str());
  }
  return kExitOk;
}
