#include "plugin/tape/TapeModel.h"

#include <algorithm>
#include <cmath>

#include "plugin/tape/HissGenerator.h"
#include "plugin/tape/VuScale.h"

namespace {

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
  for (EnvelopeFollower* f : {&vuStage1[0], &vuStage1[1], &vuStage2[0], &vuStage2[1], &clipFollower[0], &clipFollower[1]}) {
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
  const double rate = static_cast<double>(sampleRate);
  preEmphasis->AssignParams({rate, 2500, 9, 0.3, 0, 0, 0, 0});
  deEmphasis->AssignParams({rate, 2500, -9, 0.3, 0, 0, 0, 0});
  biasShelf->AssignParams({rate, 10000, biasDb, 0.7, 0, 0, 0, 0});
  hissShelf->AssignParams({rate, 300, 15, 0.3, 0, 0, 0, 0});
}

void TapeModel::SetSampleRate(int sr) {
  sampleRate = sr;
  const double vuCoeff = EnvelopeFollower::NinetyNinePercentCoeff(sr * 300 * 0.001);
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
  std::uint32_t random = HissGenerator::ThreadState();
  for (int i = 0; i < frames; ++i) {
    noiseLeft[i] = hissLevel * HissGenerator::Noise(HissGenerator::Draw(random));
    noiseRight[i] = hissLevel * HissGenerator::Noise(HissGenerator::Draw(random));
  }
  HissGenerator::SetThreadState(random);
  double* const noise[2] = {noiseLeft.get(), noiseRight.get()};
  hissShelf->ProcessDouble(frames, noise);
  for (int i = 0; i < frames; ++i) channels[0][i] += noiseLeft[i];
  for (int i = 0; i < frames; ++i) channels[1][i] += noiseRight[i];
}

void TapeModel::Process(double* const* channels, int frames) {
  // Every stage maps a sample (and its own history) to a sample, so one pass per frame through all
  // stages gives the same numbers as stage after stage over the block, and lets the recursions of
  // different filters overlap instead of each waiting on its own previous sample.
  int done = 0;
  do {
    const int piece = std::min(std::max(frames - done, 0), kMaxFrames);
    if (hissOn) {
      ProcessPiece<true>(channels[0] + done, channels[1] + done, piece);
    } else {
      ProcessPiece<false>(channels[0] + done, channels[1] + done, piece);
    }
    done += piece;
  } while (done < frames);
}

template <bool kHiss>
void TapeModel::ProcessPiece(double* left, double* right, int frames) {
  const double inGain = inputGain;
  const double outGain = outputGain;
  const double noiseLevel = hissLevel;
  EnvelopeFollower vu1[2] = {vuStage1[0], vuStage1[1]};
  EnvelopeFollower vu2[2] = {vuStage2[0], vuStage2[1]};
  EnvelopeFollower clip[2] = {clipFollower[0], clipFollower[1]};
  VuChannel vuL{vu1[0], vu2[0]};
  VuChannel vuR{vu1[1], vu2[1]};
  Dsp::StereoBiquadRun pre = preEmphasis->StartRun();
  Dsp::StereoBiquadRun bias = biasShelf->StartRun();
  Dsp::StereoBiquadRun de = deEmphasis->StartRun();
  Dsp::StereoBiquadRun hiss = hissShelf->StartRun();
  DeckVoicing::Run deck = voicing.StartRun();
  std::uint32_t random = kHiss ? HissGenerator::ThreadState() : 0u;
  double* const noiseL = noiseLeft.get();
  double* const noiseR = noiseRight.get();

  for (int i = 0; i < frames; ++i) {
    double l = left[i] * inGain;
    double r = right[i] * inGain;
    vuL.Step(l);
    vuR.Step(r);
    StepClip(clip[0], l);
    StepClip(clip[1], r);
    pre.Step(l, r);
    bias.Step(l, r);
    l = std::erf(l);
    r = std::erf(r);
    de.Step(l, r);
    deck.Step(l, r);
    if constexpr (kHiss) {
      // Left and right take alternate draws, frame by frame.
      double nl = noiseLevel * HissGenerator::Noise(HissGenerator::Draw(random));
      double nr = noiseLevel * HissGenerator::Noise(HissGenerator::Draw(random));
      hiss.Step(nl, nr);
      noiseL[i] = nl;
      noiseR[i] = nr;
      l = l + nl;
      r = r + nr;
    }
    left[i] = l * outGain;
    right[i] = r * outGain;
  }

  vuStage1 = {vu1[0], vu1[1]};
  vuStage2 = {vu2[0], vu2[1]};
  clipFollower = {clip[0], clip[1]};
  vuLeft = VuScale::Position(vuL.blockMax);
  vuRight = VuScale::Position(vuR.blockMax);
  clipLeft = clip[0].value;
  clipRight = clip[1].value;
  preEmphasis->FinishRun(pre);
  biasShelf->FinishRun(bias);
  deEmphasis->FinishRun(de);
  voicing.FinishRun(deck);
  if constexpr (kHiss) {
    hissShelf->FinishRun(hiss);
    HissGenerator::SetThreadState(random);
  }
}
