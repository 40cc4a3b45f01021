#pragma once

#include <cstdio>

// The program's own standard output. The module writes a diagnostic line to
// standard output on every render call; unless the user asks to see those,
// the process's standard output is pointed at /dev/null and the program
// writes to a copy of the original instead. When audio goes to standard
// output, the program's messages go to standard error and the module's lines
// to standard error (when asked for) or nowhere, so nothing but audio reaches it.
class Console {
 public:
  // Once, at start-up, before anything is written. Main thread.
  static void Setup(bool showModuleOutput, bool audioOnStandardOutput = false);
  static std::FILE* Out();
  // The process's original standard output, kept for audio; -1 unless set up for
  // audio or when it could not be kept apart from the module's lines.
  static int AudioDescriptor();
};
