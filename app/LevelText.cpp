/*
 * Turns linear peaks into dBFS text and picks the loudest channel.
 */
#include "app/LevelText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

std::string DecibelsText(double peak) {
  if (peak <= 0.0) return "-inf dBFS";
  char text[32];
  // For example, 0.5 gives 20·log10(0.5) = -6.02, shown as "-6.02 dBFS", and 1.0 gives "+0.00
  // dBFS".
  std::snprintf(text, sizeof text, "%+.2f dBFS", 20.0 * std::log10(peak));
  return text;
}

double LoudestOf(const std::vector<double>& peaks) {
  // No channels gives 0.0, which DecibelsText shows as "-inf dBFS".
  return peaks.empty() ? 0.0 : *std::max_element(peaks.begin(), peaks.end());
}
