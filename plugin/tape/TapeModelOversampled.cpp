// The tape model's pieces for "High" and "Best": the stages of Standard, with the saturation run at 4
// or 8 times the host's rate and the de-emphasis, voicing filters and soft clip at 2 or 4 times.
#include <algorithm>
#include <utility>

#include "dsp/StereoCascade.h"
#include "plugin/tape/TapeModel.h"
#include "plugin/tape/TapeModelPiece.h"

namespace {

using Dsp::Double2;

[[gnu::always_inline]] inline Double2 Load(const double* left, const double* right, int i) {
  return Double2{left[i], right[i]};
}

[[gnu::always_inline]] inline void Store(double* left, double* right, int i, Double2 x) {
  left[i] = x[0];
  right[i] = x[1];
}

// The stages of one piece, taken out of the oversampler into locals so that their histories can live
// in registers (a store into the run buffers, doubles of the same object, might otherwise change
// them as far as the compiler knows), and the run buffers.
struct Stages {
  TapeOversampler::SteepStage steepUp;
  TapeOversampler::SteepStage steepDown;
  TapeOversampler::GentleStage gentleUp2;    // 2x to 4x
  TapeOversampler::GentleStage gentleUp4;    // 4x to 8x
  TapeOversampler::GentleStage gentleDown4;  // 4x to 2x
  TapeOversampler::GentleStage gentleDown8;  // 8x to 4x
  double* const left;
  double* const right;

  explicit Stages(TapeOversampler& o)
      : steepUp(o.steepUp),
        steepDown(o.steepDown),
        gentleUp2(o.gentleUp[0]),
        gentleUp4(o.gentleUp[1]),
        gentleDown4(o.gentleDown[0]),
        gentleDown8(o.gentleDown[1]),
        left(o.left),
        right(o.right) {}

  void HandBack(TapeOversampler& o) const {
    o.steepUp = steepUp;
    o.steepDown = steepDown;
    o.gentleUp[0] = gentleUp2;
    o.gentleUp[1] = gentleUp4;
    o.gentleDown[0] = gentleDown4;
    o.gentleDown[1] = gentleDown8;
  }

  // count host-rate frames up to the saturation's rate, into the run buffers.
  template <TapeQuality kQuality>
  [[gnu::always_inline]] void Upsample(const double* inLeft, const double* inRight, int count) {
    for (int i = 0; i < count; ++i) {
      Double2 twice[2];
      steepUp.Up(Load(inLeft, inRight, i), twice[0], twice[1]);
      Double2 fourTimes[4];
      gentleUp2.Up(twice[0], fourTimes[0], fourTimes[1]);
      gentleUp2.Up(twice[1], fourTimes[2], fourTimes[3]);
      if constexpr (kQuality == TapeQuality::kHigh) {
        for (int k = 0; k < 4; ++k) Store(left, right, 4 * i + k, fourTimes[k]);
      } else {
        for (int k = 0; k < 4; ++k) {
          Double2 earlier;
          Double2 later;
          gentleUp4.Up(fourTimes[k], earlier, later);
          Store(left, right, 8 * i + 2 * k, earlier);
          Store(left, right, 8 * i + 2 * k + 1, later);
        }
      }
    }
  }

  // Sample j at the voicing's rate, from samples 2j and 2j + 1 at the saturation's; the caller writes
  // it over the run buffers' sample j, which has been read already.
  template <TapeQuality kQuality>
  [[gnu::always_inline]] Double2 DownToVoicing(int j) {
    TapeOversampler::GentleStage& stage = kQuality == TapeQuality::kBest ? gentleDown8 : gentleDown4;
    return stage.Down(Load(left, right, 2 * j), Load(left, right, 2 * j + 1));
  }

  // count host-rate frames from the run buffers at the voicing's rate.
  template <TapeQuality kQuality>
  [[gnu::always_inline]] void Downsample(double* outLeft, double* outRight, int count) {
    for (int i = 0; i < count; ++i) {
      Double2 y;
      if constexpr (kQuality == TapeQuality::kHigh) {
        y = steepDown.Down(Load(left, right, 2 * i), Load(left, right, 2 * i + 1));
      } else {
        const Double2 earlier = gentleDown4.Down(Load(left, right, 4 * i), Load(left, right, 4 * i + 1));
        const Double2 later = gentleDown4.Down(Load(left, right, 4 * i + 2), Load(left, right, 4 * i + 3));
        y = steepDown.Down(earlier, later);
      }
      Store(outLeft, outRight, i, y);
    }
  }
};

}  // namespace

// A piece goes in runs of TapeOversampler::kRunFrames host frames: the input gain, meters, hiss,
// pre-emphasis and bias shelf at the host's rate as in Standard; up to the saturation's rate; erf over
// the run; down to the voicing's rate, sample by sample just before the de-emphasis and the voicing's
// filters take it; tanh over the run; down to the host's rate; trim, hiss and output gain. kWide runs
// the filters of each side as wavefronts (Dsp::StereoCascade), as ProcessPieceWide does.
template <bool kHiss, int kShelves, TapeQuality kQuality, bool kWide>
[[gnu::always_inline]] inline void TapeModel::ProcessPieceOversampled(double* left, double* right, int frames) {
  constexpr int kSaturationFactor = SaturationFactor(kQuality);
  constexpr int kVoicingFactor = VoicingFactor(kQuality);
  constexpr int kRun = TapeOversampler::kRunFrames;
  static_assert(kSaturationFactor == 2 * kVoicingFactor && kSaturationFactor <= TapeOversampler::kMaxFactor);
  Piece<kHiss> p(*this, left, right);
  Stages o(*oversampler);
  // The filters work on copies, so the piece's own address does not escape (see ProcessPieceWide).
  Dsp::StereoBiquadRun pre = p.pre;
  Dsp::StereoBiquadRun bias = p.bias;
  Dsp::StereoBiquadRun de = p.de;
  DeckVoicing::Run deck = p.deck;

  // filterFront(l, r, count, start) and filterBack(count) are the two sides' filter loops. Every
  // lambda here is inlined by force: the pieces are compiled for a processor family through their
  // caller's target attributes, which a lambda compiled as a function of its own would not have.
  const auto runs = [&](auto&& filterFront, auto&& filterBack) __attribute__((always_inline)) {
    for (int start = 0; start < frames; start += kRun) {
      const int count = std::min(kRun, frames - start);
      double* const l = left + start;
      double* const r = right + start;
      filterFront(l, r, count, start);
      o.template Upsample<kQuality>(l, r, count);
      math->erf(o.left, count * kSaturationFactor);
      math->erf(o.right, count * kSaturationFactor);
      const int voiced = count * kVoicingFactor;
      filterBack(voiced);
      math->tanh(o.left, voiced);
      math->tanh(o.right, voiced);
      o.template Downsample<kQuality>(l, r, count);
      p.TrimHissGain(start, count);
    }
  };

  if constexpr (kWide) {
    constexpr int kBackStages = kBackStageCount<kShelves>;
    Dsp::StereoBiquadRun* const frontStages[2] = {&pre, &bias};
    Dsp::StereoBiquadRun* backStages[kBackStages];
    ListBackStages<kShelves>(backStages, de, deck);
    Dsp::StereoCascade<2> front(frontStages);
    // The cascade after the saturation is taken up and put back around its own loop, run by run: it
    // then holds its registers only there, and the other loops of the run keep theirs (on processors
    // with 16 vector registers the difference is a fifth of the time).
    runs(
        [&](double* l, double* r, int count, int start) __attribute__((always_inline)) {
          front.Run(count, l, r, l, r, [&](int i) __attribute__((always_inline)) { p.GainMetersHiss(start + i); });
        },
        [&](int voiced) __attribute__((always_inline)) {
          Dsp::StereoCascade<kBackStages> back(backStages);
          back.Run(voiced, o.left, o.right, o.left, o.right, [&](int j) __attribute__((always_inline)) {
            Store(o.left, o.right, j, o.template DownToVoicing<kQuality>(j));
          });
          back.Store(backStages);
        });
    front.Store(frontStages);
  } else {
    runs(
        [&](double* l, double* r, int count, int start) __attribute__((always_inline)) {
          for (int i = 0; i < count; ++i) Store(l, r, i, bias.Step(pre.Step(p.GainMetersHiss(start + i))));
        },
        [&](int voiced) __attribute__((always_inline)) {
          for (int j = 0; j < voiced; ++j) {
            Store(o.left, o.right, j, deck.template Filter<kShelves>(de.Step(o.template DownToVoicing<kQuality>(j))));
          }
        });
  }
  p.pre = pre;
  p.bias = bias;
  p.de = de;
  p.deck = deck;
  p.HandBack();
  o.HandBack(*oversampler);
}

template <bool kHiss, int kShelves, TapeQuality kQuality>
void TapeModel::ProcessPieceOversampledBaseline(double* left, double* right, int frames) {
  ProcessPieceOversampled<kHiss, kShelves, kQuality, false>(left, right, frames);
}

#if defined(__x86_64__)
template <bool kHiss, int kShelves, TapeQuality kQuality>
void TapeModel::ProcessPieceOversampledAvx2(double* left, double* right, int frames) {
  ProcessPieceOversampled<kHiss, kShelves, kQuality, true>(left, right, frames);
}

template <bool kHiss, int kShelves, TapeQuality kQuality>
void TapeModel::ProcessPieceOversampledAvx512(double* left, double* right, int frames) {
  ProcessPieceOversampled<kHiss, kShelves, kQuality, true>(left, right, frames);
}
#endif

template <TapeQuality kQuality, std::size_t... kCases>
constexpr TapeModel::PieceTable TapeModel::OversampledPiecesFor(Dsp::MathPath family, std::index_sequence<kCases...>) {
#if defined(__x86_64__)
  if (family == Dsp::MathPath::kAvx512) {
    return {&TapeModel::ProcessPieceOversampledAvx512<(kCases & 8) != 0, static_cast<int>(kCases & 7), kQuality>...};
  }
  if (family == Dsp::MathPath::kAvx2) {
    return {&TapeModel::ProcessPieceOversampledAvx2<(kCases & 8) != 0, static_cast<int>(kCases & 7), kQuality>...};
  }
#endif
  (void)family;
  return {&TapeModel::ProcessPieceOversampledBaseline<(kCases & 8) != 0, static_cast<int>(kCases & 7), kQuality>...};
}

const TapeModel::PieceTable& TapeModel::OversampledPieces(Dsp::MathPath family, TapeQuality quality) {
  constexpr auto kCases = std::make_index_sequence<16>();
  static constexpr PieceTable kTables[3][2] = {
      {OversampledPiecesFor<TapeQuality::kHigh>(Dsp::MathPath::kBaseline, kCases),
       OversampledPiecesFor<TapeQuality::kBest>(Dsp::MathPath::kBaseline, kCases)},
      {OversampledPiecesFor<TapeQuality::kHigh>(Dsp::MathPath::kAvx2, kCases),
       OversampledPiecesFor<TapeQuality::kBest>(Dsp::MathPath::kAvx2, kCases)},
      {OversampledPiecesFor<TapeQuality::kHigh>(Dsp::MathPath::kAvx512, kCases),
       OversampledPiecesFor<TapeQuality::kBest>(Dsp::MathPath::kAvx512, kCases)}};
  const int row = family == Dsp::MathPath::kAvx512 ? 2 : family == Dsp::MathPath::kAvx2 ? 1 : 0;
  return kTables[row][quality == TapeQuality::kBest ? 1 : 0];
}
