#pragma once

#include <unistd.h>

#include <utility>

// Owns an open file descriptor and closes it when dropped.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int descriptor) : descriptor(descriptor) {}
  FileDescriptor(FileDescriptor&& other) noexcept : descriptor(std::exchange(other.descriptor, -1)) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
      Close();
      descriptor = std::exchange(other.descriptor, -1);
    }
    return *this;
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() { Close(); }

  int Get() const { return descriptor; }
  bool Valid() const { return descriptor >= 0; }
  // Closes now; returns close's result (0 when there was nothing to close).
  int Close() { return descriptor >= 0 ? close(std::exchange(descriptor, -1)) : 0; }

 private:
  int descriptor = -1;
};
