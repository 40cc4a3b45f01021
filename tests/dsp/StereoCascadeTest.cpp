/*
 * Tests that StereoCascade, which runs a chain of biquad stages as a wavefront, gives bit for bit
 * the same samples and the same histories as running the stages one after another frame by frame.
 * Chain holds six stereo filters. Start takes a run from each filter and Finish hands the runs
 * back to them. Each block does Start, then processing, then Finish, so the histories carry from
 * one block into the next. One copy of the chain is run each way over identical noise, and the
 * outputs and histories are compared.
 */
#include "dsp/StereoCascade.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "dsp/FilterDesign.h"
#include "dsp/RbjDesigns.h"
#include "tests/dsp/FilterTestSupport.h"

namespace {

using namespace Dsp::RBJ::Design;
template <class D>
using Stereo = Dsp::FilterDesign<D, 2, Dsp::DirectFormII>;

// Six stages with low corners (large histories) and boosts, as in the tape model's chains.
struct Chain {
  Stereo<HighShelf> a;
  Stereo<HighPass> b;
  Stereo<LowShelf> c;
  Stereo<BandShelf> d;
  Stereo<HighShelf> e;
  Stereo<LowPass> f;

  Chain() {
    a.AssignParams({48000, 2500, -9, 0.3, 0, 0, 0, 0});
    b.AssignParams({44100, 20, 0.6, 0, 0, 0, 0, 0});
    c.AssignParams({44100, 95, 1.5, 5.66, 0, 0, 0, 0});
    d.AssignParams({44100, 150, -2, 0.9, 0, 0, 0, 0});
    e.AssignParams({44100, 10000, 2, 0.7, 0, 0, 0, 0});
    f.AssignParams({44100, 20000, 1.18, 0, 0, 0, 0, 0});
  }

  // Runs are returned in stage order and Finish expects the same order: runs[0] goes back to a,
  // runs[5] to f.
  std::array<Dsp::StereoBiquadRun, 6> Start() const {
    return {a.StartRun(), b.StartRun(), c.StartRun(), d.StartRun(), e.StartRun(), f.StartRun()};
  }
  void Finish(const std::array<Dsp::StereoBiquadRun, 6>& runs) {
    a.FinishRun(runs[0]);
    b.FinishRun(runs[1]);
    c.FinishRun(runs[2]);
    d.FinishRun(runs[3]);
    e.FinishRun(runs[4]);
    f.FinishRun(runs[5]);
  }
};

// The first `Stages` stages, one frame at a time, stage after stage.
template <int Stages>
void OneAfterAnother(Chain& chain, double* left, double* right, int count) {
  auto runs = chain.Start();
  for (int i = 0; i < count; ++i) {
    Dsp::Double2 x = {left[i], right[i]};
    // Each frame passes through every stage before the next frame starts, which is the reference
    // order the wavefront must reproduce.
    for (int s = 0; s < Stages; ++s) x = runs[static_cast<std::size_t>(s)].Step(x);
    left[i] = x[0];
    right[i] = x[1];
  }
  chain.Finish(runs);
}

template <int Stages>
void AsWavefront(Chain& chain, double* left, double* right, int count) {
  auto runs = chain.Start();
  Dsp::StereoBiquadRun* stages[Stages];
  for (int s = 0; s < Stages; ++s) stages[s] = &runs[static_cast<std::size_t>(s)];
  Dsp::StereoCascade<Stages> cascade(stages);
  int prepared = 0;
  // Input and output are the same buffers, so this runs in place; the callback must be called once
  // per frame, with indices 0, 1, 2 and so on.
  cascade.Run(count, left, right, left, right, [&](int i) { EXPECT_EQ(i, prepared++); });
  EXPECT_EQ(prepared, count);
  // Store writes the cascade's state back into the runs before Finish; the history check at the
  // end depends on this.
  cascade.Store(stages);
  chain.Finish(runs);
}

// In place, over blocks of every awkward length (shorter than the wavefront's lag too), the
// wavefront gives the bits of the stages run one after another, and leaves the same histories.
template <int Stages>
void ExpectSameBits() {
  Chain sequential;
  Chain wavefront;
  std::vector<double> l1 = filter_test::Noise(6000, 0.9, 7);
  std::vector<double> r1 = filter_test::Noise(6000, 0.4, 8);
  // A stretch of 100 silent frames in the middle also compares the chain's output on zero input.
  for (int i = 3000; i < 3100; ++i) l1[static_cast<std::size_t>(i)] = r1[static_cast<std::size_t>(i)] = 0.0;
  std::vector<double> l2 = l1;
  std::vector<double> r2 = r1;
  const int blocks[] = {1, 2, 3, 7, 10, 11, 256, 64, 1000, 5, 2048};
  // The lengths sum to 3407 per cycle, so the second cycle ends with 2048 cut to the 1234 samples
  // left of 6000.
  for (int at = 0, b = 0; at < 6000; ++b) {
    const int count = std::min(blocks[b % 11], 6000 - at);
    OneAfterAnother<Stages>(sequential, l1.data() + at, r1.data() + at, count);
    AsWavefront<Stages>(wavefront, l2.data() + at, r2.data() + at, count);
    at += count;
  }
  ASSERT_EQ(std::memcmp(l1.data(), l2.data(), l1.size() * sizeof(double)), 0) << Stages << " stages, left";
  ASSERT_EQ(std::memcmp(r1.data(), r2.data(), r1.size() * sizeof(double)), 0) << Stages << " stages, right";
  // Start reads back each filter's stored state, so this compares the histories and offsets each
  // approach left behind.
  const auto s1 = sequential.Start();
  const auto s2 = wavefront.Start();
  for (int s = 0; s < Stages; ++s) {
    for (int lane = 0; lane < 2; ++lane) {
      EXPECT_EQ(s1[s].w1[lane], s2[s].w1[lane]) << Stages << " stages, stage " << s;
      EXPECT_EQ(s1[s].w2[lane], s2[s].w2[lane]) << Stages << " stages, stage " << s;
      EXPECT_EQ(s1[s].offset[lane], s2[s].offset[lane]) << Stages << " stages, stage " << s;
    }
  }
}

TEST(StereoCascade, WavefrontGivesTheBitsOfStagesRunOneAfterAnother) {
  ExpectSameBits<2>();
  ExpectSameBits<3>();
  ExpectSameBits<4>();
  ExpectSameBits<5>();
  ExpectSameBits<6>();
}

}  // namespace
