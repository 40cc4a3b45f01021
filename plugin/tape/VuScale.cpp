#include "plugin/tape/VuScale.h"

#include <cmath>

double VuScale::Position(double blockMax) {
  // +3.9 dB turns a sine's rectified average into its peak; +18 puts -18 dB peak at 0 VU.
  const double vu = std::log(std::fabs(blockMax)) * 8.685889638065037 + 3.9 + 18;
  return PositionOfVu(vu);
}

double VuScale::PositionOfVu(double vu) {
  // The grouping is part of the result: the cube, then the square and linear terms together, then
  // the constant, vu and 20.
  const double p = (0.00219863507548932 * std::pow(vu, 3) +
                    (0.11896408168669 * std::pow(vu, 2) + 1.22897127191594 * vu) - 4.91690666307524 + vu + 20) /
                   23;
  if (!(p > 0.0)) return 0.0;  // also catches NaN from a silent block's -infinity
  if (p > 1.0) return 1.0;
  return p;
}
