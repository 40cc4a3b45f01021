#include "app/Console.h"

#include <fcntl.h>
#include <unistd.h>

namespace {
std::FILE* consoleOut = stdout;
int audioDescriptor = -1;

// The module's per-block lines cost one write per buffer rather than one per line.
void BufferModuleLines() {
  static char buffer[1 << 16];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
}

void SetupForAudio(bool showModuleOutput) {
  consoleOut = stderr;
  const int original = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
  const int sink = showModuleOutput ? dup(STDERR_FILENO) : open("/dev/null", O_WRONLY | O_CLOEXEC);
  const bool apart = original >= 0 && sink >= 0 && dup2(sink, STDOUT_FILENO) >= 0;
  if (sink >= 0) close(sink);
  if (!apart) {
    // The module's lines would mix with the audio: better no audio, which the writer reports.
    if (original >= 0) close(original);
    return;
  }
  audioDescriptor = original;
  if (!showModuleOutput) BufferModuleLines();
}

}  // namespace

void Console::Setup(bool showModuleOutput, bool audioOnStandardOutput) {
  std::fflush(stdout);
  if (audioOnStandardOutput) {
    SetupForAudio(showModuleOutput);
    return;
  }
  if (showModuleOutput) return;
  const int saved = dup(STDOUT_FILENO);
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved < 0 || null < 0) return;  // then the module's lines show; nothing else is lost
  std::FILE* copy = fdopen(saved, "w");
  if (!copy) return;
  dup2(null, STDOUT_FILENO);
  close(null);
  BufferModuleLines();
  consoleOut = copy;
}

std::FILE* Console::Out() { return consoleOut; }

int Console::AudioDescriptor() { return audioDescriptor; }
