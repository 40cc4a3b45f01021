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
  // Our own objects are 0600 and ours; one we may not open is another user's.
  return error == EACCES ? SharedMemory::Outcome::kForeignOwner : SharedMemory::Outcome::kFailed;
}

bool StillNamed(int fd) {
  struct stat info {};
  return fstat(fd, &info) == 0 && info.st_nlink > 0;
}

}  // namespace

// Holds the companion object's exclusive lock for the length of one open,
// create or close, so that no process sees another halfway through. The last
// holder of the segment removes the companion too; whoever was waiting on the
// removed one finds it unnamed and takes the next.
class SharedMemory::NameGuard {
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

namespace {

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

// Looking and creating happen under one hold of the name's guard, so no process of ours can
// create or remove the object in between; a creator keeps the guard until Ready.
std::unique_ptr<SharedMemory> SharedMemory::OpenOrCreate(const std::string& systemName, std::size_t bytes,
                                                         Outcome* outcome) {
  auto guard = std::make_unique<NameGuard>(systemName);
  if (!guard->Held()) {
    *outcome = guard->Failure();
    return nullptr;
  }
  *outcome = Outcome::kFailed;
  for (int round = 0; round < 2; ++round) {
    const int existing = shm_open(systemName.c_str(), O_RDWR, 0);
    if (existing >= 0) {
      bool leftover = false;
      if (std::unique_ptr<SharedMemory> live = TakeIfLive(systemName, existing, leftover, outcome)) return live;
      if (!leftover) return nullptr;
    } else if (errno != ENOENT) {
      *outcome = OutcomeOfOpenError(errno);
      return nullptr;
    }
    const int fd = shm_open(systemName.c_str(), O_RDWR | O_CREAT | O_EXCL, kOwnerOnly);
    if (fd >= 0) return FinishCreation(systemName, fd, bytes, std::move(guard), outcome);
    // Made meanwhile by a program that does not take the guard: opened and checked like any other.
    if (errno != EEXIST) break;
  }
  *outcome = Outcome::kFailed;
  return nullptr;
}

// Holds fd's object when some holder keeps it alive. A leftover of holders that have gone is
// removed instead and reported through leftover, for the caller to make the object anew.
std::unique_ptr<SharedMemory> SharedMemory::TakeIfLive(const std::string& systemName, int fd, bool& leftover,
                                                       Outcome* outcome) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return GiveUp(fd, Outcome::kFailed, outcome);
  if (!OwnedByUs(info)) return GiveUp(fd, Outcome::kForeignOwner, outcome);
  // Every holder takes its lock before it lets go of the guard and keeps it until it has the
  // guard again to leave, so an object nobody locks while we hold the guard is a leftover.
  if (FlockRetrying(fd, LOCK_EX | LOCK_NB) == 0) {
    shm_unlink(systemName.c_str());
    leftover = true;
    return GiveUp(fd, Outcome::kFailed, outcome);
  }
  if (errno != EWOULDBLOCK || FlockRetrying(fd, LOCK_SH) != 0) return GiveUp(fd, Outcome::kFailed, outcome);
  *outcome = Outcome::kOpened;
  return std::unique_ptr<SharedMemory>(new SharedMemory(systemName, fd, static_cast<std::size_t>(info.st_size)));
}

std::unique_ptr<SharedMemory> SharedMemory::FinishCreation(const std::string& systemName, int fd, std::size_t bytes,
                                                           std::unique_ptr<NameGuard> guard, Outcome* outcome) {
  // The umask may have narrowed the mode; 0600 exactly is what we promise.
  if (fchmod(fd, kOwnerOnly) != 0 || ftruncate(fd, static_cast<off_t>(bytes)) != 0 ||
      FlockRetrying(fd, LOCK_SH) != 0) {
    shm_unlink(systemName.c_str());
    return GiveUp(fd, Outcome::kFailed, outcome);
  }
  *outcome = Outcome::kCreated;
  auto created = std::unique_ptr<SharedMemory>(new SharedMemory(systemName, fd, bytes));
  created->creationGuard = std::move(guard);
  return created;
}

SharedMemory::SharedMemory(std::string newSystemName, int newFd, std::size_t newObjectBytes)
    : systemName(std::move(newSystemName)), fd(newFd), objectBytes(newObjectBytes) {}

SharedMemory::~SharedMemory() {
  if (view != nullptr) munmap(view, viewBytes);
  if (creationGuard) {
    // Never made ready, so no one else has it: it goes with us, and its guard with it.
    shm_unlink(systemName.c_str());
    creationGuard->Remove();
    close(fd);
    return;
  }
  NameGuard guard(systemName);
  // Only the last holder gets the exclusive lock. A failed attempt may drop our shared lock, which
  // is harmless: we are leaving, and the guard keeps openers out until we have.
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

void SharedMemory::Ready() { creationGuard.reset(); }
