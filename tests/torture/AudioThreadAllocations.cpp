/*
 * Replaces the global plain, array and nothrow operator new so each one calls Note, which adds one
 * to the shared counter only while the calling thread's thread-local flag is set by a live Watch;
 * the delete forms simply free.
 */
#include "tests/torture/AudioThreadAllocations.h"

#include <cstdlib>
#include <new>

namespace audio_thread_allocations {

std::atomic<long> counted{0};

namespace {
thread_local bool watching = false;

void Note() {
  if (watching) counted.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

Watch::Watch() { watching = true; }
Watch::~Watch() { watching = false; }

}  // namespace audio_thread_allocations

void* operator new(std::size_t size) {
  audio_thread_allocations::Note();
  // A zero-byte request still asks malloc for one byte, so new returns a usable non-null pointer.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  audio_thread_allocations::Note();
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
