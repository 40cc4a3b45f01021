#pragma once

#include <atomic>

// Link AudioThreadAllocations.cpp into a test binary of its own: it replaces the global operator
// new, for the dlopen'ed module too, and counts what a thread allocates while it watches itself,
// whatever other threads allocate meanwhile.
namespace audio_thread_allocations {

extern std::atomic<long> counted;

// Counts the calling thread's allocations while it lives.
class Watch {
 public:
  Watch();
  ~Watch();
  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;
};

}  // namespace audio_thread_allocations
