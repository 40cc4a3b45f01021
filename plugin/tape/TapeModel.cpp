#include "plugin/tape/TapeModel.h"

#include <algorithm>
#include <cmath>

#include "dsp/RateMatchedDesign.h"
#include "dsp/StereoCascade.h"
#include "plugin/tape/HissGenerator.h"
#include "plugin/tape/TapeModelPiece.h"
#include "plugin/tape/VoicingDesignCache.h"
#include "plugin/tape/VuScale.h"

namespace {

using Dsp::Double2;

// Both meters read the signal after the input gain. The VU meter rectifies the clamped signal and
// smooths it twice; its block reading is the largest second-stage value.
struct VuChannel {
  EnvelopeFollower& stage1;
  EnvelopeFollower& stage2;
  double blockMax = 0.0;

  void Step(double x) {
    const double clamped = x < -1.0 ? -1.0 : (x > 1.0 ? 1.0 : x);
    stage1.Step(std::fabs(clamped));
    stage2.Step(std::fabs(stage1.value));
    const double magnitude = std::fabs(stage2.value);
    if (magnitude > blockMax) blockMax = magnitude;
  }
};

// The clip light only sees samples at or beyond full scale.
void StepClip(EnvelopeFollower& follower, double x) {
  const double magnitude = std::fabs(x);
  follower.Step(magnitude >= 1.0 ? magnitude : 0.0);
}

}  // namespace

TapeModel::TapeModel() {
  for (EnvelopeFollower* f :
       {&vuStage1[0], &vuStage1[1], &vuStage2[0], &vuStage2[1], &clipFollower[0], &clipFollower[1]}) {
    f->value = 0.0;
    f->sampleRate = 44100;
  }
  preEmphasis = std::make_unique<HighShelfFilter>();
  deEmphasis = std::make_unique<HighShelfFilter>();
  biasShelf = std::make_unique<HighShelfFilter>();
  hissShelf = std::make_unique<LowShelfFilter>();
  hissLevel = std::exp(-8.7498233533772);
  noiseLeft = std::make_unique<double[]>(kMaxFrames);
  noiseRight = std::make_unique<double[]>(kMaxFrames);
  // Its run buffers stay untouched, and cost no memory, until a quality oversamples.
  oversampler = std::make_unique_for_overwrite<TapeOversampler>();
  oversampler->Reset();
  // Usable at once; the plug-in's reset sets the same things for the host's rate (and prepares the
  // other qualities' designs for it; 44100 Hz here is no host's choice yet).
  ApplySampleRate(sampleRate);
  SetMathPath(Dsp::SaturationMath::Default());
}

void TapeModel::UpdateShelves() {
  // A rate below 1 Hz would give NaN coefficients and poison every history for good; the shelves
  // keep their last design instead.
  if (sampleRate < 1) return;
  const double rate = static_cast<double>(sampleRate);
  preEmphasis->AssignParams({rate, 2500, 9, 0.3, 0, 0, 0, 0});
  UpdateDeEmphasis();
  biasShelf->AssignParams({rate, 10000, biasDb, 0.7, 0, 0, 0, 0});
  hissShelf->AssignParams({rate, 300, 15, 0.3, 0, 0, 0, 0});
}

// The de-emphasis undoes the pre-emphasis for small signals. Oversampled, it runs at a multiple of
// the pre-emphasis's rate, so it is fitted to the mirror image of the host-rate design (up to 0.45
// of the host's rate) rather than designed afresh: once per rate and quality, when first needed (a
// single fit, some tens of microseconds).
void TapeModel::UpdateDeEmphasis() {
  const Dsp::FilterParams hostRate = {static_cast<double>(sampleRate), 2500, -9, 0.3, 0, 0, 0, 0};
  if (quality == TapeQuality::kStandard) {
    deEmphasis->AssignParams(hostRate);
    return;
  }
  MatchedDesign& matched = matchedDeEmphasis[static_cast<std::size_t>(QualityIndex(quality))];
  if (matched.hostRate != sampleRate) {
    matched.hostRate = sampleRate;
    matched.params = Dsp::MatchRate<Dsp::RBJ::Design::HighShelf>(hostRate, VoicingRate(quality), 0.45 * sampleRate);
  }
  deEmphasis->AssignParams(matched.params);
}

void TapeModel::ApplySampleRate(int sr) {
  // Below 1 Hz the coefficients would be NaN or above 1 (meters growing without bound).
  if (sr < 1) return;
  sampleRate = sr;
  // In double: sr * 300 overflows an int above 7.1 MHz. Exact either way below that.
  const double vuCoeff = EnvelopeFollower::NinetyNinePercentCoeff(static_cast<double>(sr) * 300 * 0.001);
  for (EnvelopeFollower* f : {&vuStage1[0], &vuStage1[1], &vuStage2[0], &vuStage2[1]}) {
    f->sampleRate = sr;
    f->riseCoeff = vuCoeff;
    f->fallCoeff = vuCoeff;
  }
  for (EnvelopeFollower& f : clipFollower) {
    f.sampleRate = sr;
    f.riseCoeff = 0.0;
    f.fallCoeff = EnvelopeFollower::TimeConstantCoeff(sr * 0.6);
  }
  voicing.SetDesignRate(VoicingRate(quality));
  UpdateShelves();
}

void TapeModel::SetSampleRate(int sr) {
  if (sr < 1) return;
  ApplySampleRate(sr);
  if (sr != qualitiesPreparedRate) {
    qualitiesPreparedRate = sr;
    // Every quality's voicing designs now, so a later change of quality is plain designs too.
    for (int q = 0; q < kTapeQualityCount; ++q) VoicingDesignCache::Prefetch(VoicingRate(static_cast<TapeQuality>(q)));
  }
}

int TapeModel::VoicingRate(TapeQuality q) const {
  // Hosts run at most 768 kHz; anything beyond keeps clear of the int's range.
  return std::min(sampleRate, kHighestRate) * VoicingFactor(q);
}

void TapeModel::SetQuality(TapeQuality newQuality) {
  if (newQuality == quality) return;
  quality = newQuality;
  voicing.SetDesignRate(VoicingRate(quality));
  voicing.ClearHistories();
  deEmphasis->ClearState();
  UpdateDeEmphasis();
  oversampler->Reset();
}

void TapeModel::MeasureVu(double* const* channels, int frames) {
  for (int c = 0; c < 2; ++c) {
    VuChannel vu{vuStage1[c], vuStage2[c]};
    for (int i = 0; i < frames; ++i) vu.Step(channels[c][i]);
    (c == 0 ? vuLeft : vuRight) = VuScale::Position(vu.blockMax);
  }
}

void TapeModel::MeasureClip(double* const* channels, int frames) {
  for (int c = 0; c < 2; ++c) {
    for (int i = 0; i < frames; ++i) StepClip(clipFollower[c], channels[c][i]);
    (c == 0 ? clipLeft : clipRight) = clipFollower[c].value;
  }
}

void TapeModel::AddHiss(double* const* channels, int frames) {
  // The noise buffers hold kMaxFrames samples, so a longer block is served in pieces.
  for (int done = 0; done < frames; done += kMaxFrames) {
    const int piece = std::min(frames - done, kMaxFrames);
    std::uint32_t random = HissGenerator::ThreadState();
    for (int i = 0; i < piece; ++i) {
      noiseLeft[i] = hissLevel * HissGenerator::Noise(HissGenerator::Draw(random));
      noiseRight[i] = hissLevel * HissGenerator::Noise(HissGenerator::Draw(random));
    }
    HissGenerator::SetThreadState(random);
    double* const noise[2] = {noiseLeft.get(), noiseRight.get()};
    hissShelf->ProcessDouble(piece, noise);
    for (int i = 0; i < piece; ++i) channels[0][done + i] += noiseLeft[i];
    for (int i = 0; i < piece; ++i) channels[1][done + i] += noiseRight[i];
  }
}

namespace {
constexpr auto kCases = std::make_index_sequence<16>();
}  // namespace

const TapeModel::PieceTable TapeModel::kTwoLanePieces = PiecesFor(Dsp::MathPath::kBaseline, kCases);

void TapeModel::SetMathPath(Dsp::MathPath path) {
  static constexpr PieceTable kAvx2Pieces = PiecesFor(Dsp::MathPath::kAvx2, kCases);
  static constexpr PieceTable kAvx512Pieces = PiecesFor(Dsp::MathPath::kAvx512, kCases);
  mathPath = path;
  math = &Dsp::SaturationMath::For(path);
  Dsp::MathPath family = path == Dsp::MathPath::kExact ? Dsp::SaturationMath::Fastest() : path;
  if (!Dsp::SaturationMath::Supported(family)) family = Dsp::MathPath::kBaseline;
  pieces = family == Dsp::MathPath::kAvx512 ? &kAvx512Pieces
           : family == Dsp::MathPath::kAvx2 ? &kAvx2Pieces
                                             : &kTwoLanePieces;
  oversampledPieces[0] = &OversampledPieces(family, TapeQuality::kHigh);
  oversampledPieces[1] = &OversampledPieces(family, TapeQuality::kBest);
}

void TapeModel::Process(double* const* channels, int frames) {
  // The wavefronts' filling and draining does not pay for itself on short blocks; both sets of loops
  // give the same bits, at every quality.
  const bool wide = frames >= kWideMinFrames;
  const PieceTable& table = quality == TapeQuality::kStandard ? (wide ? *pieces : kTwoLanePieces)
                            : wide ? *oversampledPieces[QualityIndex(quality) - 1]
                                   : OversampledPieces(Dsp::MathPath::kBaseline, quality);
  const PieceFn piece = table[static_cast<std::size_t>(voicing.ShelfMask() | (hissOn ? 8 : 0))];
  int done = 0;
  do {
    const int count = std::min(std::max(frames - done, 0), kMaxFrames);
    (this->*piece)(channels[0] + done, channels[1] + done, count);
    done += count;
  } while (done < frames);
}

// Every stage maps a sample (and its own history) to a sample, so the stages can be regrouped
// without changing a bit, as long as each stage sees its samples in order and the hiss draws keep
// theirs. A piece goes in runs of kRunFrames: the filters before the saturation run over the run in
// one loop (both channels in one Double2, so the recursions of different filters overlap), then one
// erf call per channel saturates it; then the filters up to the soft clip, one tanh call per
// channel, and the trim, hiss and output gain. The hiss does not depend on the signal, so it is
// drawn and shaped in the first loop, whose recursions leave room for it.
template <bool kHiss, int kShelves>
void TapeModel::ProcessPiece(double* left, double* right, int frames) {
  Piece<kHiss> p(*this, left, right);
  for (int start = 0; start < frames; start += kRunFrames) {
    const int count = std::min(kRunFrames, frames - start);
    for (int i = start; i < start + count; ++i) {
      const Double2 x = p.bias.Step(p.pre.Step(p.GainMetersHiss(i)));
      left[i] = x[0];
      right[i] = x[1];
    }
    p.Saturate(*math, start, count);
    for (int i = start; i < start + count; ++i) {
      const Double2 x = p.deck.template Filter<kShelves>(p.de.Step(Double2{left[i], right[i]}));
      left[i] = x[0];
      right[i] = x[1];
    }
    p.Finish(*math, start, count);
  }
  p.HandBack();
}

// The same stages as ProcessPiece, with the filters of each side of the saturation run as one
// wavefront (Dsp::StereoCascade): the input gain, the meters and the hiss go in the loop of the
// pre-emphasis and bias shelf, frame by frame just before the cascade reads the frame.
template <bool kHiss, int kShelves>
[[gnu::always_inline]] inline void TapeModel::ProcessPieceWide(double* left, double* right, int frames) {
  Piece<kHiss> p(*this, left, right);
  // The cascades take copies: the piece's own address must not escape, or its meters and hiss
  // would no longer live in registers.
  Dsp::StereoBiquadRun frontRuns[2] = {p.pre, p.bias};
  Dsp::StereoBiquadRun* const frontStages[2] = {&frontRuns[0], &frontRuns[1]};
  constexpr int kBackStages = kBackStageCount<kShelves>;
  DeckVoicing::Run deck = p.deck;
  Dsp::StereoBiquadRun de = p.de;
  Dsp::StereoBiquadRun* backStages[kBackStages];
  ListBackStages<kShelves>(backStages, de, deck);
  Dsp::StereoCascade<2> front(frontStages);
  Dsp::StereoCascade<kBackStages> back(backStages);
  for (int start = 0; start < frames; start += kRunFrames) {
    const int count = std::min(kRunFrames, frames - start);
    double* const l = left + start;
    double* const r = right + start;
    front.Run(count, l, r, l, r, [&](int i) __attribute__((always_inline)) { p.GainMetersHiss(start + i); });
    p.Saturate(*math, start, count);
    back.Run(count, l, r, l, r, [](int) __attribute__((always_inline)) {});
    p.Finish(*math, start, count);
  }
  front.Store(frontStages);
  back.Store(backStages);
  p.pre = frontRuns[0];
  p.bias = frontRuns[1];
  p.de = de;
  p.deck = deck;
  p.HandBack();
}

#if defined(__x86_64__)
template <bool kHiss, int kShelves>
void TapeModel::ProcessPieceAvx2(double* left, double* right, int frames) {
  ProcessPieceWide<kHiss, kShelves>(left, right, frames);
}

template <bool kHiss, int kShelves>
void TapeModel::ProcessPieceAvx512(double* left, double* right, int frames) {
  ProcessPieceWide<kHiss, kShelves>(left, right, frames);
}
#endif
