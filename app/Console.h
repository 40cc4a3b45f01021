#pragma once

#include <cstdio>

// The program's own standard output. The module writes a diagnostic line to
// standard output on every render call; unless the user asks to see those,
// the process's standard output is pointed at /dev/null and the program
// writes to a copy of the original instead.
class Console {
 public:
  // Once, at start-up, before anything is written.
  static void Setup(bool showModuleOutput);
  static std::FILE* Out();
};
