#include "plugin/tape/TapeModel.h"

#include <algorithm>
#include <cmath>

#include "dsp/StereoCascade.h"
#include "plugin/tape/HissGenerator.h"
#include "plugin/tape/StereoMeters.h"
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
  // Usable at once; the plug-in's reset sets the same things for the host's rate.
  SetSampleRate(sampleRate);
  SetMathPath(Dsp::SaturationMath::Default());
}

void TapeModel::UpdateShelves() {
  // A rate below 1 Hz would give NaN coefficients and poison every history for good; the shelves
  // keep their last design instead.
  if (sampleRate < 1) return;
  const double rate = static_cast<double>(sampleRate);
  preEmphasis->AssignParams({rate, 2500, 9, 0.3, 0, 0, 0, 0});
  deEmphasis->AssignParams({rate, 2500, -9, 0.3, 0, 0, 0, 0});
  biasShelf->AssignParams({rate, 10000, biasDb, 0.7, 0, 0, 0, 0});
  hissShelf->AssignParams({rate, 300, 15, 0.3, 0, 0, 0, 0});
}

void TapeModel::SetSampleRate(int sr) {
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
  UpdateShelves();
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
}

void TapeModel::Process(double* const* channels, int frames) {
  // The wavefronts' filling and draining does not pay for itself on short blocks; both sets of loops
  // give the same bits.
  const PieceTable& table = frames < kWideMinFrames ? kTwoLanePieces : *pieces;
  const PieceFn piece = table[static_cast<std::size_t>(voicing.ShelfMask() | (hissOn ? 8 : 0))];
  int done = 0;
  do {
    const int count = std::min(std::max(frames - done, 0), kMaxFrames);
    (this->*piece)(channels[0] + done, channels[1] + done, count);
    done += count;
  } while (done < frames);
}

// What one piece works with: the gains, the filters and meters taken into registers and the hiss
// generator's state, with the per-frame work both sets of loops share; HandBack returns everything
// to the model.
template <bool kHiss>
struct TapeModel::Piece {
  TapeModel& model;
  double* const left;
  double* const right;
  const Double2 inGain;
  const Double2 outGain;
  const double noiseLevel;
  StereoMeters meters;
  Dsp::StereoBiquadRun pre;
  Dsp::StereoBiquadRun bias;
  Dsp::StereoBiquadRun de;
  DeckVoicing::Run deck;
  Dsp::StereoBiquadRun hiss;
  std::uint32_t random;
  double* const noiseL;
  double* const noiseR;

  Piece(TapeModel& m, double* l, double* r)
      : model(m),
        left(l),
        right(r),
        inGain{m.inputGain, m.inputGain},
        outGain{m.outputGain, m.outputGain},
        noiseLevel(m.hissLevel),
        meters{{m.vuStage1[0], m.vuStage1[1]}, {m.vuStage2[0], m.vuStage2[1]}, {m.clipFollower[0], m.clipFollower[1]}},
        pre(m.preEmphasis->StartRun()),
        bias(m.biasShelf->StartRun()),
        de(m.deEmphasis->StartRun()),
        deck(m.voicing.StartRun()),
        hiss(m.hissShelf->StartRun()),
        random(kHiss ? HissGenerator::ThreadState() : 0u),
        noiseL(m.noiseLeft.get()),
        noiseR(m.noiseRight.get()) {}

  // Input gain and meters of frame i (the result is also left in place), and the frame's hiss.
  [[gnu::always_inline]] Double2 GainMetersHiss(int i) {
    const Double2 x = Double2{left[i], right[i]} * inGain;
    meters.Step(x);
    left[i] = x[0];
    right[i] = x[1];
    if constexpr (kHiss) {
      // Left and right take alternate draws, frame by frame.
      const double drawnLeft = HissGenerator::Noise(HissGenerator::Draw(random));
      const double drawnRight = HissGenerator::Noise(HissGenerator::Draw(random));
      const Double2 noise = hiss.Step(Double2{noiseLevel * drawnLeft, noiseLevel * drawnRight});
      noiseL[i] = noise[0];
      noiseR[i] = noise[1];
    }
    return x;
  }

  [[gnu::always_inline]] void Saturate(const Dsp::SaturationMath& math, int start, int count) {
    math.erf(left + start, count);
    math.erf(right + start, count);
  }

  // The soft clip, trim, hiss and output gain of count frames from start.
  [[gnu::always_inline]] void Finish(const Dsp::SaturationMath& math, int start, int count) {
    math.tanh(left + start, count);
    math.tanh(right + start, count);
    for (int i = start; i < start + count; ++i) {
      Double2 x = Double2{left[i], right[i]} * deck.trim;
      if constexpr (kHiss) x = x + Double2{noiseL[i], noiseR[i]};
      x = x * outGain;
      left[i] = x[0];
      right[i] = x[1];
    }
  }

  void HandBack() {
    meters.vu1.StoreInto(model.vuStage1[0], model.vuStage1[1]);
    meters.vu2.StoreInto(model.vuStage2[0], model.vuStage2[1]);
    meters.clip.StoreInto(model.clipFollower[0], model.clipFollower[1]);
    model.vuLeft = VuScale::Position(meters.blockMax[0]);
    model.vuRight = VuScale::Position(meters.blockMax[1]);
    model.clipLeft = model.clipFollower[0].value;
    model.clipRight = model.clipFollower[1].value;
    model.preEmphasis->FinishRun(pre);
    model.biasShelf->FinishRun(bias);
    model.deEmphasis->FinishRun(de);
    model.voicing.FinishRun(deck);
    if constexpr (kHiss) {
      model.hissShelf->FinishRun(hiss);
      HissGenerator::SetThreadState(random);
    }
  }
};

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
  constexpr int kBackStages = 3 + ((kShelves & DeckVoicing::kRunLowShelf) != 0) +
                              ((kShelves & DeckVoicing::kRunBandShelf) != 0) +
                              ((kShelves & DeckVoicing::kRunHighShelf) != 0);
  DeckVoicing::Run deck = p.deck;
  Dsp::StereoBiquadRun de = p.de;
  Dsp::StereoBiquadRun* backStages[kBackStages];
  {
    int s = 0;
    backStages[s++] = &de;
    backStages[s++] = &deck.highPass;
    if constexpr ((kShelves & DeckVoicing::kRunLowShelf) != 0) backStages[s++] = &deck.lowShelf;
    if constexpr ((kShelves & DeckVoicing::kRunBandShelf) != 0) backStages[s++] = &deck.bandShelf;
    if constexpr ((kShelves & DeckVoicing::kRunHighShelf) != 0) backStages[s++] = &deck.highShelf;
    backStages[s] = &deck.lowPass;
  }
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
