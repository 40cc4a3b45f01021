#pragma once

// How the tape model runs its two curves (the erf saturation and the tanh soft clip). "Standard"
// runs everything at the host's rate, as the model always has. "High" and "Best" run the curves
// oversampled, so the harmonics they make above the host's Nyquist frequency are filtered away
// instead of folding back into the band: the saturation at 4 or 8 times the rate, the filters
// between the curves (de-emphasis and deck voicing) and the soft clip at 2 or 4 times.
// Not a parameter: it is not automated, not in the state, not linked in groups.
enum class TapeQuality { kStandard, kHigh, kBest };

inline constexpr int kTapeQualityCount = 3;
inline constexpr const char* kTapeQualityNames[kTapeQualityCount] = {"Standard", "High", "Best"};

// Samples of the saturation, and of the voicing and soft clip, per sample at the host's rate.
constexpr int SaturationFactor(TapeQuality quality) {
  return quality == TapeQuality::kBest ? 8 : quality == TapeQuality::kHigh ? 4 : 1;
}
constexpr int VoicingFactor(TapeQuality quality) {
  return quality == TapeQuality::kBest ? 4 : quality == TapeQuality::kHigh ? 2 : 1;
}

constexpr int QualityIndex(TapeQuality quality) { return static_cast<int>(quality); }
