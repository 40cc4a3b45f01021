#include "plugin/tape/TapeModel.h"

#include <algorithm>
#include <cmath>

#include "plugin/tape/HissGenerator.h"
#include "plugin/tape/LaggedLoop.h"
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

void TapeModel::Process(double* const* channels, int frames) {
  int done = 0;
  do {
    const int piece = std::min(std::max(frames - done, 0), kMaxFrames);
    ProcessPiece(channels[0] + done, channels[1] + done, piece);
    done += piece;
  } while (done < frames);
}

// Every stage maps a sample (and its own history) to a sample, so the stages can be regrouped into
// passes over the block without changing a bit, as long as each stage sees the samples in order and
// the hiss draws keep theirs. Each pass carries both channels in one Double2 and runs several
// stages, so the recursions of different filters overlap instead of each waiting on its own previous
// sample. In each pass the costly erf or tanh calls trail the filters by a few frames, so they work
// on samples that are long finished while the filters' recursions run on.
void TapeModel::ProcessPiece(double* left, double* right, int frames) {
  SaturationPass(left, right, frames);
  static constexpr auto kVoicingPasses = VoicingPasses(std::make_index_sequence<16>());
  (this->*kVoicingPasses[voicing.ShelfMask() | (hissOn ? 8 : 0)])(left, right, frames);
}

// Input gain, both meters, pre-emphasis and bias shelf; the saturation trails them by kCallLag frames.
void TapeModel::SaturationPass(double* left, double* right, int frames) {
  const Double2 inGain = {inputGain, inputGain};
  StereoMeters meters{{vuStage1[0], vuStage1[1]}, {vuStage2[0], vuStage2[1]}, {clipFollower[0], clipFollower[1]}};
  Dsp::StereoBiquadRun pre = preEmphasis->StartRun();
  Dsp::StereoBiquadRun bias = biasShelf->StartRun();
  RunLagged(
      frames, kCallLag,
      [&](int i) {
        Double2 x = Double2{left[i], right[i]} * inGain;
        meters.Step(x);
        x = bias.Step(pre.Step(x));
        left[i] = x[0];
        right[i] = x[1];
      },
      [&](int j) {
        left[j] = std::erf(left[j]);
        right[j] = std::erf(right[j]);
      });
  meters.vu1.StoreInto(vuStage1[0], vuStage1[1]);
  meters.vu2.StoreInto(vuStage2[0], vuStage2[1]);
  meters.clip.StoreInto(clipFollower[0], clipFollower[1]);
  vuLeft = VuScale::Position(meters.blockMax[0]);
  vuRight = VuScale::Position(meters.blockMax[1]);
  clipLeft = clipFollower[0].value;
  clipRight = clipFollower[1].value;
  preEmphasis->FinishRun(pre);
  biasShelf->FinishRun(bias);
}

// De-emphasis and the voicing's filters; trailing them by kCallLag frames, the soft clip and trim,
// the hiss and the output gain.
template <bool kHiss, int kShelves>
void TapeModel::VoicingPass(double* left, double* right, int frames) {
  const Double2 outGain = {outputGain, outputGain};
  const double noiseLevel = hissLevel;
  Dsp::StereoBiquadRun de = deEmphasis->StartRun();
  DeckVoicing::Run deck = voicing.StartRun();
  Dsp::StereoBiquadRun hiss = hissShelf->StartRun();
  std::uint32_t random = kHiss ? HissGenerator::ThreadState() : 0u;
  double* const noiseL = noiseLeft.get();
  double* const noiseR = noiseRight.get();
  RunLagged(
      frames, kCallLag,
      [&](int i) {
        const Double2 x = deck.Filter<kShelves>(de.Step(Double2{left[i], right[i]}));
        left[i] = x[0];
        right[i] = x[1];
      },
      [&](int j) {
        Double2 x = deck.SoftClipAndTrim(Double2{left[j], right[j]});
        if constexpr (kHiss) {
          // Left and right take alternate draws, frame by frame.
          const double drawnLeft = HissGenerator::Noise(HissGenerator::Draw(random));
          const double drawnRight = HissGenerator::Noise(HissGenerator::Draw(random));
          const Double2 noise = hiss.Step(Double2{noiseLevel * drawnLeft, noiseLevel * drawnRight});
          noiseL[j] = noise[0];
          noiseR[j] = noise[1];
          x = x + noise;
        }
        x = x * outGain;
        left[j] = x[0];
        right[j] = x[1];
      });
  deEmphasis->FinishRun(de);
  voicing.FinishRun(deck);
  if constexpr (kHiss) {
    hissShelf->FinishRun(hiss);
    HissGenerator::SetThreadState(random);
  }
}
