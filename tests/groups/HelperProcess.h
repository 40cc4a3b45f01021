#pragma once

#include <sys/types.h>

#include <string>

// The group test helper running as a child process (fork + exec), driven one
// command line at a time; every command answers one line.
class HelperProcess {
 public:
  HelperProcess();
  // Asks the helper to quit and waits for it, unless it was killed.
  ~HelperProcess();
  HelperProcess(const HelperProcess&) = delete;
  HelperProcess& operator=(const HelperProcess&) = delete;

  bool Running() const { return pid > 0; }
  // Sends a command and returns its answer ("" when the helper is gone).
  std::string Ask(const std::string& command);
  // Sends a command without waiting; Answer reads the reply later.
  void Send(const std::string& command);
  std::string Answer();
  // Ends the helper as a crash would: no destructor, no Close.
  void Kill();

 private:
  pid_t pid = -1;
  int toHelper = -1;
  int fromHelper = -1;
};
