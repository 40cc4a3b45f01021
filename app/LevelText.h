#pragma once

#include <string>
#include <vector>

// A linear peak as "-6.02 dBFS" ("-inf dBFS" for silence).
std::string DecibelsText(double peak);

// The largest of per-channel peaks.
double LoudestOf(const std::vector<double>& peaks);
