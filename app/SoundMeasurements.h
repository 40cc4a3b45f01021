#pragma once

#include <string>
#include <vector>

#include "app/InstanceSetup.h"

class ModuleSession;

// The measurements of docs/sound.md, made through the module: what each quality does against
// aliasing, and the decks' responses at different rates. Shared by `spoolex demo` (plots) and the
// program that writes docs/sound.md (tables). Main thread.

// The aliasing test: a sine at -6 dBFS with "Input level" +12 dB (output compensated, hiss off),
// at input frequencies from low to high.
inline constexpr double kAliasTestRate = 44100.0;
inline constexpr double kAliasTestInputDb = 12.0;
inline constexpr double kAliasTestToneDbfs = -6.0;

struct AliasPoint {
  double toneHz = 0.0;        // the tone as measured (the nearest analysis bin)
  double worstAliasDb = 0.0;  // the strongest component that is neither the tone nor a harmonic, dB below the tone (negative)
  double worstAliasHz = 0.0;  // where it lies
};

// The aliasing of quality (an index into kQualityNames) at each frequency.
std::vector<AliasPoint> MeasureAliasing(const ModuleSession& session, int quality, const std::vector<double>& frequencies);

// The frequencies the aliasing is measured at: 1 to 20 kHz in steps of 1 kHz.
std::vector<double> AliasTestFrequencies();

// Small-signal response of every deck (Standard) at rate, at each frequency (dB), deck by deck.
std::vector<std::vector<double>> MeasureDeckResponses(const ModuleSession& session, const std::vector<double>& frequencies,
                                                      double sampleRate, int quality = 0);

// The decks' names, as the module gives them.
std::vector<std::string> DeckNames(const ModuleSession& session);
