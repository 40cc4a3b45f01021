#pragma once

#include <sys/types.h>

#include <string>

#include "app/FileDescriptor.h"

// Where an output's bytes go. "-" is standard output; a FIFO or a device is
// written directly; a regular file, new or existing (a symbolic link followed
// to its target), is written under a temporary name beside its place and
// moved there by Commit with the permissions and owner of the file it
// replaces, so a failed or interrupted render never leaves half a file and
// never harms the one that was there. Dropped without Commit, the temporary
// file is removed. Any one thread.
class OutputFile {
 public:
  // Throws CommandError when the place cannot take a file (a folder, a missing
  // folder, no permission), when standard output is a terminal, and
  // RenderInterrupted when a signal ends the wait for a FIFO's reader.
  explicit OutputFile(const std::string& path);
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  int Descriptor() const { return descriptor.Get(); }
  // False for pipes, FIFOs and devices: what is written there cannot be gone back to.
  bool Seekable() const { return seekable; }
  // True while the audio goes to a temporary file that Commit moves into place.
  bool Staged() const { return !temporary.empty(); }
  // The path as given, or "standard output".
  const std::string& Name() const { return name; }
  // Non-empty when replacing the file will not reach all its names (other hard links).
  const std::string& Warning() const { return warning; }
  // Moves a temporary file into place; throws CommandError when it cannot.
  void Commit();

  // The file path names once symbolic links are followed; path itself when it is not a link.
  static std::string FollowLinks(const std::string& path);

 private:
  void OpenStandardOutput();
  void OpenDirectly(const std::string& target);
  void StageBeside(const std::string& target, const struct stat* replaced);

  std::string name;
  std::string destination;   // the file Commit replaces; empty when written directly
  std::string temporary;
  FileDescriptor descriptor;
  bool seekable = false;
  bool keepMode = false;
  mode_t mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
  std::string warning;
};

// Throws CommandError unless standard output can take audio: kept apart from
// the module's lines (see Console) and not a terminal.
void RequireStandardOutputForAudio();

// Whether two paths name the same existing file.
bool SameFile(const std::string& a, const std::string& b);
