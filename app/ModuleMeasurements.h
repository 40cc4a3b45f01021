#pragma once

#include <vector>

#include "app/InstanceSetup.h"

class ModuleSession;

// Measurements of the plug-in made through the module, for the demo's plots.
// Each uses a mono instance of its own with hiss off. Main thread.

// count frequencies from low to high, evenly spaced on a log scale.
std::vector<double> LogFrequencies(double low, double high, int count);

// Small-signal magnitude in dB at each frequency: the response to a small
// impulse (-60 dBFS, far below saturation), evaluated at each frequency.
std::vector<double> MeasureMagnitudeDb(const ModuleSession& session, const InstanceSettings& settings,
                                       const std::vector<double>& frequencies, double sampleRate);

struct SaturationPoint {
  double inputDb = 0.0;      // sine peak, dBFS
  double outputDb = 0.0;     // the fundamental's peak at the output, dBFS
  double distortion = 0.0;   // total harmonic distortion (harmonics 2 to 10), percent
};

// A sine at frequency, stepped through the input levels; each level settles
// before it is measured over a whole number of periods.
std::vector<SaturationPoint> MeasureSaturation(const ModuleSession& session, const InstanceSettings& settings,
                                               const std::vector<double>& inputDbs, double frequency,
                                               double sampleRate);
