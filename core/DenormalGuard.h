#pragma once

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

// Flush-to-zero and denormals-are-zero on the calling thread for the guard's lifetime; the
// previous mode comes back when it goes. Denormal samples and filter states cost the processor
// many times a normal operation, and none of them is audible: a render call runs under this guard
// so no input, however small, costs more than a normal one. Elsewhere than x86 it does nothing.
//
// Any thread; allocation-free. Keep it on the stack of one call: the mode belongs to the thread.
class DenormalGuard {
 public:
  DenormalGuard() { Enter(); }
  ~DenormalGuard() { Leave(); }
  DenormalGuard(const DenormalGuard&) = delete;
  DenormalGuard& operator=(const DenormalGuard&) = delete;

  // Whether the calling thread flushes denormals now.
  static bool Active();

 private:
#if defined(__SSE2__)
  static constexpr unsigned kFlushToZero = 0x8000;       // MXCSR FTZ: denormal results become 0
  static constexpr unsigned kDenormalsAreZero = 0x0040;  // MXCSR DAZ: denormal operands read as 0
  static constexpr unsigned kBoth = kFlushToZero | kDenormalsAreZero;

  void Enter() {
    saved = _mm_getcsr();
    _mm_setcsr(saved | kBoth);
  }
  void Leave() { _mm_setcsr(saved); }

  unsigned saved = 0;
#else
  void Enter() {}
  void Leave() {}
#endif
};

#if defined(__SSE2__)
inline bool DenormalGuard::Active() { return (_mm_getcsr() & kBoth) == kBoth; }
#else
inline bool DenormalGuard::Active() { return false; }
#endif
