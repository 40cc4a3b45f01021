#pragma once

#include <atomic>

// Link CountingAllocator.cpp into a test binary of its own: it replaces the
// global operator new so a test can count what a call allocates.
namespace counting_allocator {

extern std::atomic<long> allocations;

template <class Fn>
long AllocationsDuring(Fn&& fn) {
  const long before = allocations.load();
  fn();
  return allocations.load() - before;
}

}  // namespace counting_allocator
