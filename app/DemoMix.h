#pragma once

#include <vector>

// A short demo mix made in code: four bars at 120 beats per minute of kick,
// snare and hi-hat, a bass line and sustained chords (A minor, F, C, G), in
// stereo. The same every time: its noise comes from a generator of its own.
struct DemoMix {
  int sampleRate = 48000;
  std::vector<float> interleaved;  // stereo
};

DemoMix SynthesizeDemoMix(int sampleRate);
