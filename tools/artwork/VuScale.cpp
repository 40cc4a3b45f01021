/*
 * Turns a VU reading into a needle position through a cubic in vu, clamped to 0..1.
 */
#include "VuScale.h"

#include <algorithm>

namespace artwork {

double VuNeedlePosition(double vu) {
  const double bent = 0.00219863507548932 * vu * vu * vu + (0.11896408168669 * vu * vu + 1.22897127191594 * vu);
  const double p = (bent - 4.91690666307524 + vu + 20.0) / 23.0;
  return std::clamp(p, 0.0, 1.0);
}

}  // namespace artwork
