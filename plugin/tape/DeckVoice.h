#pragma once

#include <array>

// One machine voicing: five biquads' settings and the output trim. Shelves with 0 dB are not run.
struct DeckVoice {
  double highPassHz;
  double highPassQ;
  double lowShelfHz;
  double lowShelfSlope;
  double lowShelfDb;
  double bandShelfHz;
  double bandShelfOctaves;
  double bandShelfDb;
  double highShelfHz;
  double highShelfSlope;
  double highShelfDb;
  double lowPassHz;
  double lowPassQ;
  double trimDb;
};

inline constexpr int kDeckCount = 8;

// Indexed by the "Deck type" value. Frequency 1.0 with 0 dB marks a shelf the deck does not use.
inline constexpr std::array<DeckVoice, kDeckCount> kDeckVoices = {{
    // HP Hz, Q   LS Hz, slope, dB     BS Hz, oct, dB        HS Hz, slope, dB     LP Hz, Q      trim dB
    {20, 0.6, 95, 5.66, 1.5, 500, 2.0, 0.4, 1.0, 1.0, 0.0, 20000, 1.18, -2.0},    // "Japan 15 IPS"
    {40, 0.6, 190, 5.66, 1.3, 1000, 2.0, 0.4, 1.0, 1.0, 0.0, 20000, 1.18, -1.5},  // "Japan 30 IPS"
    {30, 0.7, 50, 4.0, 4.5, 100, 1.18, 0.62, 5000, 0.7, 2.5, 20000, 0.7, -2.5},   // "American 15 IPS"
    {60, 0.7, 100, 2.68, 3.8, 150, 0.9, -2.0, 10000, 0.7, 2.0, 20000, 0.7, -2.0}, // "American 30 IPS"
    {20, 0.7, 60, 0.9, 2.7, 100, 0.9, -0.3, 3000, 0.7, -0.2, 20000, 0.7, -1.0},   // "Swiss 15 IPS"
    {40, 0.7, 200, 0.9, 1.9, 5000, 1.2, -0.5, 1.0, 0.0, 0.0, 20000, 0.7, -1.0},   // "Swiss 30 IPS"
    {20, 0.78, 60, 0.5, 2.8, 1.0, 1.0, 0.0, 3500, 0.7, -0.2, 20000, 0.7, -1.0},   // "American 2 15 IPS"
    {40, 0.78, 120, 0.5, 2.4, 15000, 1.0, 0.5, 1.0, 1.0, 0.0, 20000, 0.7, -1.5},  // "American 2 30 IPS"
}};
