/*
 * Tests the plug-in base through RecordingPlug. It covers the defaults after construction,
 * parameter changes from the editor, the recursive lock, parameter serialising and comparison,
 * default presets, the default copy-through block, denormal flushing on render paths, MIDI
 * pass-through and editor attachment. ThreeParamPlug supplies a real, a switch and a four-way
 * choice; FakeEditor records what the base sends to an editor.
 */
#include "core/IPlugBase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

#include "core/DenormalGuard.h"
#include "tests/core/RecordingPlug.h"

namespace {

#if defined(__SSE2__)
// Only SSE2 builds run the flush-to-zero test; others skip it.
constexpr bool kDenormalGuardWorks = true;
#else
constexpr bool kDenormalGuardWorks = false;
#endif

// Three parameters: a real level, a switch and a choice of four.
class ThreeParamPlug : public RecordingPlug {
 public:
  ThreeParamPlug() {
    Param(0)->DefineReal("Input level", 0.0, -18.0, 18.0, 0.1, "dB");
    Param(1)->DefineSwitch("Auto input", false);
    Param(2)->DefineChoice("Auto input Level", 0, 4);
    // Labels the four keys "+0 VU" to "+3 VU" by adding k to the character '0'.
    for (int k = 0; k < 4; ++k) Param(2)->AddValueText(k, (std::string("+") + char('0' + k) + " VU").c_str());
  }
};

class FakeEditor : public IEditorView {
 public:
  // Counts bitmap creation and records each parameter update with its index, value and whether it
  // was normalised, for the attach and refresh checks.
  void CreateDrawBitmaps() override { ++bitmapsCreated; }
  void UpdateParameterControls(int index, double value, bool normalized) override {
    updates.push_back({index, value, normalized});
  }
  void MarkAllDirty() override {}
  struct Update { int index; double value; bool normalized; };
  int bitmapsCreated = 0;
  std::vector<Update> updates;
};

}  // namespace

TEST(IPlugBase, NewBaseDefaults) {
  RecordingPlug plug(2, "1-1 2-2", 1);
  EXPECT_EQ(plug.HostId(), -1);
  EXPECT_EQ(plug.HostVersion(), 0);
  EXPECT_EQ(plug.SampleRate(), 44100.0);
  EXPECT_EQ(plug.BlockSize(), 0);
  // 4 is the last argument RecordingPlug passes to the base.
  EXPECT_EQ(plug.ApiId(), 4);
  EXPECT_EQ(plug.ParamCount(), 2);
  EXPECT_EQ(plug.Param(0)->kind, kParamNone);
  // Indexes outside 0..ParamCount-1 give nullptr rather than a parameter.
  EXPECT_EQ(plug.Param(2), nullptr);
  EXPECT_EQ(plug.Param(-1), nullptr);
  EXPECT_FALSE(plug.PresetAt(0).used);
  // An unused slot is named "empty" in lower case, unlike the "Empty" that a null preset name
  // gives below.
  EXPECT_EQ(plug.PresetAt(0).name, "empty");
  EXPECT_EQ(plug.GetGUI(), nullptr);
}

TEST(IPlugBase, SetParameterFromGUISetsStepsTellsHostAndHandler) {
  ThreeParamPlug plug;
  plug.SetParameterFromGUI(2, 0.5);
  // Normalised 0.5 of the 0..3 choice is 1.5, kept unrounded; the text below shows key 1 for it.
  EXPECT_DOUBLE_EQ(plug.Param(2)->Value(), 1.5);
  char text[32];
  plug.Param(2)->FormatForHost(plug.Param(2)->Value(), false, true, text);
  EXPECT_STREQ(text, "+1 VU");
  ASSERT_EQ(plug.hostValues.size(), 1u);
  EXPECT_EQ(plug.hostValues[0], std::make_pair(2, 0.5)) << "the host hears the value before stepping";
  ASSERT_EQ(plug.changes.size(), 1u);
  EXPECT_EQ(plug.changes[0], std::make_pair(2, int{kChangeFromEditor}));
}

TEST(IPlugBase, LockIsRecursiveAndExcludesOtherThreads) {
  ThreeParamPlug plug;
  std::unique_lock outer(plug.PlugLock());
  {
    // Nested acquisition on the same thread, as block processing calling the handler does.
    std::lock_guard inner(plug.PlugLock());
    plug.SetParameterFromGUI(0, 1.0);
  }
  // Starts true, so a false result can only come from try_lock actually failing.
  std::atomic<bool> otherGotIt{true};
  // try_lock from another thread fails while this thread holds the lock; the thread releases the
  // lock only if it got it.
  std::thread other([&] { otherGotIt = plug.PlugLock().try_lock(); if (otherGotIt) plug.PlugLock().unlock(); });
  other.join();
  EXPECT_FALSE(otherGotIt) << "another thread must not enter while the lock is held";
  outer.unlock();
  std::thread after([&] { otherGotIt = plug.PlugLock().try_lock(); if (otherGotIt) plug.PlugLock().unlock(); });
  after.join();
  EXPECT_TRUE(otherGotIt);
}

TEST(IPlugBase, CompareParamsUsesSinglePrecisionTolerance) {
  ThreeParamPlug plug;
  plug.Param(0)->SetValue(3.25);
  StateChunk saved;
  ASSERT_TRUE(plug.SerializeParams(saved));
  // One 4-byte count, then one 8-byte double for each of the three parameters: 28 bytes.
  EXPECT_EQ(saved.Size(), 4 + 3 * 8);
  EXPECT_TRUE(plug.CompareParams(saved, 0));
  plug.Param(0)->SetValue(3.25 + 0.000001);
  EXPECT_TRUE(plug.CompareParams(saved, 0)) << "1e-6 is below the tolerance";
  plug.Param(0)->SetValue(3.25 + 0.001);
  EXPECT_FALSE(plug.CompareParams(saved, 0));
  StateChunk shortChunk;
  // A count of 3 with no values after it, so reading the values runs off the end.
  shortChunk.Append(std::int32_t{3});
  EXPECT_FALSE(plug.CompareParams(shortChunk, 0)) << "missing values are not equal";
}

TEST(IPlugBase, StoreDefaultPresetFillsFreeSlotsOnly) {
  ThreeParamPlug plug;
  // Stores the current values as preset 0, the only slot, under the name given.
  plug.StoreDefaultPreset("-", 1);
  EXPECT_TRUE(plug.PresetAt(0).used);
  EXPECT_EQ(plug.PresetAt(0).name, "-");
  EXPECT_EQ(plug.PresetAt(0).chunk.Size(), 28);
  plug.Param(0)->SetValue(5.0);
  // Runs with no free slot left, so the changed parameter value is not stored.
  plug.StoreDefaultPreset("second", 1);
  EXPECT_EQ(plug.PresetAt(0).name, "-") << "no free slot: nothing changes";
  EXPECT_EQ(plug.PresetAt(0).chunk.Size(), 28);

  RecordingPlug two(1, "1-1", 2);
  two.Param(0)->DefineReal("x", 0, 0, 1, 0.1);
  // Asks for 3 presets where only 2 slots exist; both get "Empty" for the null name.
  two.StoreDefaultPreset(nullptr, 3);
  EXPECT_EQ(two.PresetAt(0).name, "Empty");
  EXPECT_EQ(two.PresetAt(1).name, "Empty");
}

TEST(IPlugBase, DefaultProcessBlockCopiesAndSilences) {
  RecordingPlug plug(0, "1-2");
  double in0[2] = {0.5, -0.5};
  double out0[2] = {9, 9};
  double out1[2] = {9, 9};
  double* inputs[] = {in0};
  double* outputs[] = {out0, out1};
  // The default ProcessBlock copies input 0 to output 0 and zeroes output 1, which has no matching
  // input.
  plug.ProcessBlock(inputs, outputs, 2);
  EXPECT_EQ(out0[0], 0.5);
  EXPECT_EQ(out0[1], -0.5);
  EXPECT_EQ(out1[0], 0.0);
  EXPECT_EQ(out1[1], 0.0);
}

// Denormal samples and states cost many times a normal operation: every render path of the base
// (binding the host's inputs, processing, passing through) flushes them to zero, and gives the
// thread its own mode back afterwards.
TEST(IPlugBase, RenderPathsFlushDenormalsAndRestoreTheThreadsMode) {
  if (!kDenormalGuardWorks) GTEST_SKIP() << "no flush-to-zero control on this processor";
  class ProbingPlug : public RecordingPlug {
   public:
    ProbingPlug() : RecordingPlug(0, "2-2") {}
    // Records whether the guard is active while processing and halves a denormal. volatile stops
    // the product from being worked out at compile time, so it shows the mode in force at run
    // time.
    void ProcessBlock(double** inputs, double** outputs, int frames) override {
      flushing = DenormalGuard::Active();
      volatile double tiny = 1e-310;
      product = tiny * 0.5;
      RecordingPlug::ProcessBlock(inputs, outputs, frames);
    }
    bool flushing = false;
    double product = -1;
  };
  ProbingPlug plug;
  plug.PrepareBlockSize(4);
  const float denormal = 1e-39f;
  const float in[4] = {denormal, -denormal, 0.25f, denormal};
  float out0[4] = {}, out1[4] = {};
  const float* inputs[] = {in, in};
  float* outputs[] = {out0, out1};
  plug.ConnectInputs(0, 2, true);
  plug.ConnectOutputs(0, 2, true);

  // Runs once with no guard before the calls and once inside an outer guard, checking that each
  // pass ends in the mode it began with.
  for (bool before : {false, true}) {
    std::optional<DenormalGuard> outer;
    if (before) outer.emplace();
    plug.BindInputs(0, 2, inputs, 4);
    // 1e-39f is below the smallest normal float, so with flushing it reads as 0.
    EXPECT_EQ(plug.Channels().InputPointers()[0][0], 0.0) << "a denormal input is silence";
    EXPECT_EQ(plug.Channels().InputPointers()[0][2], 0.25);
    plug.BindOutputs(0, 2, outputs);
    plug.RunBlock(4);
    EXPECT_TRUE(plug.flushing);
    EXPECT_EQ(plug.product, 0.0);
    plug.PassBlock(4);
    // Output 1 sample 3 comes from the denormal at input 1 sample 3, and comes out as 0.
    EXPECT_EQ(out1[3], 0.0f);
    EXPECT_EQ(DenormalGuard::Active(), before) << "the thread's own mode comes back";
  }
  // No guard is alive here, so the same product stays nonzero.
  volatile double tiny = 1e-310;
  EXPECT_GT(tiny * 0.5, 0.0) << "outside a render call denormals are left alone";
}

TEST(IPlugBase, ReceiveMidiPassesToSendMidi) {
  RecordingPlug plug;
  MidiMessage message;
  message.status = 0x90;
  message.data1 = 60;
  plug.ReceiveMidi(message);
  ASSERT_EQ(plug.sentMidi.size(), 1u);
  EXPECT_EQ(plug.sentMidi[0].data1, 60);
}

TEST(IPlugBase, AttachEditorGivesNormalisedValuesAndRefreshGivesRealOnes) {
  ThreeParamPlug plug;
  plug.AttachEditor(nullptr);
  EXPECT_EQ(plug.GetGUI(), nullptr);

  auto owned = std::make_unique<FakeEditor>();
  FakeEditor* editor = owned.get();
  plug.Param(0)->SetValue(9.0);
  // Attaching creates the draw bitmaps once and sends the three parameters normalised: 9 in
  // -18..18 gives (9 + 18) / 36 = 0.75.
  plug.AttachEditor(std::move(owned));
  EXPECT_EQ(plug.GetGUI(), editor);
  EXPECT_EQ(editor->bitmapsCreated, 1);
  ASSERT_EQ(editor->updates.size(), 3u);
  EXPECT_DOUBLE_EQ(editor->updates[0].value, 0.75);
  EXPECT_TRUE(editor->updates[0].normalized);

  editor->updates.clear();
  // A refresh sends real values instead, one per parameter in index order.
  plug.RefreshEditorValues();
  ASSERT_EQ(editor->updates.size(), 3u);
  EXPECT_EQ(editor->updates[0].value, 9.0);
  EXPECT_FALSE(editor->updates[0].normalized);
  EXPECT_EQ(editor->updates[2].index, 2);
}
