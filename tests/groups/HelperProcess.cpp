/*
 * Starts the group test helper as a child process and talks to it in newline-terminated lines over
 * two pipes: one feeds the helper's standard input and the other reads its standard output. Send
 * writes a whole line, Answer reads up to the next newline, and Ask pairs the two. The destructor
 * sends "quit" before closing both pipes and reaping the child, while Kill reaps it at once with
 * SIGKILL.
 */
#include "tests/groups/HelperProcess.h"

#include <fcntl.h>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#ifndef GROUP_TEST_HELPER
#error "GROUP_TEST_HELPER must name the helper executable"
#endif

HelperProcess::HelperProcess() {
  // A helper that died must fail the test, not kill it on the next write.
  std::signal(SIGPIPE, SIG_IGN);
  int down[2];
  int up[2];
  // O_CLOEXEC keeps every pipe end out of the exec'd helper except the two that dup2 copies onto
  // stdin and stdout, because dup2 clears the flag on its copy.
  if (pipe2(down, O_CLOEXEC) != 0) return;
  if (pipe2(up, O_CLOEXEC) != 0) {
    close(down[0]);
    close(down[1]);
    return;
  }
  pid = fork();
  if (pid == 0) {
    dup2(down[0], STDIN_FILENO);
    dup2(up[1], STDOUT_FILENO);
    execl(GROUP_TEST_HELPER, GROUP_TEST_HELPER, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(down[0]);
  close(up[1]);
  toHelper = down[1];
  fromHelper = up[0];
  if (pid < 0) {
    close(toHelper);
    close(fromHelper);
    toHelper = fromHelper = -1;
  }
}

HelperProcess::~HelperProcess() {
  if (pid > 0) Ask("quit");
  if (toHelper >= 0) close(toHelper);
  if (fromHelper >= 0) close(fromHelper);
  if (pid > 0) waitpid(pid, nullptr, 0);
}

void HelperProcess::Send(const std::string& command) {
  if (toHelper < 0) return;
  const std::string line = command + "\n";
  std::size_t written = 0;
  while (written < line.size()) {
    const ssize_t n = write(toHelper, line.data() + written, line.size() - written);
    if (n <= 0) return;
    written += static_cast<std::size_t>(n);
  }
}

std::string HelperProcess::Answer() {
  std::string line;
  char c = 0;
  while (fromHelper >= 0 && read(fromHelper, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

std::string HelperProcess::Ask(const std::string& command) {
  Send(command);
  return Answer();
}

void HelperProcess::Kill() {
  if (pid <= 0) return;
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  pid = -1;
}
