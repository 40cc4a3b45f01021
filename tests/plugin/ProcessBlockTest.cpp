/*
 * Tests ProcessBlock through ScriptedSpoolex and tests AutoInputDetector directly. Render feeds a
 * continuous stereo sine in blocks, and paired instances are compared bit for bit for bypass,
 * block length and non-finite input. Stopping the transport must switch auto input off with a
 * single host report. The detector's level-to-gain rule and its rise and fall smoothing are traced
 * against worked numbers and against a literal per-sample rewrite of its steps.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include "tests/plugin/ScriptedSpoolex.h"

namespace {

constexpr double kSr = 48000.0;

struct Block {
  explicit Block(int frames) : left(frames), right(frames), outLeft(frames), outRight(frames) {}
  std::vector<double> left, right, outLeft, outRight;
};

// Renders `total` frames of the test signal in blocks of `blockFrames`, returning the outputs.
std::pair<std::vector<double>, std::vector<double>> Render(ScriptedSpoolex& plug, long total, int blockFrames,
                                                           double amplitude = 0.3) {
  std::vector<double> outL, outR;
  for (long start = 0; start < total; start += blockFrames) {
    // The last block may be short: 20000 frames in 512-frame blocks give 39 full blocks and a
    // final one of 20000 - 19968 = 32.
    const int n = static_cast<int>(std::min<long>(blockFrames, total - start));
    Block b(n);
    // Passing start keeps the sine phase continuous, so the input is the same however it is split
    // into blocks.
    FillSines(b.left, b.right, start, amplitude);
    plug.Run(b.left, b.right, b.outLeft, b.outRight);
    outL.insert(outL.end(), b.outLeft.begin(), b.outLeft.end());
    outR.insert(outR.end(), b.outRight.begin(), b.outRight.end());
  }
  return {outL, outR};
}

// The hiss generator is shared by every instance on a thread, so tests that
// compare two instances switch it off.
void SwitchHissOff(ScriptedSpoolex& a, ScriptedSpoolex& b) {
  a.SetParameterFromGUI(kHiss, 0.0);
  b.SetParameterFromGUI(kHiss, 0.0);
}

}  // namespace

TEST(ProcessBlock, ZeroFramesDoesNothing) {
  ScriptedSpoolex plug;
  // Outputs are preset to 7 so any write would show; with zero frames the host's time info must
  // not even be fetched.
  double left = 0.5, right = 0.5, outLeft = 7, outRight = 7;
  double* in[] = {&left, &right};
  double* out[] = {&outLeft, &outRight};
  plug.ProcessBlock(in, out, 0);
  EXPECT_EQ(plug.timeInfoCalls, 0);
  EXPECT_EQ(outLeft, 7.0);
  EXPECT_EQ(outRight, 7.0);
}

TEST(ProcessBlock, BypassIsBitExactAndFreezesTheModel) {
  ScriptedSpoolex plug, reference;
  SwitchHissOff(plug, reference);
  Render(plug, 4096, 512);
  Render(reference, 4096, 512);
  const double vuBefore = plug.Tape().vuLeft;

  plug.Param(kBypass)->SetValue(1.0);
  Block b(512);
  FillSines(b.left, b.right, 4096, 0.9);
  const std::vector<double> inL = b.left, inR = b.right;
  plug.Run(b.left, b.right, b.outLeft, b.outRight);
  EXPECT_EQ(b.outLeft, inL);
  EXPECT_EQ(b.outRight, inR);
  EXPECT_EQ(plug.Tape().vuLeft, vuBefore);

  // Back on, the model continues exactly where it stopped.
  plug.Param(kBypass)->SetValue(0.0);
  // Both instances get the same next 512 frames, so equal outputs mean the bypassed block left no
  // trace in the model's state.
  Block p(512), r(512);
  FillSines(p.left, p.right, 4096, 0.3);
  FillSines(r.left, r.right, 4096, 0.3);
  plug.Run(p.left, p.right, p.outLeft, p.outRight);
  reference.Run(r.left, r.right, r.outLeft, r.outRight);
  EXPECT_EQ(p.outLeft, r.outLeft);
  EXPECT_EQ(p.outRight, r.outRight);
}

TEST(ProcessBlock, TransportStopSwitchesAutoInputOff) {
  // For both starting states, stopping must leave auto input off, send the host normalized 0 once,
  // update the editor control once and skip HandleParamChange.
  for (bool autoInputOn : {true, false}) {
    ScriptedSpoolex plug;
    auto editor = std::make_unique<CountingEditor>();
    CountingEditor* view = editor.get();
    plug.AttachEditor(std::move(editor));
    plug.Param(kAutoInput)->SetValue(autoInputOn ? 1.0 : 0.0);
    plug.playing = true;
    Render(plug, 512, 512);
    EXPECT_EQ(plug.Param(kAutoInput)->Value(), autoInputOn ? 1.0 : 0.0);
    // Records from the playing block are cleared so that only the stop edge is counted.
    plug.hostValues.clear();
    plug.changes.clear();
    view->updates.clear();

    plug.playing = false;
    Render(plug, 512, 512);
    EXPECT_EQ(plug.Param(kAutoInput)->Value(), 0.0) << "auto input was " << autoInputOn;
    ASSERT_EQ(plug.hostValues.size(), 1u);
    EXPECT_EQ(plug.hostValues[0], std::make_pair(int{kAutoInput}, 0.0));
    EXPECT_EQ(view->UpdatesOf(kAutoInput), 1);
    for (const auto& change : plug.changes) EXPECT_NE(change.first, kAutoInput) << "the handler is not called";

    plug.hostValues.clear();
    Render(plug, 512, 512);
    EXPECT_TRUE(plug.hostValues.empty()) << "the edge is reported once";
  }
}

TEST(ProcessBlock, AutoInputStartsFromSilenceClampedAtMinus18) {
  ScriptedSpoolex plug;
  plug.Param(kAutoInput)->SetValue(1.0);
  plug.Param(kOutputCompensation)->SetValue(0.0);
  plug.playing = true;
  // The 0.01 input drives the learned level to its -18 dB floor; compensation is off, so only the
  // input knob moves.
  Render(plug, 512, 512, 0.01);
  EXPECT_EQ(plug.Param(kInputLevel)->Value(), -18.0);
  EXPECT_DOUBLE_EQ(plug.Tape().inputGain, std::exp(-18.0 * 0.1151292546497)) << "applied gain is clamped too";
  EXPECT_EQ(plug.changes.back(), std::make_pair(int{kInputLevel}, int{kChangeFromPlug}));
  EXPECT_TRUE(plug.hostValues.empty()) << "the host is not told the learned level";
}

TEST(ProcessBlock, AutoInputLevelDrivesTheKnobWithCompensation) {
  ScriptedSpoolex plug;
  plug.Param(kAutoInput)->SetValue(1.0);
  plug.playing = true;
  Render(plug, 5 * 48000, 512, 0.05);
  const double inputDb = plug.Param(kInputLevel)->Value();
  EXPECT_GT(inputDb, -18.0) << "the gain has climbed";
  EXPECT_LE(inputDb, 18.0);
  // Compensation is on by default, so Output level becomes the exact negative of the learned Input
  // level.
  EXPECT_DOUBLE_EQ(plug.Param(kOutputLevel)->Value(), -inputDb) << "compensation mirrors the learned level";
}

TEST(AutoInputDetector, GainFollowsTheLoudestBlockLevel) {
  AutoInputDetector d;
  d.Reset(48000);
  // A -30 dB block at the default target gives +12 dB, following gain dB = target - 18 + |level|;
  // the smoothed gain then starts rising from 0.
  d.FollowBlock(-30.0, 512);
  EXPECT_DOUBLE_EQ(d.gain, std::exp(12.0 * 0.1151292546497));
  // Smoothing from 0 with a 1 s time constant.
  EXPECT_NEAR(d.smoothedGain, d.gain * (1.0 - std::exp(-512.0 / 48000.0)), 1e-12);
  // 282 blocks of 512 frames are 144384 frames, about 3.01 s, so the smoothed gain reaches about 1
  // - e^-3, roughly 95%, of the gain.
  for (int i = 0; i < 94 * 3; ++i) d.FollowBlock(-30.0, 512);  // about 3 s
  EXPECT_NEAR(d.smoothedGain / d.gain, 1.0 - std::exp(-3.0), 0.01);
  EXPECT_DOUBLE_EQ(d.gain, std::exp(12.0 * 0.1151292546497)) << "an equal level sets nothing new";

  const double before = d.smoothedGain;
  // The louder -20 dB block lowers the gain to +2 dB; 480 frames at 48 kHz are one 10 ms fall time
  // constant.
  d.FollowBlock(-20.0, 480);  // 10 ms
  EXPECT_DOUBLE_EQ(d.gain, std::exp(2.0 * 0.1151292546497));
  EXPECT_NEAR(d.smoothedGain - d.gain, (before - d.gain) * std::exp(-1.0), 1e-9)
      << "falls with a 10 ms time constant";
  for (int i = 0; i < 10; ++i) d.FollowBlock(-20.0, 480);
  EXPECT_NEAR(d.smoothedGain, d.gain, 1e-4);

  // The gain follows the loudest level seen, so -40 dB after -20 dB leaves it at +2 dB.
  d.FollowBlock(-40.0, 512);
  EXPECT_DOUBLE_EQ(d.gain, std::exp(2.0 * 0.1151292546497)) << "a quieter passage does not raise it";
}

TEST(AutoInputDetector, LevelCases) {
  struct Case { const char* what; double target; double level; double gainDb; };
  // Target 3 and level -30 give 3 - 18 + 30 = 15 dB; level -59 would give 44, which is capped at
  // 18.
  const Case cases[] = {
      {"+2 dB enters by its magnitude", 0, 2.0, -16.0},
      {"-2 dB", 0, -2.0, -16.0},
      {"capped at +18 dB", 3, -59.0, 18.0},
      {"+3 VU target", 3, -30.0, 15.0},
  };
  for (const Case& c : cases) {
    AutoInputDetector d;
    d.Reset(44100);
    d.Restart(c.target);
    d.FollowBlock(c.level, 64);
    EXPECT_NEAR(d.gain, std::exp(c.gainDb * 0.1151292546497), 1e-12) << c.what;
  }
  AutoInputDetector quiet;
  quiet.Reset(44100);
  // Levels below -60 dB and -inf are skipped, so the gain stays at unity and maxLevel stays at its
  // reset value of -100.
  quiet.FollowBlock(-61.0, 64);
  quiet.FollowBlock(-std::numeric_limits<double>::infinity(), 64);
  EXPECT_EQ(quiet.gain, 1.0) << "levels below -60 dB and silence are ignored";
  EXPECT_EQ(quiet.maxLevel, -100.0);
}

TEST(AutoInputDetector, MeasuresTheTwoStageEnvelope) {
  AutoInputDetector d;
  d.Reset(48000);
  // Once both followers settle, a peak a gives 20 log10(a) + 3.9, so a -33.9 dB peak reads -30 dB;
  // the right channel's half amplitude never leads.
  const double a = std::pow(10.0, -33.9 / 20.0);  // settles at a block level of -30 dB
  std::vector<double> left(48000, a), right(48000, -a / 2);
  double* in[] = {left.data(), right.data()};
  double level = d.MeasureBlockLevel(in, 48000);
  EXPECT_NEAR(level, -30.0, 0.01);
  std::vector<double> silence(64, 0.0);
  double* quiet[] = {silence.data(), silence.data()};
  AutoInputDetector fresh;
  fresh.Reset(48000);
  EXPECT_EQ(fresh.MeasureBlockLevel(quiet, 64), -std::numeric_limits<double>::infinity());
}

// The detector's arithmetic, step by step as written: two followers over the frame
// peaks, then the applied gain glided one sample at a time.
struct LiteralDetector {
  // Copied from a freshly reset detector so that both sides start from identical follower and gain
  // state.
  EnvelopeFollower stage1, stage2;
  double smoothed = 0.0;
  explicit LiteralDetector(const AutoInputDetector& d) : stage1(d.stage1), stage2(d.stage2), smoothed(d.smoothedGain) {}
  double Measure(double* const* in, int frames) {
    double blockMax = 0.0;
    for (int i = 0; i < frames; ++i) {
      stage1.Step(std::max(std::fabs(in[0][i]), std::fabs(in[1][i])));
      stage2.Step(std::fabs(stage1.value));
      blockMax = std::max(blockMax, stage2.value);
    }
    // The factor turns the natural log into decibels, 20 log10(x), before the fixed 3.9 offset is
    // added.
    return std::log(std::fabs(blockMax)) * 8.685889638065037 + 3.9;
  }
  void Glide(double wanted, double riseCoeff, double fallCoeff, int frames) {
    for (int i = 0; i < frames; ++i) {
      // The rise or fall coefficient is picked per sample by whether the wanted gain lies above
      // the current smoothed gain.
      const double c = wanted > smoothed ? riseCoeff : fallCoeff;
      smoothed = (1.0 - c) * wanted + c * smoothed;
    }
  }
};

// Rising, falling and settled glides, loud and quiet blocks: the same bits as the literal steps.
TEST(AutoInputDetector, BitForBitTheLiteralSteps) {
  AutoInputDetector d;
  d.Reset(44100);
  LiteralDetector literal(d);
  std::vector<double> left(4096), right(4096);
  double* in[] = {left.data(), right.data()};
  unsigned noise = 12345;
  for (int block = 0; block < 400; ++block) {
    // Blocks 0 to 199 cycle through seven quiet levels, 200 to 299 are loud at 0.9 and 300 to 399
    // use 0.05, so the smoothed gain both rises and falls.
    const double loudness = block < 200 ? 0.02 * (1 + block % 7) : (block < 300 ? 0.9 : 0.05);
    // Stepping by 977 modulo 4096 gives block lengths from 1 to 4096 that change from block to
    // block.
    const int frames = 1 + (block * 977) % 4096;
    for (int i = 0; i < frames; ++i) {
      noise = noise * 1664525u + 1013904223u;
      left[i] = loudness * (static_cast<double>(noise >> 8) / 16777216.0 - 0.5);
      right[i] = -0.7 * left[i];
    }
    const double expectedLevel = literal.Measure(in, frames);
    const double level = d.MeasureBlockLevel(in, frames);
    ASSERT_EQ(level, expectedLevel) << "block " << block;
    d.FollowBlock(level, frames);
    // The glide is fed the gain that FollowBlock has just set and must match the detector's
    // smoothed gain bit for bit.
    literal.Glide(std::fabs(d.gain), d.riseCoeff, d.fallCoeff, frames);
    ASSERT_EQ(d.smoothedGain, literal.smoothed) << "block " << block;
    ASSERT_EQ(d.stage2.value, literal.stage2.value) << "block " << block;
  }
}

TEST(ProcessBlock, LongBlocksSoundLikeShortOnes) {
  ScriptedSpoolex whole, pieces;
  SwitchHissOff(whole, pieces);
  const auto a = Render(whole, 20000, 20000);
  const auto b = Render(pieces, 20000, 512);
  EXPECT_EQ(a.first, b.first);
  EXPECT_EQ(a.second, b.second);
}

TEST(ProcessBlock, NonFiniteInputIsTreatedAsSilence) {
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    ScriptedSpoolex poisoned, clean;
    SwitchHissOff(poisoned, clean);
    for (int block = 0; block < 6; ++block) {
      Block p(256), c(256);
      FillSines(p.left, p.right, block * 256, 0.4);
      FillSines(c.left, c.right, block * 256, 0.4);
      // One left sample is poisoned in one instance and zeroed in the other; every later block
      // must still match, so the bad value leaves no trace in the state.
      if (block == 1) {
        p.left[17] = bad;
        c.left[17] = 0.0;
      }
      poisoned.Run(p.left, p.right, p.outLeft, p.outRight);
      clean.Run(c.left, c.right, c.outLeft, c.outRight);
      for (double s : p.outLeft) ASSERT_TRUE(std::isfinite(s));
      EXPECT_EQ(p.outLeft, c.outLeft) << "block " << block;
      EXPECT_EQ(p.outRight, c.outRight) << "block " << block;
    }
    EXPECT_TRUE(std::isfinite(poisoned.Tape().vuLeft));
  }
}
