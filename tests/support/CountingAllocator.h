#pragma once

#include <atomic>

// Link CountingAllocator.cpp into a test binary of its own: it replaces the
// global operator new so a test can count what a call allocates.
namespace counting_allocator {

extern std::atomic<long> allocations;
// Allocations made by threads while they watched themselves.
extern std::atomic<long> watchedAllocations;

// Counts the calling thread's allocations into watchedAllocations while it lives, whatever other
// threads allocate meanwhile.
class WatchThisThread {
 public:
  WatchThisThread();
  ~WatchThisThread();
  WatchThisThread(const WatchThisThread&) = delete;
  WatchThisThread& operator=(const WatchThisThread&) = delete;
};

template <class Fn>
long AllocationsDuring(Fn&& fn) {
  const long before = allocations.load();
  fn();
  return allocations.load() - before;
}

}  // namespace counting_allocator
