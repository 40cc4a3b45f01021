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

// count host-rate frames up to the saturation's rate, into the oversampler's run buffers.
template <TapeQuality kQuality>
[[gnu::always_inline]] inline void Upsample(TapeOversampler& o, const double* left, const double* right, int count) {
  for (int i = 0; i < count; ++i) {
    Double2 twice[2];
    o.steepUp.Up(Load(left, right, i), twice[0], twice[1]);
    Double2 fourTimes[4];
    o.gentleUp[0].Up(twice[0], fourTimes[0], fourTimes[1]);
    o.gentleUp[0].Up(twice[1], fourTimes[2], fourTimes[3]);
    if constexpr (kQuality == TapeQuality::kHigh) {
      for (int k = 0; k < 4; ++k) Store(o.left, o.right, 4 * i + k, fourTimes[k]);
    } else {
      for (int k = 0; k < 4; ++k) {
        Double2 earlier;
        Double2 later;
        o.gentleUp[1].Up(fourTimes[k], earlier, later);
        Store(o.left, o.right, 8 * i + 2 * k, earlier);
        Store(o.left, o.right, 8 * i + 2 * k + 1, later);
      }
    }
  }
}

// Sample j at the voicing's rate, from samples 2j and 2j + 1 at the saturation's, written over the
// run buffers' sample j (which has been read already).
template <TapeQuality kQuality>
[[gnu::always_inline]] inline Double2 DownToVoicing(TapeOversampler& o, int j) {
  TapeOversampler::GentleStage& stage = o.gentleDown[kQuality == TapeQuality::kBest ? 1 : 0];
  return stage.Down(Load(o.left, o.right, 2 * j), Load(o.left, o.right, 2 * j + 1));
}

// count host-rate frames from the run buffers at the voicing's rate.
template <TapeQuality kQuality>
[[gnu::always_inline]] inline void Downsample(TapeOversampler& o, double* left, double* right, int count) {
  for (int i = 0; i < count; ++i) {
    Double2 y;
    if constexpr (kQuality == TapeQuality::kHigh) {
      y = o.steepDown.Down(Load(o.left, o.right, 2 * i), Load(o.left, o.right, 2 * i + 1));
    } else {
      const Double2 earlier = o.gentleDown[0].Down(Load(o.left, o.right, 4 * i), Load(o.left, o.right, 4 * i + 1));
      const Double2 later = o.gentleDown[0].Down(Load(o.left, o.right, 4 * i + 2), Load(o.left, o.right, 4 * i + 3));
      y = o.steepDown.Down(earlier, later);
    }
    Store(left, right, i, y);
  }
}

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
  TapeOversampler& o = *oversampler;
  // The filters work on copies, so the piece's own address does not escape (see ProcessPieceWide).
  Dsp::StereoBiquadRun pre = p.pre;
  Dsp::StereoBiquadRun bias = p.bias;
  Dsp::StereoBiquadRun de = p.de;
  DeckVoicing::Run deck = p.deck;

  // filterFront(l, r, count, start) and filterBack(count) are the two sides' filter loops.
  const auto runs = [&](auto&& filterFront, auto&& filterBack) {
    for (int start = 0; start < frames; start += kRun) {
      const int count = std::min(kRun, frames - start);
      double* const l = left + start;
      double* const r = right + start;
      filterFront(l, r, count, start);
      Upsample<kQuality>(o, l, r, count);
      math->erf(o.left, count * kSaturationFactor);
      math->erf(o.right, count * kSaturationFactor);
      const int voiced = count * kVoicingFactor;
      filterBack(voiced);
      math->tanh(o.left, voiced);
      math->tanh(o.right, voiced);
      Downsample<kQuality>(o, l, r, count);
      p.TrimHissGain(start, count);
    }
  };

  if constexpr (kWide) {
    constexpr int kBackStages = 3 + ((kShelves & DeckVoicing::kRunLowShelf) != 0) +
                                ((kShelves & DeckVoicing::kRunBandShelf) != 0) +
                                ((kShelves & DeckVoicing::kRunHighShelf) != 0);
    Dsp::StereoBiquadRun* const frontStages[2] = {&pre, &bias};
    Dsp::StereoBiquadRun* backStages[kBackStages];
    int s = 0;
    backStages[s++] = &de;
    backStages[s++] = &deck.highPass;
    if constexpr ((kShelves & DeckVoicing::kRunLowShelf) != 0) backStages[s++] = &deck.lowShelf;
    if constexpr ((kShelves & DeckVoicing::kRunBandShelf) != 0) backStages[s++] = &deck.bandShelf;
    if constexpr ((kShelves & DeckVoicing::kRunHighShelf) != 0) backStages[s++] = &deck.highShelf;
    backStages[s] = &deck.lowPass;
    Dsp::StereoCascade<2> front(frontStages);
    Dsp::StereoCascade<kBackStages> back(backStages);
    runs(
        [&](double* l, double* r, int count, int start) {
          front.Run(count, l, r, l, r, [&](int i) { p.GainMetersHiss(start + i); });
        },
        [&](int voiced) {
          back.Run(voiced, o.left, o.right, o.left, o.right,
                   [&](int j) { Store(o.left, o.right, j, DownToVoicing<kQuality>(o, j)); });
        });
    front.Store(frontStages);
    back.Store(backStages);
  } else {
    runs(
        [&](double* l, double* r, int count, int start) {
          for (int i = 0; i < count; ++i) Store(l, r, i, bias.Step(pre.Step(p.GainMetersHiss(start + i))));
        },
        [&](int voiced) {
          for (int j = 0; j < voiced; ++j) {
            Store(o.left, o.right, j, deck.template Filter<kShelves>(de.Step(DownToVoicing<kQuality>(o, j))));
          }
        });
  }
  p.pre = pre;
  p.bias = bias;
  p.de = de;
  p.deck = deck;
  p.HandBack();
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
