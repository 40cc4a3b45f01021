/*
 * Tests how parameter changes reach ScriptedSpoolex's tape model and state. It covers host
 * automation and GUI edits of the input level with and without output compensation; the deck,
 * bias, hiss and auto-input settings; saving and restoring; sample-rate resets, including nonsense
 * rates; and linked groups. Gains are compared exactly with exp(dB × kDbToGain), on the
 * expectation that the model uses that same expression. Where the editor is observed, a
 * CountingEditor is attached and its updates are cleared first, so only the change under test is
 * counted.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <complex>
#include <limits>
#include <thread>

#include "tests/plugin/ScriptedSpoolex.h"

namespace {

// This is ln(10)/20, so exp(dB × kDbToGain) equals 10^(dB/20). For example, 6 dB gives about
// 1.9953 and -6 dB about 0.5012, the values checked below.
constexpr double kDbToGain = 0.1151292546497;

// Gives the filter's magnitude in dB at hz, passed to ResponseAt as a fraction of the sample rate.
double ShelfGainDb(const Dsp::Filter& filter, double hz, double sr) {
  return 20.0 * std::log10(std::abs(filter.ResponseAt(hz / sr)));
}

}  // namespace

TEST(ParamMapping, HostChangesAreAppliedAndTakeTheLock) {
  ScriptedSpoolex plug;
  auto editor = std::make_unique<CountingEditor>();
  CountingEditor* view = editor.get();
  plug.AttachEditor(std::move(editor));
  view->updates.clear();
  // Automation of the input level with compensation on: heard, coupled, shown.
  plug.Param(kInputLevel)->SetValue(-9.0);
  // With compensation on, -9 dB in is expected to move the output level to +9 dB, the exact
  // opposite.
  plug.HandleParamChange(kInputLevel, kChangeFromHost);
  EXPECT_EQ(plug.Tape().inputGain, std::exp(-9.0 * kDbToGain));
  EXPECT_EQ(plug.Param(kOutputLevel)->Value(), 9.0);
  EXPECT_EQ(plug.Tape().outputGain, std::exp(9.0 * kDbToGain));
  EXPECT_GE(view->UpdatesOf(kOutputLevel), 1);
  plug.Param(kDeckType)->SetValue(4.0);
  plug.HandleParamChange(kDeckType, kChangeFromHost);
  EXPECT_EQ(plug.Tape().voicing.deck, 4);

  // What is saved now restores to the same sound.
  StateChunk saved;
  plug.SerializeParams(saved);
  ScriptedSpoolex restored;
  restored.UnserializeParams(saved, 0);
  EXPECT_EQ(restored.Tape().inputGain, plug.Tape().inputGain);
  EXPECT_EQ(restored.Tape().outputGain, plug.Tape().outputGain);
  EXPECT_EQ(restored.Tape().voicing.deck, 4);

  std::atomic<bool> done{false};
  // The test holds the plug-in lock itself before calling the handler on another thread. After 50
  // ms the call must still be blocked, and it may finish only once the lock is released.
  std::unique_lock held(plug.PlugLock());
  std::thread caller([&] {
    plug.HandleParamChange(kInputLevel, kChangeFromHost);
    done = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(done) << "the handler waits for the plug-in lock";
  held.unlock();
  caller.join();
  EXPECT_TRUE(done);
}

TEST(ParamMapping, InputLevelWithAndWithoutCompensation) {
  for (bool compensation : {true, false}) {
    ScriptedSpoolex plug;
    auto editor = std::make_unique<CountingEditor>();
    CountingEditor* view = editor.get();
    plug.AttachEditor(std::move(editor));
    view->updates.clear();
    plug.Param(kOutputCompensation)->SetValue(compensation ? 1.0 : 0.0);
    // NormalizedOf(6.0) yields the normalized value the GUI would send for 6 dB.
    plug.SetParameterFromGUI(kInputLevel, plug.Param(kInputLevel)->NormalizedOf(6.0));
    EXPECT_NEAR(plug.Tape().inputGain, 1.9953, 1e-4);
    EXPECT_EQ(plug.Tape().inputGain, std::exp(plug.Param(kInputLevel)->Value() * kDbToGain));
    if (compensation) {
      EXPECT_NEAR(plug.Tape().outputGain, 0.5012, 1e-4);
      EXPECT_NEAR(plug.Param(kOutputLevel)->Value(), -6.0, 1e-12);
    } else {
      EXPECT_EQ(plug.Tape().outputGain, 1.0);
      EXPECT_EQ(plug.Param(kOutputLevel)->Value(), 0.0);
    }
    EXPECT_EQ(view->UpdatesOf(kInputLevel), 2) << "coupled pair, then the changed parameter";
    EXPECT_EQ(view->UpdatesOf(kOutputLevel), 1);
    EXPECT_EQ(view->dirtyMarks, 1);
  }
}

TEST(ParamMapping, BiasDeckHissAndAutoInputLevel) {
  ScriptedSpoolex plug(44100.0);
  // Normalized 1.0 is expected to mean +6 dB of bias: a high shelf that reads about +3 dB at 10
  // kHz and +6 dB at 20 kHz at 44.1 kHz.
  plug.SetParameterFromGUI(kBiasLevel, 1.0);
  EXPECT_EQ(plug.Tape().biasDb, 6.0);
  EXPECT_NEAR(ShelfGainDb(*plug.Tape().biasShelf, 10000, 44100), 3.0, 0.1);
  EXPECT_NEAR(ShelfGainDb(*plug.Tape().biasShelf, 20000, 44100), 6.0, 0.1);

  // Dirty the voicing's histories, then change deck: they are cleared and redesigned.
  std::vector<double> l(256, 0.5), r(256, -0.5), ol(256), orr(256);
  plug.Run(l, r, ol, orr);
  // 5/7 selects deck 5 on a normalized range of 0..7.
  plug.SetParameterFromGUI(kDeckType, 5.0 / 7.0);
  EXPECT_EQ(plug.Tape().voicing.deck, 5);
  DeckVoicing fresh;
  fresh.SelectDeck(5);
  // Both voicings get the same three-sample input per channel. If Run's histories had survived the
  // deck change, the plug's output would differ from that of the fresh voicing.
  double a[] = {0.25, 0.0, 0.0}, b[] = {0.25, 0.0, 0.0};
  double c[] = {0.25, 0.0, 0.0}, d[] = {0.25, 0.0, 0.0};
  double* mine[] = {a, b};
  double* theirs[] = {c, d};
  const_cast<DeckVoicing&>(plug.Tape().voicing).Process(mine, 3);
  fresh.Process(theirs, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(a[i], c[i]) << "histories cleared on a deck change";

  plug.SetParameterFromGUI(kHiss, 0.0);
  EXPECT_FALSE(plug.Tape().hissOn);
  plug.SetParameterFromGUI(kHissLevel, 1.0);
  // The top of the hiss level range is expected to be -60 dB.
  EXPECT_EQ(plug.Tape().hissLevel, std::exp(-60.0 * kDbToGain));

  // Switching auto input level on is expected to restart the detector: target 3, max level -100,
  // unity gain and a smoothed gain of 0.
  plug.SetParameterFromGUI(kAutoInputLevel, 1.0);
  EXPECT_EQ(plug.AutoInput().target, 3.0);
  EXPECT_EQ(plug.AutoInput().maxLevel, -100.0);
  EXPECT_EQ(plug.AutoInput().gain, 1.0);
  EXPECT_EQ(plug.AutoInput().smoothedGain, 0.0);
}

TEST(ParamMapping, ResetStateFollowsTheWholeSampleRate) {
  ScriptedSpoolex plug(48000.0);
  const TapeModel& tape = plug.Tape();
  EXPECT_EQ(tape.sampleRate, 48000);
  // At 48 kHz, 14400 samples is 0.3 s, the time in which the VU stages reach 1%. The clip follower
  // is expected to rise instantly (coefficient 0) and fall with a 28800-sample (0.6 s) time
  // constant.
  EXPECT_DOUBLE_EQ(tape.vuStage1[0].riseCoeff, std::pow(0.01, 1.0 / 14400.0));
  EXPECT_DOUBLE_EQ(tape.vuStage2[1].fallCoeff, std::pow(0.01, 1.0 / 14400.0));
  EXPECT_EQ(tape.clipFollower[0].riseCoeff, 0.0);
  EXPECT_DOUBLE_EQ(tape.clipFollower[1].fallCoeff, std::exp(-1.0 / 28800.0));
  const AutoInputDetector& detector = plug.AutoInput();
  // The detector is expected to use a 48000-sample (1 s) rise constant and a 480-sample (10 ms)
  // fall constant.
  EXPECT_DOUBLE_EQ(detector.riseCoeff, std::exp(-1.0 / 48000.0));
  EXPECT_DOUBLE_EQ(detector.fallCoeff, std::exp(-1.0 / 480.0));
  EXPECT_EQ(detector.lastSampleRate, 48000);

  // A second reset at the same rate restarts the mode but keeps the coefficients.
  plug.Param(kAutoInput)->SetValue(1.0);
  std::vector<double> l(512, 0.2), r(512, 0.2), ol(512), orr(512);
  plug.Run(l, r, ol, orr);
  ASSERT_NE(detector.smoothedGain, 0.0);
  plug.ResetState();
  EXPECT_EQ(detector.smoothedGain, 0.0);
  EXPECT_EQ(detector.maxLevel, -100.0);
  EXPECT_EQ(detector.gain, 1.0);
  EXPECT_EQ(detector.stage1.value, 0.0);
  EXPECT_DOUBLE_EQ(detector.riseCoeff, std::exp(-1.0 / 48000.0));

  ScriptedSpoolex odd(44100.7);
  // A fractional rate is truncated, not rounded: 44100.7 becomes 44100, not 44101.
  EXPECT_EQ(odd.Tape().sampleRate, 44100);
  EXPECT_EQ(odd.AutoInput().lastSampleRate, 44100);
}

// A rate that is not finite or not above 0 is refused (the rate stays); any other is clamped into
// 1..768000 Hz. Before, 2^31 Hz was an undefined conversion to int and 10^9 Hz overflowed the
// meters' and the detector's sample counts.
TEST(ParamMapping, ResetStateAtNonsenseRatesKeepsEverythingFinite) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double asked;
    int used;
  };
  // Every refused rate falls back to 44100. 0.5 is above 0, so it is clamped up to 1 rather than
  // refused.
  for (const Case c : {Case{0, 44100}, Case{-48000, 44100}, Case{nan, 44100}, Case{inf, 44100}, Case{-inf, 44100},
                       Case{0.5, 1}, Case{1e9, 768000}, Case{2147483648.0, 768000}, Case{1e300, 768000}}) {
    SCOPED_TRACE(c.asked);
    ScriptedSpoolex plug(c.asked);
    EXPECT_EQ(plug.SampleRate(), c.used);
    EXPECT_EQ(plug.Tape().sampleRate, c.used);
    EXPECT_EQ(plug.AutoInput().lastSampleRate, c.used);
    plug.Param(kAutoInput)->SetValue(1.0);
    std::vector<double> l(512), r(512), ol(512), orr(512);
    FillSines(l, r, 0, 0.5, 48000.0);
    plug.Run(l, r, ol, orr);
    // ASSERT stops at the first non-finite sample and reports its index.
    for (std::size_t i = 0; i < ol.size(); ++i) ASSERT_TRUE(std::isfinite(ol[i]) && std::isfinite(orr[i])) << i;
    EXPECT_TRUE(std::isfinite(plug.AutoInput().smoothedGain));
  }
}

TEST(ParamMapping, RestoredStateWithCompensationKeepsTheInputLevel) {
  ScriptedSpoolex plug;
  StateChunk chunk;
  // The chunk holds an int32 count of 11 followed by 11 doubles, 4 + 11 × 8 = 92 bytes, which
  // UnserializeParams is expected to report as consumed.
  chunk.Append(std::int32_t{11});
  for (double v : {5.0, 0.0, 0.0, 2.0, 1.0, 0.0, 0.0, 1.0, 0.0, 0.0, -76.0}) chunk.Append(v);
  EXPECT_EQ(plug.UnserializeParams(chunk, 0), 92);
  // With compensation restored on, the saved input level is expected to be kept and the output set
  // to its opposite.
  EXPECT_EQ(plug.Param(kInputLevel)->Value(), 5.0);
  EXPECT_EQ(plug.Param(kOutputLevel)->Value(), -5.0);
  EXPECT_EQ(plug.Tape().inputGain, std::exp(5.0 * kDbToGain));
  EXPECT_EQ(plug.Tape().outputGain, std::exp(-5.0 * kDbToGain));
}

TEST(ParamMapping, GroupJoinLeaveAndMirroredDeck) {
  ScriptedSpoolex a, b;
  ASSERT_TRUE(a.Group()->HasSegment());
  // Normalized 2/8 is the third entry, "Group 2", which Group() reports as 1.
  a.SetParameterFromGUI(kGroup, 2.0 / 8.0);  // "Group 2"
  b.SetParameterFromGUI(kGroup, 2.0 / 8.0);
  EXPECT_EQ(a.Group()->Group(), 1);
  EXPECT_FALSE(b.Group()->Ungrouped());

  b.SetParameterFromGUI(kDeckType, 3.0 / 7.0);
  b.SetParameterFromGUI(kInputLevel, 1.0);
  a.changes.clear();
  // a.changes is cleared first, so only what IdleHook reports counts. Idling is expected to pull
  // b's published deck into a, but not b's input level.
  a.IdleHook();
  EXPECT_EQ(a.Param(kDeckType)->Value(), 3.0);
  EXPECT_EQ(a.Tape().voicing.deck, 3) << "taken values reach the tape model";
  EXPECT_EQ(a.Param(kInputLevel)->Value(), 0.0) << "levels stay per instance";
  bool reported = false;
  for (const auto& change : a.changes) reported |= change == std::make_pair(int{kDeckType}, int{kChangeFromPlug});
  EXPECT_TRUE(reported);

  const double inputGain = a.Tape().inputGain;
  a.SetParameterFromGUI(kGroup, 0.0);
  EXPECT_TRUE(a.Group()->Ungrouped());
  // Leaving the group is expected not to change the sound: the input gain and deck stay as they
  // were.
  EXPECT_EQ(a.Tape().inputGain, inputGain);
  EXPECT_EQ(a.Tape().voicing.deck, 3);
  b.SetParameterFromGUI(kDeckType, 1.0);
  a.IdleHook();
  EXPECT_EQ(a.Param(kDeckType)->Value(), 3.0) << "an instance out of the group takes nothing";
}
