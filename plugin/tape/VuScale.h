#pragma once

// Maps the VU meter's smoothed level to a needle position 0..1.
class VuScale {
 public:
  // blockMax is the largest second-stage follower value of a block; 0 (or NaN) gives position 0.
  static double Position(double blockMax);

  // The needle's curve over a reading in VU, clamped to 0..1; -infinity and NaN give 0.
  static double PositionOfVu(double vu);
};
