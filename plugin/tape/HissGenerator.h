#pragma once

#include <cstdint>

// Raw material of the tape hiss: a 32-bit linear congruential generator whose state belongs to the
// calling thread (it starts at 1 on every thread and is never seeded, so all instances processing on
// one thread share one sequence), and the single-precision mapping of a draw to -1..+1.
class HissGenerator {
 public:
  // Next draw, 0..32767, from the calling thread's sequence.
  static int NextDraw();

  // For loops that draw many times: take the thread's state into a local, draw with Draw, put it back.
  static std::uint32_t ThreadState();
  static void SetThreadState(std::uint32_t state);

  static int Draw(std::uint32_t& state) {
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFFu);
  }

  // -1.0 for r = 0 up to +1.0 for r = 32767, in steps of 1/16383.5, rounded through float.
  static double Noise(int r) {
    const float scaled = static_cast<float>(r) / 16383.5f;
    return static_cast<double>(static_cast<float>(static_cast<double>(scaled) - 1.0));
  }
};
