/*
 * Turns the raw arguments into a flat list plus a parallel flag marking which were written as
 * options. Commands pull entries in order with Take, ValueOf and IntValueOf. TakeCommonOption
 * checks the flag left by the last Take, so an operand spelled like an option after "--" is never
 * taken as one.
 */
#include "app/CommandLine.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "app/CommandError.h"
#include "app/Console.h"

CommandLine::CommandLine(const std::vector<std::string>& given, std::string command) : command(std::move(command)) {
  bool operandsOnly = false;
  for (const std::string& argument : given) {
    if (operandsOnly) {
      arguments.push_back(argument);
      isOption.push_back(false);
    } else if (argument == "--") {
      operandsOnly = true;
    } else if (argument.rfind("--", 0) == 0 && argument.find('=') != std::string::npos) {
      // Only arguments that start with "--" and contain '=' reach here. The name is stored flagged
      // as an option and the value after it unflagged, so a following ValueOf finds the value.
      // "-p=x" stays whole.
      const auto equals = argument.find('=');
      arguments.push_back(argument.substr(0, equals));
      isOption.push_back(true);
      arguments.push_back(argument.substr(equals + 1));
      isOption.push_back(false);
    } else {
      arguments.push_back(argument);
      // A lone "-" is not counted as an option, so it stays usable as an operand.
      isOption.push_back(argument.size() > 1 && argument[0] == '-');
    }
  }
}

// There is no bounds check here: callers test Done first.
std::string CommandLine::Take() {
  lastWasOption = isOption[next];
  return arguments[next++];
}

std::string CommandLine::ValueOf(const std::string& option) {
  if (Done()) throw CommandError(option + " needs a value (see spoolex " + command + " --help)");
  ++next;
  return arguments[next - 1];
}

int CommandLine::IntValueOf(const std::string& option, int minimum, int maximum) {
  const std::string text = ValueOf(option);
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text.c_str(), &end, 10);
  // Rejects empty text, trailing characters ("12k" leaves end on 'k'), values out of long range,
  // and anything outside minimum to maximum inclusive.
  if (text.empty() || *end != '\0' || errno == ERANGE || value < minimum || value > maximum) {
    throw CommandError(option + " takes a whole number from " + std::to_string(minimum) + " to " +
                       std::to_string(maximum) + ", not \"" + text + "\"");
  }
  return static_cast<int>(value);
}

void CommandLine::Unexpected(const std::string& argument) const {
  const char* what = lastWasOption ? "unknown option" : "unexpected argument";
  throw CommandError(std::string(what) + " \"" + argument + "\" (see spoolex " + command + " --help)");
}

bool TakeCommonOption(CommandLine& line, const std::string& argument, CommonOptions& options) {
  if (!line.TookOption()) return false;
  if (argument == "--module") {
    options.modulePath = line.ValueOf(argument);
  } else if (argument == "--verbose") {
    options.verbose = true;
  } else if (argument == "-q" || argument == "--quiet") {
    options.quiet = true;
  } else if (argument == "-h" || argument == "--help") {
    options.help = true;
  } else {
    return false;
  }
  return true;
}

bool ShowHelpInstead(const CommonOptions& options, const char* help, bool audioOnStandardOutput) {
  Console::Setup(options.verbose, audioOnStandardOutput && !options.help);
  if (!options.help) return false;
  std::fputs(help, Console::Out());
  return true;
}
