#include "platform/shm/SharedMemory.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

constexpr mode_t kOwnerOnly = 0600;

bool OwnedByUs(const struct stat& info) { return info.st_uid == geteuid(); }

int FlockRetrying(int fd, int operation) {
  int result;
  do {
    result = flock(fd, operation);
  } while (result != 0 && errno == EINTR);
  return result;
}

SharedMemory::Outcome OutcomeOfOpenError(int error) {
  if (error == ENOENT) return SharedMemory::Outcome::kMissing;
  if (error == EEXIST) return SharedMemory::Outcome::kExists;
  // Our own objects are 0600 and ours; one we may not open is another user's.
  if (error == EACCES) return SharedMemory::Outcome::kForeignOwner;
  return SharedMemory::Outcome::kFailed;
}

bool StillNamed(int fd) {
  struct stat info {};
  return fstat(fd, &info) == 0 && info.st_nlink > 0;
}

// Holds the companion object's exclusive lock for the length of one open,
// create or close, so that no process sees another halfway through. The last
// holder of the segment removes the companion too; whoever was waiting on the
// removed one finds it unnamed and takes the next.
class NameGuard {
 public:
  explicit NameGuard(const std::string& systemName) : guardName(systemName + ".lock") {
    for (int attempt = 0; attempt < kAttempts && !held; ++attempt) TryToTake();
  }
  NameGuard(const NameGuard&) = delete;
  NameGuard& operator=(const NameGuard&) = delete;
  // Closing the descriptor releases the lock.
  ~NameGuard() { Drop(); }

  bool Held() const { return held; }
  SharedMemory::Outcome Failure() const { return failure; }
  // Once the segment is gone: waiters on this companion find it unnamed and make a new one.
  void Remove() {
    if (held) shm_unlink(guardName.c_str());
  }

 private:
  static constexpr int kAttempts = 100;

  void TryToTake() {
    fd = shm_open(guardName.c_str(), O_RDWR | O_CREAT, kOwnerOnly);
    if (fd < 0) {
      failure = OutcomeOfOpenError(errno);
      return;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0) return Drop();
    if (!OwnedByUs(info)) {
      failure = SharedMemory::Outcome::kForeignOwner;
      return Drop();
    }
    fchmod(fd, kOwnerOnly);
    if (FlockRetrying(fd, LOCK_EX) != 0 || !StillNamed(fd)) return Drop();
    held = true;
  }

  void Drop() {
    if (fd >= 0) close(fd);
    fd = -1;
    held = false;
  }

  std::string guardName;
  int fd = -1;
  bool held = false;
  SharedMemory::Outcome failure = SharedMemory::Outcome::kFailed;
};

std::unique_ptr<SharedMemory> GiveUp(int fd, SharedMemory::Outcome reason, SharedMemory::Outcome* outcome) {
  close(fd);
  *outcome = reason;
  return nullptr;
}

}  // namespace

std::string SharedMemory::SystemName(const char* name) {
  const char* space = std::getenv("SPOOLEX_SHM_NAMESPACE");
  if (space == nullptr || space[0] == '\0') space = "Local";
  return std::string("/") + space + "." + std::to_string(geteuid()) + "." + (name ? name : "");
}

std::unique_ptr<SharedMemory> SharedMemory::OpenExisting(const std::string& systemName, Outcome* outcome) {
  NameGuard guard(systemName);
  if (!guard.Held()) {
    *outcome = guard.Failure();
    return nullptr;
  }
  const int fd = shm_open(systemName.c_str(), O_RDWR, 0);
  if (fd < 0) {
    *outcome = OutcomeOfOpenError(errno);
    return nullptr;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0) return GiveUp(fd, Outcome::kFailed, outcome);
  if (!OwnedByUs(info)) return GiveUp(fd, Outcome::kForeignOwner, outcome);
  // Nobody holds it: what is left of holders that have gone, not a live object.
  if (FlockRetrying(fd, LOCK_EX | LOCK_NB) == 0) {
    shm_unlink(systemName.c_str());
    close(fd);
    *outcome = Outcome::kMissing;
    return nullptr;
  }
  if (errno != EWOULDBLOCK) return GiveUp(fd, Outcome::kFailed, outcome);
  // Waits while a creator is still filling it in; a creator that gave up has removed it.
  if (FlockRetrying(fd, LOCK_SH) != 0 || fstat(fd, &info) != 0) return GiveUp(fd, Outcome::kFailed, outcome);
  if (info.st_nlink == 0) return GiveUp(fd, Outcome::kMissing, outcome);
  *outcome = Outcome::kOpened;
  return std::unique_ptr<SharedMemory>(
      new SharedMemory(systemName, fd, static_cast<std::size_t>(info.st_size), false));
}

std::unique_ptr<SharedMemory> SharedMemory::CreateExclusive(const std::string& systemName, std::size_t bytes,
                                                            Outcome* outcome) {
  NameGuard guard(systemName);
  if (!guard.Held()) {
    *outcome = guard.Failure();
    return nullptr;
  }
  const int fd = shm_open(systemName.c_str(), O_RDWR | O_CREAT | O_EXCL, kOwnerOnly);
  if (fd < 0) {
    *outcome = OutcomeOfOpenError(errno);
    if (*outcome == Outcome::kForeignOwner) *outcome = Outcome::kFailed;
    return nullptr;
  }
  // The umask may have narrowed the mode; 0600 exactly is what we promise.
  if (fchmod(fd, kOwnerOnly) != 0 || ftruncate(fd, static_cast<off_t>(bytes)) != 0 ||
      FlockRetrying(fd, LOCK_EX | LOCK_NB) != 0) {
    shm_unlink(systemName.c_str());
    close(fd);
    *outcome = Outcome::kFailed;
    return nullptr;
  }
  *outcome = Outcome::kCreated;
  return std::unique_ptr<SharedMemory>(new SharedMemory(systemName, fd, bytes, true));
}

SharedMemory::SharedMemory(std::string newSystemName, int newFd, std::size_t newObjectBytes, bool newExclusive)
    : systemName(std::move(newSystemName)), fd(newFd), objectBytes(newObjectBytes), exclusive(newExclusive) {}

SharedMemory::~SharedMemory() {
  if (view != nullptr) munmap(view, viewBytes);
  if (exclusive) {
    // Never made ready, so no one else has it: remove it without waiting for the guard,
    // which an opener may hold while it waits for us.
    if (StillNamed(fd)) shm_unlink(systemName.c_str());
    close(fd);
    return;
  }
  NameGuard guard(systemName);
  if (guard.Held() && FlockRetrying(fd, LOCK_EX | LOCK_NB) == 0 && StillNamed(fd)) {
    shm_unlink(systemName.c_str());
    guard.Remove();
  }
  close(fd);
}

void* SharedMemory::Map(std::size_t bytes) {
  if (view != nullptr || bytes == 0 || bytes > objectBytes) return nullptr;
  void* address = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (address == MAP_FAILED) return nullptr;
  view = address;
  viewBytes = bytes;
  return view;
}

void SharedMemory::Ready() {
  if (!exclusive) return;
  FlockRetrying(fd, LOCK_SH);
  exclusive = false;
}
