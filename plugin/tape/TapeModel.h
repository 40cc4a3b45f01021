#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <utility>

#include "dsp/SaturationMath.h"
#include "plugin/tape/DeckVoicing.h"
#include "plugin/tape/EnvelopeFollower.h"
#include "plugin/tape/TapeFilters.h"
#include "plugin/tape/TapeOversampler.h"
#include "plugin/tape/TapeQuality.h"

// The sound engine: input gain, metering, pre-emphasis, bias shelf, erf saturation, de-emphasis,
// deck voicing, hiss and output gain, applied in place to two channels of double samples.
// Used only under the plug-in lock; it has no lock of its own. The fields are written directly by
// the parameter handler and the reset, and the four meter values are read by block processing.
class TapeModel {
 public:
  // Size of the hiss buffers; longer blocks are processed in pieces of this many frames.
  static constexpr int kMaxFrames = 8192;

  TapeModel();

  // Audio thread, under the plug-in lock. channels is an array of two pointers (left, right) to
  // double buffers of at least frames samples, both transformed in place; a double** converts to it.
  // Allocates nothing. The audio does not depend on how a signal is cut into blocks; the meter
  // values (the largest reading within a block) do. Blocks longer than kMaxFrames run in pieces.
  void Process(double* const* channels, int frames);

  // Redesigns the four shelves at sampleRate and biasDb, keeping their histories. Called under the
  // plug-in lock from the reset and from a change of the bias level. A sampleRate below 1 leaves
  // the shelves as they are.
  void UpdateShelves();

  // The reset's part in the model, under the plug-in lock: sampleRate = sr, the six meter
  // followers' rates and coefficients for sr, the voicing's rate, then UpdateShelves. Follower
  // values and filter histories are kept. The first time the process meets a rate this costs the
  // voicing's fits for every quality at it (a few milliseconds at most; see VoicingDesignCache), so
  // a later change of deck or quality costs plain designs; the same rate again costs nothing.
  // Construction already set things up for 44100, without the other qualities' fits. A rate below
  // 1 is ignored. Allocates nothing.
  void SetSampleRate(int sr);

  // How the curves run (see TapeQuality); under the plug-in lock, allocates nothing. A new quality
  // redesigns the de-emphasis and the voicing for the rate they then run at and clears their
  // histories and the resampling's, as a change of deck clears the voicing. The first time a
  // quality runs at a rate its de-emphasis is fitted (tens of microseconds), and its voicing too
  // unless SetSampleRate prepared it. "Standard", the construction's, is the model's output bit for
  // bit as it always was.
  void SetQuality(TapeQuality newQuality);
  TapeQuality Quality() const { return quality; }

  // Stages of Process, each over a whole block, for callers that need one of them alone (audio
  // thread, under the plug-in lock). None allocates. MeasureVu and MeasureClip leave the samples as
  // they are; AddHiss draws from the calling thread's generator, left then right, frame by frame.
  void MeasureVu(double* const* channels, int frames);
  void MeasureClip(double* const* channels, int frames);
  void AddHiss(double* const* channels, int frames);

  // Chooses how erf and tanh are computed: the C library (the exact path, which the output is
  // defined by) or a vector kernel, whose output stays within 1e-11 of full scale of the exact one.
  // A vector path also chooses the filter loops built for its processor family; the exact path
  // takes the fastest loops this processor runs (every loop gives the same bits). New models take
  // SaturationMath::Default(). Under the plug-in lock; allocates nothing.
  void SetMathPath(Dsp::MathPath path);
  Dsp::MathPath MathPath() const { return mathPath; }

  int sampleRate = 44100;
  double inputGain = 1.0;
  double outputGain = 1.0;
  double biasDb = 0.0;
  bool hissOn = true;
  double hissLevel;  // linear; -76 dB at construction
  double vuLeft = 0.0;
  double vuRight = 0.0;
  double clipLeft = 0.0;
  double clipRight = 0.0;
  std::unique_ptr<double[]> noiseLeft;
  std::unique_ptr<double[]> noiseRight;
  std::unique_ptr<HighShelfFilter> preEmphasis;
  std::unique_ptr<HighShelfFilter> deEmphasis;
  std::unique_ptr<HighShelfFilter> biasShelf;
  std::unique_ptr<LowShelfFilter> hissShelf;
  DeckVoicing voicing;
  std::array<EnvelopeFollower, 2> vuStage1;  // left, right
  std::array<EnvelopeFollower, 2> vuStage2;
  std::array<EnvelopeFollower, 2> clipFollower;
  std::unique_ptr<TapeOversampler> oversampler;

 private:
  // Frames filtered before each saturation call: long enough for the vector kernels, short enough
  // for the run to stay in the first-level cache between the loops.
  static constexpr int kRunFrames = 512;
  // Blocks shorter than this take the two-lane loops whatever the processor.
  static constexpr int kWideMinFrames = 64;

  // One piece of a block (at most kMaxFrames frames): filters two channels in one Double2 (any
  // processor), or as wavefronts of four-lane vectors (ProcessPieceWide, built for AVX2 and for
  // AVX-512 processors).
  template <bool kHiss, int kShelves>
  void ProcessPiece(double* left, double* right, int frames);
  template <bool kHiss, int kShelves>
  void ProcessPieceWide(double* left, double* right, int frames);
#if defined(__x86_64__)
  template <bool kHiss, int kShelves>
  [[gnu::target("avx2")]] void ProcessPieceAvx2(double* left, double* right, int frames);
  template <bool kHiss, int kShelves>
  [[gnu::target("avx2,avx512f,avx512vl")]] void ProcessPieceAvx512(double* left, double* right, int frames);
#endif

  // The same stages with the curves oversampled (TapeModelOversampled.cpp): Quality is kHigh or kBest.
  template <bool kHiss, int kShelves, TapeQuality kQuality, bool kWide>
  void ProcessPieceOversampled(double* left, double* right, int frames);
  template <bool kHiss, int kShelves, TapeQuality kQuality>
  void ProcessPieceOversampledBaseline(double* left, double* right, int frames);
#if defined(__x86_64__)
  template <bool kHiss, int kShelves, TapeQuality kQuality>
  [[gnu::target("avx2")]] void ProcessPieceOversampledAvx2(double* left, double* right, int frames);
  template <bool kHiss, int kShelves, TapeQuality kQuality>
  [[gnu::target("avx2,avx512f,avx512vl")]] void ProcessPieceOversampledAvx512(double* left, double* right,
                                                                              int frames);
#endif

  template <bool kHiss>
  struct Piece;

  // A piece function for every combination of hiss (bit 3) and the voicing's shelf mask (bits 0..2).
  using PieceFn = void (TapeModel::*)(double*, double*, int);
  using PieceTable = std::array<PieceFn, 16>;
  template <std::size_t... kCases>
  static constexpr PieceTable PiecesFor(Dsp::MathPath family, std::index_sequence<kCases...>) {
#if defined(__x86_64__)
    if (family == Dsp::MathPath::kAvx512)
      return {&TapeModel::ProcessPieceAvx512<(kCases & 8) != 0, static_cast<int>(kCases & 7)>...};
    if (family == Dsp::MathPath::kAvx2)
      return {&TapeModel::ProcessPieceAvx2<(kCases & 8) != 0, static_cast<int>(kCases & 7)>...};
#endif
    (void)family;
    return {&TapeModel::ProcessPiece<(kCases & 8) != 0, static_cast<int>(kCases & 7)>...};
  }

  // The oversampled pieces of a processor family for High or Best.
  template <TapeQuality kQuality, std::size_t... kCases>
  static constexpr PieceTable OversampledPiecesFor(Dsp::MathPath family, std::index_sequence<kCases...>);
  static const PieceTable& OversampledPieces(Dsp::MathPath family, TapeQuality quality);
  void UpdateDeEmphasis();
  void ApplySampleRate(int sr);
  int VoicingRate(TapeQuality q) const;
  static constexpr int kHighestRate = 768000;

  TapeQuality quality = TapeQuality::kStandard;
  Dsp::MathPath mathPath = Dsp::MathPath::kExact;
  const Dsp::SaturationMath* math = nullptr;
  const PieceTable* pieces = nullptr;
  static const PieceTable kTwoLanePieces;
  const PieceTable* oversampledPieces[kTapeQualityCount - 1] = {nullptr, nullptr};
  // The de-emphasis of each quality at the rate it runs at, fitted to the host-rate design.
  struct MatchedDesign {
    int hostRate = 0;
    Dsp::FilterParams params{};
  };
  std::array<MatchedDesign, kTapeQualityCount> matchedDeEmphasis{};
  int qualitiesPreparedRate = 0;
};
