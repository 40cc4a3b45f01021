#pragma once

#include <string>

class ModuleSession;

// The demo's plots, measured through the module and drawn with cairo.
// Throw CommandError when the file cannot be written. Main thread.

// Small-signal magnitude of the eight decks, 20 Hz to 20 kHz.
void WriteFrequencyResponsePlot(const ModuleSession& session, const std::string& path);
// Output level and harmonic distortion of a 1 kHz sine against its input level, for three settings.
void WriteSaturationPlot(const ModuleSession& session, const std::string& path);
// The strongest alias of a driven sine against its frequency, for the three qualities.
void WriteAliasingPlot(const ModuleSession& session, const std::string& path);
// Small-signal magnitude of the eight decks at 44.1 and 96 kHz, one over the other.
void WriteDeckRatesPlot(const ModuleSession& session, const std::string& path);
