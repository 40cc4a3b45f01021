#pragma once

#include <array>

namespace Dsp {

// The last parameters assigned to a filter: index 0 is the sample rate, then the design's own
// (frequency, then Q, gain, slope or bandwidth). Unused slots may hold anything.
using FilterParams = std::array<double, 8>;

}  // namespace Dsp
