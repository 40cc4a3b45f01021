/*
 * Opens where an output's bytes go in one of three ways: a duplicate of the kept-apart standard
 * output, a direct open of a FIFO or device, or a new temporary file created exclusively beside a
 * regular file's place. Commit closes the descriptor and, for a temporary, gives it the replaced
 * file's mode and owner and renames it over the destination. The destructor removes any temporary
 * Commit did not move. Seekable reports whether a header can be rewritten.
 */
#include "app/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/CommandError.h"
#include "app/Console.h"
#include "app/FileRender.h"

namespace {

// Links followed before giving up, as the kernel does.
constexpr int kMaxLinks = 40;

// Shared by every OutputFile in the process, so two outputs staged at once by one process still
// get different temporary names.
std::atomic<unsigned> temporaryCount{0};

std::string Reason() { return std::strerror(errno); }

bool SeekableFromStart(int descriptor) {
  struct stat status {};
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) return false;
  // Appending or starting mid-file, a header written first could not be gone back to.
  const int flags = fcntl(descriptor, F_GETFL);
  // lseek at the current offset reports where writing starts; append mode or any offset but 0
  // counts as not seekable.
  return flags >= 0 && (flags & O_APPEND) == 0 && lseek(descriptor, 0, SEEK_CUR) == 0;
}

}  // namespace

std::string OutputFile::FollowLinks(const std::string& path) {
  std::filesystem::path current = path;
  for (int hop = 0; hop < kMaxLinks; ++hop) {
    std::error_code error;
    // A missing path or a non-link ends the walk, and the path reached so far is returned.
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(current, error))) break;
    const std::filesystem::path link = std::filesystem::read_symlink(current, error);
    if (error) break;
    // A relative target resolves against the link's folder: /a/b/out.wav pointing to ../mix.wav
    // gives /a/b/../mix.wav.
    current = link.is_absolute() ? link : current.parent_path() / link;
  }
  return current.string();
}

OutputFile::OutputFile(const std::string& path) : name(path == "-" ? "standard output" : path) {
  if (path == "-") {
    OpenStandardOutput();
    return;
  }
  const std::string target = FollowLinks(path);
  struct stat status {};
  // lstat on the followed target: a dangling link's missing target is created; any other error is
  // reported.
  if (lstat(target.c_str(), &status) != 0) {
    if (errno != ENOENT) throw CommandError("cannot write " + name + ": " + Reason());
    StageBeside(target, nullptr);
  } else if (S_ISDIR(status.st_mode)) {
    throw CommandError("cannot write " + name + ": it is a folder (to render into it, give --out-dir " + path + ")");
  } else if (S_ISREG(status.st_mode)) {
    StageBeside(target, &status);
  } else {
    // Any other kind of file, such as a FIFO or device, is opened in place.
    OpenDirectly(target);
  }
}

void RequireStandardOutputForAudio() {
  const int original = Console::AudioDescriptor();
  if (original < 0) throw CommandError("cannot write standard output: it is closed or cannot be kept apart");
  if (isatty(original)) {
    throw CommandError("will not write audio to a terminal: redirect standard output to a file or a pipe");
  }
}

void OutputFile::OpenStandardOutput() {
  RequireStandardOutputForAudio();
  const int original = Console::AudioDescriptor();
  // Duplicated with close-on-exec, so closing this descriptor leaves the program's own standard
  // output open.
  descriptor = FileDescriptor(fcntl(original, F_DUPFD_CLOEXEC, 0));
  if (!descriptor.Valid()) throw CommandError("cannot write standard output: " + Reason());
  seekable = SeekableFromStart(descriptor.Get());
}

void OutputFile::OpenDirectly(const std::string& target) {
  for (;;) {
    // A FIFO's open waits for its reader; a signal ends the wait.
    descriptor = FileDescriptor(open(target.c_str(), O_WRONLY | O_CLOEXEC));
    if (descriptor.Valid()) break;
    if (RenderStopRequested()) throw RenderInterrupted();
    // EINTR without a stop request tries the open again.
    if (errno != EINTR) throw CommandError("cannot write " + name + ": " + Reason());
  }
  seekable = SeekableFromStart(descriptor.Get());
}

void OutputFile::StageBeside(const std::string& target, const struct stat* replaced) {
  const std::filesystem::path place(target);
  const std::filesystem::path folder = place.parent_path();
  for (;;) {
    // The name .NAME.spoolex-PID-N.tmp sits in the destination's own folder, so the later rename
    // stays on one file system.
    temporary = (folder / ("." + place.filename().string() + ".spoolex-" + std::to_string(getpid()) + "-" +
                           std::to_string(temporaryCount.fetch_add(1)) + ".tmp"))
                    .string();
    descriptor = FileDescriptor(open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (descriptor.Valid()) break;
    // EEXIST means a leftover file has this name; the counter has already moved on, so the loop
    // tries the next name.
    if (errno != EEXIST) {
      temporary.clear();
      throw CommandError("cannot write " + name + ": " + Reason());
    }
  }
  destination = target;
  seekable = true;
  if (!replaced) return;
  keepMode = true;
  // Only permission, set-id and sticky bits are kept, not the file type.
  mode = replaced->st_mode & 07777;
  owner = replaced->st_uid;
  group = replaced->st_gid;
  if (replaced->st_nlink > 1) {
    warning = name + " has " + std::to_string(replaced->st_nlink) +
              " hard links; the new audio replaces this name only, the others keep the old file";
  }
}

OutputFile::~OutputFile() {
  if (!temporary.empty()) std::remove(temporary.c_str());
}

void OutputFile::Commit() {
  if (temporary.empty()) {
    if (descriptor.Close() != 0) throw CommandError("cannot write " + name + ": " + Reason());
    return;
  }
  if (keepMode) {
    // Only the superuser may give a file away; anyone may keep their own group.
    if (fchown(descriptor.Get(), owner, group) != 0) (void)!fchown(descriptor.Get(), static_cast<uid_t>(-1), group);
    // Applied after fchown, since a change of owner can clear set-id bits.
    fchmod(descriptor.Get(), mode);
  }
  // Closing before renaming lets a write error reported at close stop the replacement; on failure
  // the temporary stays named and the destructor removes it.
  if (descriptor.Close() != 0 || std::rename(temporary.c_str(), destination.c_str()) != 0) {
    throw CommandError("cannot write " + name + ": " + Reason());
  }
  temporary.clear();
}

// stat follows links, so a link and its target compare equal; false when either path cannot be
// stat'ed.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}
