#include "app/Console.h"

#include <fcntl.h>
#include <unistd.h>

namespace {
std::FILE* consoleOut = stdout;
}

void Console::Setup(bool showModuleOutput) {
  if (showModuleOutput) return;
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved < 0 || null < 0) return;  // then the module's lines show; nothing else is lost
  std::FILE* copy = fdopen(saved, "w");
  if (!copy) return;
  dup2(null, STDOUT_FILENO);
  close(null);
  // The module's per-block lines cost one write per buffer rather than one per line.
  static char buffer[1 << 16];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  consoleOut = copy;
}

std::FILE* Console::Out() { return consoleOut; }
