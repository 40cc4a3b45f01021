#pragma once

#include "dsp/Double2.h"
#include "dsp/HalfBandDesign.h"

namespace Dsp {

// One factor-of-two step of a HalfBandDesign over two channels, left and right in the lanes of a
// Double2: each branch is a cascade of kSections first-order allpass sections running at the lower
// rate, so the design has 2 kSections coefficients. Up and Down keep separate histories in one
// object; a stage is used for one direction. Allocates nothing; one thread at a time.
template <int kSections>
class HalfBandStage {
 public:
  static constexpr int kCoefficients = 2 * kSections;

  HalfBandStage() = default;
  explicit HalfBandStage(const HalfBandDesign& design) {
    for (int s = 0; s < kSections; ++s) {
      const double c0 = design.coefficients[static_cast<std::size_t>(2 * s)];
      const double c1 = design.coefficients[static_cast<std::size_t>(2 * s + 1)];
      branch0[s].c = Double2{c0, c0};
      branch1[s].c = Double2{c1, c1};
    }
  }

  // Silence in every history; the coefficients stay.
  void Reset() {
    for (Section& s : branch0) s.x1 = s.y1 = Double2{};
    for (Section& s : branch1) s.x1 = s.y1 = Double2{};
    delayed = Double2{};
  }

  // One sample at the lower rate gives two at the higher, earlier one first.
  [[gnu::always_inline]] void Up(Double2 x, Double2& earlier, Double2& later) {
    earlier = Run(branch0, x);
    later = Run(branch1, x);
  }

  // Two samples at the higher rate, earlier one first, give one at the lower.
  [[gnu::always_inline]] Double2 Down(Double2 earlier, Double2 later) {
    const Double2 y = (Run(branch0, earlier) + delayed) * Double2{0.5, 0.5};
    delayed = Run(branch1, later);
    return y;
  }

 private:
  struct Section {
    Double2 c{};
    Double2 x1{};
    Double2 y1{};
  };

  // y = c x + x[n-1] - c y[n-1], grouped so that only one multiply and one subtraction wait on the
  // previous output.
  [[gnu::always_inline]] static Double2 Run(Section (&branch)[kSections], Double2 x) {
#pragma GCC unroll 4
    for (Section& s : branch) {
      const Double2 y = (s.c * x + s.x1) - s.c * s.y1;
      s.x1 = x;
      s.y1 = y;
      x = y;
    }
    return x;
  }

  Section branch0[kSections];
  Section branch1[kSections];
  Double2 delayed{};
};

}  // namespace Dsp
