#pragma once

#include "dsp/Double2.h"
#include "plugin/tape/EnvelopeFollower.h"

// Left and right followers of one meter stage side by side (left in lane 0, right in lane 1); each
// lane steps exactly as EnvelopeFollower::Step does.
struct StereoFollower {
  Dsp::Double2 value, riseCoeff, fallCoeff;

  StereoFollower(const EnvelopeFollower& l, const EnvelopeFollower& r)
      : value{l.value, r.value}, riseCoeff{l.riseCoeff, r.riseCoeff}, fallCoeff{l.fallCoeff, r.fallCoeff} {}

  void Step(Dsp::Double2 s) {
    const Dsp::Double2 c = s > value ? riseCoeff : fallCoeff;
    value = (1.0 - c) * s + c * value;
  }

  void StoreInto(EnvelopeFollower& l, EnvelopeFollower& r) const {
    l.value = value[0];
    r.value = value[1];
  }
};

// The tape model's VU and clip meters for both channels at once, for its per-frame passes. The
// arithmetic is that of TapeModel::MeasureVu and MeasureClip.
struct StereoMeters {
  StereoFollower vu1, vu2, clip;
  Dsp::Double2 blockMax = {0.0, 0.0};

  void Step(Dsp::Double2 x) {
    const Dsp::Double2 one = {1.0, 1.0};
    const Dsp::Double2 zero = {0.0, 0.0};
    // |x| capped at 1 is the magnitude of x clamped to -1..+1, NaN included.
    const Dsp::Double2 level = Magnitude(x);
    vu1.Step(level > one ? one : level);
    vu2.Step(Magnitude(vu1.value));
    const Dsp::Double2 stage2 = Magnitude(vu2.value);
    blockMax = stage2 > blockMax ? stage2 : blockMax;
    clip.Step(level >= one ? level : zero);
  }

  // fabs of each lane: the sign bit cleared.
  static Dsp::Double2 Magnitude(Dsp::Double2 x) {
    using Bits2 = long long __attribute__((vector_size(16)));
    const Bits2 magnitudeBits = {0x7FFFFFFFFFFFFFFFLL, 0x7FFFFFFFFFFFFFFFLL};
    return reinterpret_cast<Dsp::Double2>(reinterpret_cast<Bits2>(x) & magnitudeBits);
  }
};
