/*
 * Builds the mix additively. Each instrument function adds its samples into one shared stereo
 * track at a frame offset. SynthesizeDemoMix schedules the instruments bar by bar from the chord
 * and bass tables, then scales the whole track so its loudest sample reaches kPeak and interleaves
 * it as float. One Noise object is shared, so the snare and hat noise depends on the order of the
 * calls.
 */
#include "app/DemoMix.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

constexpr double kTempoBpm = 120.0;
constexpr int kBars = 4;
constexpr double kPeak = 0.5;  // -6 dBFS: room for the tape's input stage to work

// MIDI note numbers: chord tones and the bass root of each bar.
constexpr int kChords[kBars][3] = {{57, 60, 64}, {53, 57, 60}, {48, 55, 64}, {55, 59, 62}};
// For example, root 33 gives 440 * 2^((33 - 69) / 12) = 55 Hz.
constexpr int kBassRoots[kBars] = {33, 29, 36, 31};

double NoteHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// A small generator of its own keeps the mix the same on every machine.
class Noise {
 public:
  double Next() {
    // Each call advances the state. The same starting state gives the same sequence, which keeps
    // the mix identical from run to run.
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(state >> 11) / 9007199254740992.0 * 2.0 - 1.0;
  }

 private:
  std::uint64_t state = 0x5EED;
};

struct StereoTrack {
  std::vector<double> left;
  std::vector<double> right;
  explicit StereoTrack(std::size_t frames) : left(frames, 0.0), right(frames, 0.0) {}
  // Frames past the end are dropped, so a hit near the end is cut off instead of growing the
  // track. A pan of 0 sends everything left, 1 everything right, and 0.5 about 0.707 to each side.
  void Add(std::size_t frame, double value, double pan) {
    if (frame >= left.size()) return;
    left[frame] += value * std::cos(pan * std::numbers::pi / 2.0);
    right[frame] += value * std::sin(pan * std::numbers::pi / 2.0);
  }
};

void AddKick(StereoTrack& track, std::size_t start, int sampleRate) {
  double phase = 0.0;
  for (int i = 0; i < sampleRate / 2; ++i) {
    const double t = static_cast<double>(i) / sampleRate;
    // The pitch falls from 135 Hz at t = 0 toward 45 Hz. The phase is accumulated rather than
    // computed from t because the frequency changes every sample.
    const double hz = 45.0 + 90.0 * std::exp(-t * 30.0);
    phase += 2.0 * std::numbers::pi * hz / sampleRate;
    track.Add(start + static_cast<std::size_t>(i), 0.9 * std::sin(phase) * std::exp(-t * 9.0), 0.5);
  }
}

void AddSnare(StereoTrack& track, std::size_t start, int sampleRate, Noise& noise) {
  for (int i = 0; i < sampleRate / 4; ++i) {
    const double t = static_cast<double>(i) / sampleRate;
    const double body = 0.3 * std::sin(2.0 * std::numbers::pi * 185.0 * t) * std::exp(-t * 25.0);
    const double rattle = 0.35 * noise.Next() * std::exp(-t * 18.0);
    track.Add(start + static_cast<std::size_t>(i), body + rattle, 0.45);
  }
}

void AddHat(StereoTrack& track, std::size_t start, int sampleRate, Noise& noise, double level) {
  double previous = 0.0;
  for (int i = 0; i < sampleRate / 16; ++i) {
    const double t = static_cast<double>(i) / sampleRate;
    const double white = noise.Next();
    // A first difference leaves mostly the highs.
    track.Add(start + static_cast<std::size_t>(i), level * (white - previous) * std::exp(-t * 60.0), 0.7);
    previous = white;
  }
}

// A band-limited sawtooth from its first harmonics.
double Saw(double phase, int harmonics) {
  double sum = 0.0;
  // Harmonic k has amplitude 1/k. The bass uses 12 harmonics, so at 55 Hz its highest partial is
  // 660 Hz.
  for (int k = 1; k <= harmonics; ++k) sum += std::sin(phase * k) / k;
  return sum * 2.0 / std::numbers::pi;
}

void AddBassNote(StereoTrack& track, std::size_t start, std::size_t frames, double hz, int sampleRate) {
  double smoothed = 0.0;
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / sampleRate;
    const double raw = Saw(2.0 * std::numbers::pi * hz * t, 12);
    smoothed += 0.12 * (raw - smoothed);  // a gentle low-pass
    // The envelope rises linearly over the first 5 ms (t * 200 reaches 1 at t = 0.005), then
    // decays.
    const double envelope = std::min(1.0, t * 200.0) * std::exp(-t * 3.0);
    track.Add(start + i, 0.45 * smoothed * envelope, 0.5);
  }
}

void AddChord(StereoTrack& track, std::size_t start, std::size_t frames, const int (&notes)[3], int sampleRate) {
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / sampleRate;
    // The envelope is the product of a 125 ms attack, a decay toward a 0.6 floor, and a fade over
    // the last 50 ms of the bar (2400 frames at 48 kHz).
    const double envelope = std::min(1.0, t * 8.0) * (0.6 + 0.4 * std::exp(-t * 1.5)) *
                            std::min(1.0, static_cast<double>(frames - i) / (0.05 * sampleRate));
    for (int n = 0; n < 3; ++n) {
      const double hz = NoteHz(notes[n]);
      // Two slightly detuned voices, one to each side.
      track.Add(start + i, 0.06 * envelope * Saw(2.0 * std::numbers::pi * hz * 1.003 * t, 6), 0.2);
      track.Add(start + i, 0.06 * envelope * Saw(2.0 * std::numbers::pi * hz * 0.997 * t, 6), 0.8);
    }
  }
}

}  // namespace

DemoMix SynthesizeDemoMix(int sampleRate) {
  // At 48 kHz a beat is 24000 frames, a bar 96000, and the whole track 4 * 96000 + 24000 = 408000
  // frames.
  const std::size_t beat = static_cast<std::size_t>(sampleRate * 60.0 / kTempoBpm);
  const std::size_t bar = beat * 4;
  const std::size_t frames = bar * kBars + static_cast<std::size_t>(sampleRate / 2);  // room for the last decay
  StereoTrack track(frames);
  Noise noise;
  for (int b = 0; b < kBars; ++b) {
    const std::size_t barStart = bar * static_cast<std::size_t>(b);
    AddChord(track, barStart, bar, kChords[b], sampleRate);
    for (int eighth = 0; eighth < 8; ++eighth) {
      // Eighth e starts at beat * e / 2; at 48 kHz, e = 3 starts 36000 frames into the bar.
      const std::size_t at = barStart + beat * static_cast<std::size_t>(eighth) / 2;
      AddHat(track, at, sampleRate, noise, eighth % 2 ? 0.12 : 0.2);
      // The last two eighths of each bar move to the fifth (+7) and then the octave (+12).
      const int note = kBassRoots[b] + (eighth == 6 ? 7 : eighth == 7 ? 12 : 0);
      AddBassNote(track, at, beat / 2, NoteHz(note), sampleRate);
    }
    for (int q = 0; q < 4; ++q) {
      const std::size_t at = barStart + beat * static_cast<std::size_t>(q);
      if (q % 2 == 0) AddKick(track, at, sampleRate);
      if (q % 2 == 1) AddSnare(track, at, sampleRate, noise);
    }
  }
  double peak = 0.0;
  for (std::size_t i = 0; i < frames; ++i) peak = std::max({peak, std::fabs(track.left[i]), std::fabs(track.right[i])});
  // A silent track keeps a gain of 1 instead of dividing by zero.
  const double gain = peak > 0.0 ? kPeak / peak : 1.0;
  DemoMix mix;
  mix.sampleRate = sampleRate;
  mix.interleaved.reserve(frames * 2);
  for (std::size_t i = 0; i < frames; ++i) {
    mix.interleaved.push_back(static_cast<float>(track.left[i] * gain));
    mix.interleaved.push_back(static_cast<float>(track.right[i] * gain));
  }
  return mix;
}
