/*
 * Replaces the global operator new and delete with malloc and free wrappers. Each allocation adds
 * to a global total, and an allocation made while its thread holds a WatchThisThread also adds to
 * a watched total.
 */
#include "tests/support/CountingAllocator.h"

#include <cstdlib>
#include <new>

std::atomic<long> counting_allocator::allocations{0};
std::atomic<long> counting_allocator::watchedAllocations{0};

namespace {

// Thread-local, so a watch scope marks only its own thread's allocations.
thread_local bool watching = false;

void Count() {
  counting_allocator::allocations.fetch_add(1, std::memory_order_relaxed);
  if (watching) counting_allocator::watchedAllocations.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

counting_allocator::WatchThisThread::WatchThisThread() { watching = true; }
counting_allocator::WatchThisThread::~WatchThisThread() { watching = false; }

void* operator new(std::size_t size) {
  Count();
  // A zero-size request asks for 1 byte, because malloc(0) may return null, which would be taken
  // for a failure.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  Count();
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
