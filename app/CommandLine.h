#pragma once

#include <string>
#include <vector>

// The arguments of one command, taken in order. "--name=value" counts as
// "--name" followed by "value"; after "--" everything is an operand.
class CommandLine {
 public:
  CommandLine(const std::vector<std::string>& arguments, std::string command);

  bool Done() const { return next >= arguments.size(); }
  // The next argument; IsOption tells whether it was written as an option.
  std::string Take();
  bool TookOption() const { return lastWasOption; }
  // The value that follows the option just taken; throws CommandError when there is none.
  std::string ValueOf(const std::string& option);
  // A whole number from minimum to maximum; throws CommandError.
  int IntValueOf(const std::string& option, int minimum, int maximum);
  // Throws CommandError naming the unexpected argument.
  [[noreturn]] void Unexpected(const std::string& argument) const;
  const std::string& Command() const { return command; }

 private:
  std::vector<std::string> arguments;
  std::vector<bool> isOption;
  std::string command;
  std::size_t next = 0;
  bool lastWasOption = false;
};

// Frames per render call that --block accepts: far beyond any host's block,
// and small enough that the buffers fit in memory.
inline constexpr int kMaxBlockFrames = 1 << 20;

// Options every command takes.
struct CommonOptions {
  std::string modulePath;  // --module
  bool verbose = false;    // --verbose: the module's own output shows
  bool quiet = false;      // -q: nothing but errors
  bool help = false;       // -h: the command's help instead of its work
};

// Takes an option every command shares; false when argument is not one.
bool TakeCommonOption(CommandLine& line, const std::string& argument, CommonOptions& options);

// Sets the console up for the options (and for audio on standard output); when help was asked
// for, prints help and returns true, and the command has nothing more to do.
bool ShowHelpInstead(const CommonOptions& options, const char* help, bool audioOnStandardOutput = false);
