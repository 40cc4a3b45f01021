#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

// Standard output goes to /dev/null while it lives: every render call writes a diagnostic line.
class SilencedStdout {
 public:
  SilencedStdout() {
    std::fflush(stdout);
    saved = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    close(null);
  }
  SilencedStdout(const SilencedStdout&) = delete;
  SilencedStdout& operator=(const SilencedStdout&) = delete;
  ~SilencedStdout() {
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
  }

 private:
  int saved;
};
