#pragma once

namespace artwork {

// Needle position 0..1 that the level meter computes for a reading in VU, so
// the printed scale agrees with where the needle actually points.
double VuNeedlePosition(double vu);

}  // namespace artwork
