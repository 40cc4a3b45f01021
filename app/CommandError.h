#pragma once

#include <stdexcept>
#include <string>

// A failure the user can mend: bad arguments, an unreadable file, an unknown
// parameter. The program prints its message on standard error and exits with
// status 2.
class CommandError : public std::runtime_error {
 public:
  explicit CommandError(const std::string& message) : std::runtime_error(message) {}
};

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;    // something failed that the user could not have helped
inline constexpr int kExitBadInput = 2;
inline constexpr int kExitSignalBase = 128;  // plus the signal that stopped the work
