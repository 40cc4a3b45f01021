/*
 * Redirects file descriptor 1 to an anonymous temporary file for the object's lifetime, keeping a
 * duplicate of the original to put back later. Text restores the original first, then rereads the
 * file from its start. The destructor restores again, which does nothing after Text, and then
 * closes the file.
 */
#pragma once

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

// Sends standard output to a temporary file while it lives; Text() gives what was written.
class StdoutCapture {
 public:
  StdoutCapture() {
    // Flushing first keeps output that is already buffered out of the capture file.
    std::fflush(stdout);
    saved = dup(STDOUT_FILENO);
    std::FILE* file = std::tmpfile();
    target = file;
    dup2(fileno(file), STDOUT_FILENO);
  }
  StdoutCapture(const StdoutCapture&) = delete;
  StdoutCapture& operator=(const StdoutCapture&) = delete;
  ~StdoutCapture() {
    Restore();
    std::fclose(target);
  }

  std::string Text() {
    Restore();
    std::string text;
    std::rewind(target);
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, target)) > 0) text.append(buffer, got);
    return text;
  }

 private:
  void Restore() {
    if (saved < 0) return;
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    saved = -1;
  }

  int saved = -1;
  std::FILE* target = nullptr;
};
