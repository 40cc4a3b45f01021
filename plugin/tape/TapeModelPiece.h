#pragma once

// Internal to the tape model's translation units: the per-piece setup their loops share.
#include <cstdint>

#include "dsp/Double2.h"
#include "dsp/SaturationMath.h"
#include "dsp/StereoBiquadRun.h"
#include "plugin/tape/HissGenerator.h"
#include "plugin/tape/StereoMeters.h"
#include "plugin/tape/TapeModel.h"
#include "plugin/tape/VuScale.h"

// What one piece works with: the gains, the filters and meters taken into registers and the hiss
// generator's state, with the per-frame work both sets of loops share; HandBack returns everything
// to the model.
template <bool kHiss>
struct TapeModel::Piece {
  TapeModel& model;
  double* const left;
  double* const right;
  const Dsp::Double2 inGain;
  const Dsp::Double2 outGain;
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
  [[gnu::always_inline]] Dsp::Double2 GainMetersHiss(int i) {
    const Dsp::Double2 x = Dsp::Double2{left[i], right[i]} * inGain;
    meters.Step(x);
    left[i] = x[0];
    right[i] = x[1];
    if constexpr (kHiss) {
      // Left and right take alternate draws, frame by frame.
      const double drawnLeft = HissGenerator::Noise(HissGenerator::Draw(random));
      const double drawnRight = HissGenerator::Noise(HissGenerator::Draw(random));
      const Dsp::Double2 noise = hiss.Step(Dsp::Double2{noiseLevel * drawnLeft, noiseLevel * drawnRight});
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
    TrimHissGain(start, count);
  }

  // The trim, hiss and output gain of count frames from start.
  [[gnu::always_inline]] void TrimHissGain(int start, int count) {
    for (int i = start; i < start + count; ++i) {
      Dsp::Double2 x = Dsp::Double2{left[i], right[i]} * deck.trim;
      if constexpr (kHiss) x = x + Dsp::Double2{noiseL[i], noiseR[i]};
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


// The filters after the saturation as a cascade's stages: the de-emphasis, then the voicing's filters
// that the shelf mask runs.
template <int kShelves>
inline constexpr int kBackStageCount = 3 + ((kShelves & DeckVoicing::kRunLowShelf) != 0) +
                                       ((kShelves & DeckVoicing::kRunBandShelf) != 0) +
                                       ((kShelves & DeckVoicing::kRunHighShelf) != 0);

template <int kShelves>
[[gnu::always_inline]] inline void ListBackStages(Dsp::StereoBiquadRun* (&stages)[kBackStageCount<kShelves>],
                                                  Dsp::StereoBiquadRun& de, DeckVoicing::Run& deck) {
  int s = 0;
  stages[s++] = &de;
  stages[s++] = &deck.highPass;
  if constexpr ((kShelves & DeckVoicing::kRunLowShelf) != 0) stages[s++] = &deck.lowShelf;
  if constexpr ((kShelves & DeckVoicing::kRunBandShelf) != 0) stages[s++] = &deck.bandShelf;
  if constexpr ((kShelves & DeckVoicing::kRunHighShelf) != 0) stages[s++] = &deck.highShelf;
  stages[s] = &deck.lowPass;
}
