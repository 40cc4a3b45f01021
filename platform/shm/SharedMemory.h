#pragma once

#include <cstddef>
#include <memory>
#include <string>

// One named shared-memory object of the user's session (POSIX shm_open + mmap),
// standing in for a session-local file mapping with its lifetime: the object
// lives while some process holds it, and one whose last holder has gone, even
// by a crash, counts as missing and is removed when next opened.
//
// Holding is a shared advisory lock on the object's descriptor; opening,
// creating and closing are serialised across processes by an exclusive lock on
// a companion object ("<name>.lock"), which a creator keeps until its object is
// ready. Objects are made with mode 0600, and an
// object of the right name owned by another user is refused.
//
// Constructing thread only (opening, mapping, closing); the mapped bytes are the
// caller's to guard.
class SharedMemory {
 public:
  enum class Outcome {
    kOpened,        // a live object was found
    kCreated,       // a new object was made
    kForeignOwner,  // the object or its companion belongs to another user
    kFailed,        // rights, resources or a bad name
  };

  // The per-user system name of a session-local name: "/Local.<uid>.<name>".
  // SPOOLEX_SHM_NAMESPACE replaces "Local" so test runs keep apart.
  static std::string SystemName(const char* name);

  // Opens the live object of this name, or creates it `bytes` long and zero-filled when there is
  // none (a leftover of holders that have gone is removed first). A creator fills the object in
  // and calls Ready; until then every other process's open waits, so none sees it half made.
  static std::unique_ptr<SharedMemory> OpenOrCreate(const std::string& systemName, std::size_t bytes,
                                                    Outcome* outcome);

  SharedMemory(const SharedMemory&) = delete;
  SharedMemory& operator=(const SharedMemory&) = delete;
  // Unmaps and lets go; the last holder removes the object.
  ~SharedMemory();

  // Length of the object in bytes.
  std::size_t Bytes() const { return objectBytes; }
  // Maps the first `bytes` of the object, read-write; null when the object is
  // shorter or the mapping fails. One view per object.
  void* Map(std::size_t bytes);
  // Creator only: the contents are complete, openers may come in.
  void Ready();

 private:
  class NameGuard;

  SharedMemory(std::string systemName, int fd, std::size_t objectBytes);
  static std::unique_ptr<SharedMemory> TakeIfLive(const std::string& systemName, int fd, bool& leftover,
                                                  Outcome* outcome);
  static std::unique_ptr<SharedMemory> FinishCreation(const std::string& systemName, int fd, std::size_t bytes,
                                                      std::unique_ptr<NameGuard> guard, Outcome* outcome);

  std::string systemName;
  int fd;
  std::size_t objectBytes;
  // A creator's hold on the name until Ready.
  std::unique_ptr<NameGuard> creationGuard;
  void* view = nullptr;
  std::size_t viewBytes = 0;
};
