#pragma once

#include "dsp/Double2.h"
#include "dsp/StereoBiquadRun.h"

namespace Dsp {

// Four doubles: two stages of a cascade, left and right of each.
using Double4 = double __attribute__((vector_size(32)));
using Lanes4 = long long __attribute__((vector_size(32)));

// Stages biquads in series over two channels, run as a wavefront: stages 2g and 2g + 1 share one
// four-lane vector, and stage s works on frame n - 2s at step n. A stage's input is then what its
// predecessor produced two steps before, so a step waits on the step before it only through each
// stage's own recursion, and two stages cost the instructions of one. Every lane does exactly the
// arithmetic of DirectFormIIStep on the samples of its stage in order, so the output is bit for bit
// that of running the stages one after another.
//
// Meant for code built for processors with 256-bit registers; everything is inlined into the caller.
template <int Stages>
class StereoCascade {
 public:
  static constexpr int kGroups = (Stages + 1) / 2;
  // Steps from a frame's input to its output.
  static constexpr int kLag = 2 * (Stages - 1);

  // Takes the coefficients and histories of the stages (first stage first).
  [[gnu::always_inline]] explicit StereoCascade(StereoBiquadRun* const (&stages)[Stages]) {
    for (int g = 0; g < kGroups; ++g) {
      const StereoBiquadRun& a = *stages[2 * g];
      // An odd last group runs an idle second stage whose output nobody reads.
      const StereoBiquadRun idle{};
      const StereoBiquadRun& b = 2 * g + 1 < Stages ? *stages[2 * g + 1] : idle;
      Group& q = groups[g];
      Join(q.a1, a.k.a1, b.k.a1);
      Join(q.a2, a.k.a2, b.k.a2);
      Join(q.b1, a.k.b1, b.k.b1);
      Join(q.b2, a.k.b2, b.k.b2);
      Join(q.b0, a.k.b0, b.k.b0);
      Join(q.w1, a.w1, b.w1);
      Join(q.w2, a.w2, b.w2);
      Join(q.offset, a.offset, b.offset);
      q.y1 = Double4{};
      q.y2 = Double4{};
    }
  }

  // Hands the histories back to the stages.
  [[gnu::always_inline]] void Store(StereoBiquadRun* const (&stages)[Stages]) const {
    for (int g = 0; g < kGroups; ++g) {
      const Group& q = groups[g];
      StereoBiquadRun& a = *stages[2 * g];
      a.w1 = Double2{q.w1[0], q.w1[1]};
      a.w2 = Double2{q.w2[0], q.w2[1]};
      a.offset = Double2{q.offset[0], q.offset[1]};
      if (2 * g + 1 < Stages) {
        StereoBiquadRun& b = *stages[2 * g + 1];
        b.w1 = Double2{q.w1[2], q.w1[3]};
        b.w2 = Double2{q.w2[2], q.w2[3]};
        b.offset = Double2{q.offset[2], q.offset[3]};
      }
    }
  }

  // Filters count frames from in to out (which may be the same buffers). prepare(i) runs for every
  // frame i just before the cascade reads it, so the frame's own earlier work can share the loop.
  template <class Prepare>
  [[gnu::always_inline]] void Run(int count, const double* inL, const double* inR, double* outL, double* outR,
                                  Prepare&& prepare) {
    const int steps = count + kLag;
    int n = 0;
    // Until every stage has reached the first frame, and after the first has passed the last, some
    // stages have no frame: their histories stay as they are.
    for (; n < kLag && n < steps; ++n) Step<true>(n, count, inL, inR, outL, outR, prepare);
    for (; n < count; ++n) Step<false>(n, count, inL, inR, outL, outR, prepare);
    for (; n < steps; ++n) Step<true>(n, count, inL, inR, outL, outR, prepare);
  }

 private:
  struct Group {
    Double4 a1, a2, b1, b2, b0;
    Double4 w1, w2, offset;
    Double4 y1, y2;  // the outputs of the last two steps
  };

  [[gnu::always_inline]] static void Join(Double4& joined, const Double2& low, const Double2& high) {
    joined = Double4{low[0], low[1], high[0], high[1]};
  }

  template <bool kSomeIdle, class Prepare>
  [[gnu::always_inline]] void Step(int n, int count, const double* inL, const double* inR, double* outL,
                                   double* outR, Prepare& prepare) {
    if (n < count) prepare(n);
    // Last group first: each reads what the group before it produced two steps ago.
#pragma GCC unroll 8
    for (int g = kGroups - 1; g >= 0; --g) {
      Group& q = groups[g];
      Double4 x;
      if (g == 0) {
        const Double4 in = n < count ? Double4{inL[n], inR[n], 0.0, 0.0} : Double4{};
        x = __builtin_shuffle(in, q.y2, Lanes4{0, 1, 4, 5});
      } else {
        x = __builtin_shuffle(groups[g - 1].y2, q.y2, Lanes4{2, 3, 4, 5});
      }
      const Double4 offset = -q.offset;
      const Double4 w = x - q.a1 * q.w1 - q.a2 * q.w2 + offset;
      const Double4 y = (q.b1 * q.w1 + q.b0 * w) + q.b2 * q.w2;
      if constexpr (kSomeIdle) {
        const int first = n - 4 * g;
        const int second = first - 2;
        const long long firstBusy = first >= 0 && first < count ? -1 : 0;
        const long long secondBusy = second >= 0 && second < count ? -1 : 0;
        const Lanes4 busy = {firstBusy, firstBusy, secondBusy, secondBusy};
        q.offset = busy ? offset : q.offset;
        q.w2 = busy ? q.w1 : q.w2;
        q.w1 = busy ? w : q.w1;
      } else {
        q.offset = offset;
        q.w2 = q.w1;
        q.w1 = w;
      }
      q.y2 = q.y1;
      q.y1 = y;
    }
    const int frame = n - kLag;
    if (frame >= 0 && frame < count) {
      const Double4& last = groups[(Stages - 1) / 2].y1;
      constexpr int lane = (Stages - 1) % 2 * 2;
      outL[frame] = last[lane];
      outR[frame] = last[lane + 1];
    }
  }

  Group groups[kGroups];
};

}  // namespace Dsp
