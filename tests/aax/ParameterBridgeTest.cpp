/*
 * Drives the test plug-in through the host-facing parameter interface of one initialised stereo
 * instance. The fixture attaches a recording editor before Initialize, then clears editor updates,
 * plug change records and automation events, so each test sees only what it causes. The host
 * automation answers set requests at once unless the deferred fixture is used. Values flow from
 * host to plug-in, editor and change handler, and from plug-in to host as touch, request and
 * release. The host-visible change counter, chunk save, restore and compare, value gating and
 * object lifetime are checked along the way.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "aax/LiveObjectCount.h"
#include "aax/interface/AAX_CString.h"
#include "core/ChangeSource.h"
#include "core/StateChunk.h"
#include "tests/aax/TestPlug.h"

namespace {

using Kind = HostAutomation::Kind;

// One initialised test plug-in on the stereo component, its host automation answering at once.
class ParameterBridgeTest : public ::testing::Test {
 protected:
  explicit ParameterBridgeTest(HostAutomation::Mode mode = HostAutomation::Mode::Immediate)
      : instance(described.Effect(), described.Stereo(), {44100.0f, mode, true}) {
    plug().AttachEditor(std::make_unique<RecordingEditor>(&editorUpdates));
    EXPECT_EQ(instance.Initialize(), kAAX_Success);
    editorUpdates.clear();
    plug().changes.clear();
    instance.Automation().ClearEvents();
  }

  TestPlug& plug() { return PlugOf(instance); }
  AAX_IACFEffectParameters& params() { return instance.Parameters(); }
  // Set to -1 first so a call that does not write the count shows up as -1.
  std::int32_t changes() {
    std::int32_t count = -1;
    params().GetNumberOfChanges(&count);
    return count;
  }

  DescribedTestEffect described;
  PluginInstance instance;
  std::vector<RecordingEditor::Update> editorUpdates;
};

// Index 0 is the master bypass, with the empty identifier; the plug-in's parameters follow in
// order as "1" to "4". Two-state and choice parameters are discrete with their own step counts,
// and the others are continuous with 128.
TEST_F(ParameterBridgeTest, PublishesBypassThenOneHostParameterPerPlugParameter) {
  ASSERT_EQ(instance.ParameterCount(), 5);
  EXPECT_EQ(instance.MasterBypassId(), "");
  struct Expected {
    const char* id;
    const char* name;
    std::int32_t steps;
    std::int32_t type;
    const char* text;
  };
  const Expected table[] = {{"", "Master Bypass", 2, kAAX_ParameterTypeDiscrete, "bypass"},
                            {"1", "Level", 128, kAAX_ParameterTypeContinuous, "0.00dB"},
                            {"2", "Switch", 2, kAAX_ParameterTypeDiscrete, "off"},
                            {"3", "Choice", 4, kAAX_ParameterTypeDiscrete, "one"},
                            {"4", "Count", 128, kAAX_ParameterTypeContinuous, "3.00x"}};
  for (int i = 0; i < 5; ++i) {
    const Expected& e = table[i];
    EXPECT_EQ(instance.ParameterId(i), e.id) << "index " << i;
    EXPECT_EQ(instance.ParameterName(e.id), e.name) << e.name;
    std::int32_t value = -1;
    EXPECT_EQ(params().GetParameterNumberOfSteps(e.id, &value), kAAX_Success);
    EXPECT_EQ(value, e.steps) << e.name;
    EXPECT_EQ(params().GetParameterType(e.id, &value), kAAX_Success);
    EXPECT_EQ(value, e.type) << e.name;
    EXPECT_EQ(instance.ValueString(e.id), e.text) << e.name;
    EXPECT_EQ(params().GetParameterIndex(e.id, &value), kAAX_Success);
    EXPECT_EQ(value, i);
  }
  // Registration with the host, one per host parameter.
  EXPECT_EQ(instance.Automation().Count(Kind::Register), 5);
  // The host's sample rate was read once and the plug-in reset.
  EXPECT_DOUBLE_EQ(plug().SampleRate(), 44100.0);
  // One reset and one rate query, both from Initialize.
  EXPECT_EQ(plug().resets.load(), 1);
  EXPECT_EQ(instance.Controller().SampleRateQueries(), 1);
}

TEST_F(ParameterBridgeTest, UnknownIdentifiersAnswerInvalidId) {
  // None of these is published: "5" is past the end, "0" is unused, "12" does not match "1", and
  // the bypass answers only to the empty identifier, not to the literal text.
  for (const char* id : {"5", "0", "12", "MasterBypassID", "x"}) {
    double value = 0.0;
    bool flag = false;
    std::int32_t number = 0;
    AAX_CString text;
    EXPECT_EQ(params().ApplyHostValue(id, 1.0, 0), kAAX_ErrorInvalidParameterId) << id;
    EXPECT_EQ(params().GetParameterNormalizedValue(id, &value), kAAX_ErrorInvalidParameterId) << id;
    EXPECT_EQ(params().GetParameterValueString(id, &text, 31), kAAX_ErrorInvalidParameterId) << id;
    EXPECT_EQ(params().GetParameterValueFromString(id, &value, "1"), kAAX_ErrorInvalidParameterId) << id;
    EXPECT_EQ(params().GetParameterIsAutomatable(id, &flag), kAAX_ErrorInvalidParameterId) << id;
    EXPECT_EQ(params().GetParameterNumberOfSteps(id, &number), kAAX_ErrorInvalidParameterId) << id;
    EXPECT_EQ(params().SetParameterNormalizedValue(id, 0.5), kAAX_ErrorInvalidParameterId) << id;
    EXPECT_EQ(params().TouchParameter(id), kAAX_ErrorInvalidParameterId) << id;
    // The name query answers the empty name instead.
    text.Set("stale");
    // Set to "stale" first so the answer is seen overwriting it with the empty name rather than
    // leaving it.
    EXPECT_EQ(params().GetParameterName(id, &text), kAAX_Success) << id;
    EXPECT_EQ(text.Str(), "") << id;
  }
  // No refused call counts as a change or reaches the plug-in.
  EXPECT_EQ(changes(), 0);
  EXPECT_TRUE(plug().changes.empty());
}

TEST_F(ParameterBridgeTest, HostValueReachesPlugEditorAndHandler) {
  // 1.0 on the four-way choice gives real 3. The editor gets the normalised 1.0, the plug-in's
  // handler gets one host-sourced change, and the counter rises by one.
  EXPECT_EQ(params().ApplyHostValue("3", 1.0, 0), kAAX_Success);
  EXPECT_DOUBLE_EQ(plug().Param(TestPlug::kChoice)->Value(), 3.0);
  ASSERT_EQ(editorUpdates.size(), 1u);
  EXPECT_EQ(editorUpdates[0].index, TestPlug::kChoice);
  EXPECT_DOUBLE_EQ(editorUpdates[0].value, 1.0);
  EXPECT_TRUE(editorUpdates[0].normalized);
  ASSERT_EQ(plug().changes.size(), 1u);
  EXPECT_EQ(plug().changes[0], std::make_pair(static_cast<int>(TestPlug::kChoice), static_cast<int>(kChangeFromHost)));
  EXPECT_EQ(changes(), 1);
  // The host parameter posts its new value back; a value without a table text shows so.
  EXPECT_EQ(instance.Automation().Count(Kind::Post), 1);
  EXPECT_EQ(instance.ValueString("3"), "String Not Found");
  EXPECT_DOUBLE_EQ(instance.NormalizedValue("3"), 1.0);
}

TEST_F(ParameterBridgeTest, MasterBypassChangesOnlyItsHostParameter) {
  // 0.7 on the two-state bypass reads back as on and 1.0. It reaches neither the plug-in nor the
  // editor, but still counts one change.
  EXPECT_EQ(params().ApplyHostValue("", 0.7, 0), kAAX_Success);
  EXPECT_EQ(instance.ValueString(""), "on");
  EXPECT_DOUBLE_EQ(instance.NormalizedValue(""), 1.0);
  EXPECT_TRUE(plug().changes.empty());
  EXPECT_TRUE(editorUpdates.empty());
  EXPECT_EQ(changes(), 1);
}

TEST_F(ParameterBridgeTest, TextsConvertThroughDisplayAndTaper) {
  double normalized = -1.0;
  // Level spans 36 dB upward from -18, so -6.5 dB is 11.5 dB above the bottom, giving 11.5/36. The
  // unit may be left off, and text that is no number is refused.
  EXPECT_EQ(params().GetParameterValueFromString("1", &normalized, "-6.5dB"), kAAX_Success);
  EXPECT_DOUBLE_EQ(normalized, 11.5 / 36.0);
  EXPECT_EQ(params().GetParameterValueFromString("1", &normalized, "-6.5"), kAAX_Success);
  EXPECT_DOUBLE_EQ(normalized, 11.5 / 36.0);
  EXPECT_EQ(params().GetParameterValueFromString("1", &normalized, "abc"), kAAX_ErrorInvalidStringConversion);
  // The choice text "two" is index 2 of 0..3, giving 2/3; a text the choice does not know is
  // refused.
  EXPECT_EQ(params().GetParameterValueFromString("3", &normalized, "two"), kAAX_Success);
  EXPECT_DOUBLE_EQ(normalized, 2.0 / 3.0);
  EXPECT_EQ(params().GetParameterValueFromString("3", &normalized, "again"), kAAX_ErrorInvalidStringConversion);
  EXPECT_EQ(params().GetParameterValueFromString("", &normalized, "on"), kAAX_Success);
  EXPECT_DOUBLE_EQ(normalized, 1.0);

  // A smaller maximum length gives a shorter text: 4 keeps "0.00" and 2 leaves "0".
  EXPECT_EQ(instance.ValueString("1", 4), "0.00");
  EXPECT_EQ(instance.ValueString("1", 2), "0");
  AAX_CString text;
  // 0.25 is -18 + 0.25 × 36 = -9 dB. A negative maximum length still yields the whole text.
  EXPECT_EQ(params().GetParameterStringFromValue("1", 0.25, &text, 31), kAAX_Success);
  EXPECT_EQ(text.Str(), "-9.00dB");
  EXPECT_EQ(params().GetParameterStringFromValue("4", 0.56, &text, -1), kAAX_Success);
  EXPECT_EQ(text.Str(), "5.00x");
}

TEST_F(ParameterBridgeTest, EditorGestureIsTouchRequestReleaseAndHostEcho) {
  // Begin and end each yield two events, and the immediate host's post lands between request and
  // release. 0.75 sets the level to -18 + 0.75 × 36 = 9 dB.
  plug().BeginHostEdit(TestPlug::kLevel);
  plug().SetParameterFromGUI(TestPlug::kLevel, 0.75);
  plug().EndHostEdit(TestPlug::kLevel);
  const auto events = instance.Automation().Events();
  std::vector<Kind> kinds;
  for (const auto& event : events) {
    kinds.push_back(event.kind);
    EXPECT_EQ(event.id, "1");
  }
  EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Touch, Kind::Touch, Kind::Request, Kind::Post, Kind::Release,
                                      Kind::Release}));
  EXPECT_DOUBLE_EQ(plug().Param(TestPlug::kLevel)->Value(), 9.0);
  // A host answering at once echoes inside the set request, before the editor's own handling.
  EXPECT_EQ(plug().changes, (std::vector<std::pair<int, int>>{{TestPlug::kLevel, kChangeFromHost},
                                                             {TestPlug::kLevel, kChangeFromEditor}}));
}

TEST_F(ParameterBridgeTest, PlugSideCallsWithUnknownIndicesDoNothing) {
  // Indices below 0 or from kParams up are ignored by every plug-side call, so no event reaches
  // the host.
  plug().NotifyHostValue(-1, 0.5);
  plug().NotifyHostValue(TestPlug::kParams, 0.5);
  plug().BeginHostEdit(17);
  plug().EndHostEdit(-3);
  EXPECT_TRUE(instance.Automation().Events().empty());
  // HostParamId gives null past the last parameter and "4" for the last one.
  EXPECT_EQ(plug().HostParamId(TestPlug::kParams), nullptr);
  EXPECT_STREQ(plug().HostParamId(TestPlug::kCount), "4");
}

TEST_F(ParameterBridgeTest, InitialisingAgainKeepsOneSetOfParameters) {
  EXPECT_EQ(instance.Uninitialize(), kAAX_Success);
  // Without the host's automation a set request is stored by the host parameter itself.
  EXPECT_EQ(params().SetParameterNormalizedValue("2", 1.0), kAAX_Success);
  EXPECT_DOUBLE_EQ(instance.NormalizedValue("2"), 1.0);
  // A second Initialize keeps five host parameters, does not reset the plug-in again, and keeps
  // the index-to-identifier map.
  EXPECT_EQ(instance.Initialize(), kAAX_Success);
  EXPECT_EQ(instance.ParameterCount(), 5);
  EXPECT_EQ(plug().resets.load(), 1);
  EXPECT_STREQ(plug().HostParamId(TestPlug::kCount), "4");
  EXPECT_EQ(plug().HostParamId(TestPlug::kParams), nullptr);
}

TEST_F(ParameterBridgeTest, LatencyGoesToHostAndBase) {
  // The new latency reaches both the host controller and the plug-in base. SendMidi answers 0, and
  // CountStateChange adds one to the host-visible counter.
  plug().ChangeLatency(64);
  EXPECT_EQ(instance.Controller().Latency(), 64);
  EXPECT_EQ(plug().Latency(), 64);
  EXPECT_EQ(plug().SendMidi(MidiMessage{}), 0);
  plug().CountStateChange();
  EXPECT_EQ(changes(), 1);
}

// The same instance with a host that answers set requests only when asked.
class DeferredBridgeTest : public ParameterBridgeTest {
 protected:
  DeferredBridgeTest() : ParameterBridgeTest(HostAutomation::Mode::Deferred) {}
};

TEST_F(DeferredBridgeTest, SetRequestChangesNothingUntilHostAnswers) {
  // The deferred host holds the request, so neither the host parameter nor the plug-in moves until
  // ApplyPending answers the one held request.
  plug().NotifyHostValue(TestPlug::kSwitch, 1.0);
  EXPECT_DOUBLE_EQ(instance.NormalizedValue("2"), 0.0);
  EXPECT_TRUE(plug().changes.empty());
  EXPECT_EQ(instance.Automation().ApplyPending(), 1);
  EXPECT_DOUBLE_EQ(instance.NormalizedValue("2"), 1.0);
  EXPECT_DOUBLE_EQ(plug().Param(TestPlug::kSwitch)->Value(), 1.0);
}

// ---- State chunks

TEST_F(ParameterBridgeTest, ChunkCallsUseTheUniqueId) {
  // There is one chunk, and its id is the plug-in's unique id.
  const AAX_CTypeID id = plug().UniqueId();
  std::int32_t count = 0;
  EXPECT_EQ(params().GetNumberOfChunks(&count), kAAX_Success);
  EXPECT_EQ(count, 1);
  // Outputs are set to non-zero values first so the failing calls are seen zeroing them.
  AAX_CTypeID found = 7;
  EXPECT_EQ(params().ChunkIdAt(0, &found), kAAX_Success);
  EXPECT_EQ(found, id);
  EXPECT_EQ(params().ChunkIdAt(1, &found), kAAX_ErrorInvalidChunkIndex);
  EXPECT_EQ(found, 0u);
  std::uint32_t size = 99;
  EXPECT_EQ(params().ChunkSize(id + 1, &size), kAAX_ErrorInvalidChunkId);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(params().ChunkSize(id, &size), kAAX_Success);
  // Four bytes plus eight per plug-in parameter.
  EXPECT_EQ(size, 4u + 8u * TestPlug::kParams);
  ChunkRecord record(size);
  EXPECT_EQ(params().ReadChunk(id + 1, record.Get()), kAAX_ErrorInvalidChunkId);
  EXPECT_EQ(params().WriteChunk(id + 1, record.Get()), kAAX_ErrorInvalidChunkId);
}

TEST_F(ParameterBridgeTest, SavedChunkHoldsTheSerializedState) {
  // The saved bytes and the record's size match what SerializeParams writes for the current state,
  // and the chunk compares equal.
  params().ApplyHostValue("1", 0.25, 0);
  AAX_Result result = -1;
  const ChunkRecord record = instance.SaveChunk(&result);
  EXPECT_EQ(result, kAAX_Success);
  StateChunk expected;
  ASSERT_TRUE(plug().SerializeParams(expected));
  EXPECT_EQ(record.Get()->size, expected.Size());
  EXPECT_EQ(record.Data(), std::vector<std::uint8_t>(expected.Data(), expected.Data() + expected.Size()));
  EXPECT_TRUE(instance.CompareChunk(record));
}

TEST_F(ParameterBridgeTest, WrittenChunkRestoresAndTellsTheHostEveryValue) {
  // Saved at the defaults: level 0 dB, choice 1.
  const ChunkRecord saved = instance.SaveChunk();
  params().ApplyHostValue("1", 1.0, 0);
  params().ApplyHostValue("3", 0.0, 0);
  EXPECT_FALSE(instance.CompareChunk(saved));
  instance.Automation().ClearEvents();
  plug().changes.clear();
  editorUpdates.clear();
  const std::int32_t before = changes();

  // Restoring sends one request per plug-in parameter, in index order as "1" to "4". The host
  // applies each at once, so level reads (0 + 18) / 36 = 0.5 and choice reads 1/3.
  EXPECT_EQ(instance.RestoreChunk(saved), kAAX_Success);
  EXPECT_DOUBLE_EQ(plug().Param(TestPlug::kLevel)->Value(), 0.0);
  EXPECT_DOUBLE_EQ(plug().Param(TestPlug::kChoice)->Value(), 1.0);
  const auto requests = instance.Automation().EventsOf(Kind::Request);
  ASSERT_EQ(requests.size(), static_cast<std::size_t>(TestPlug::kParams));
  for (int i = 0; i < TestPlug::kParams; ++i) {
    EXPECT_EQ(requests[static_cast<std::size_t>(i)].id, std::to_string(i + 1));
  }
  // The host answered each request at once; the host parameters follow the restored state.
  EXPECT_DOUBLE_EQ(instance.NormalizedValue("1"), 0.5);
  EXPECT_DOUBLE_EQ(instance.NormalizedValue("3"), 1.0 / 3.0);
  EXPECT_FALSE(editorUpdates.empty());
  // One for the write, one for each host answer that applied a value.
  EXPECT_EQ(changes(), before + 1 + TestPlug::kParams);
  EXPECT_TRUE(instance.CompareChunk(saved));
}

TEST_F(ParameterBridgeTest, ChunkThatIsNotAWholeStateIsRefusedWithNothingChanged) {
  params().ApplyHostValue("1", 0.75, 0);
  const ChunkRecord saved = instance.SaveChunk();
  std::vector<std::uint8_t> bytes = saved.Data();
  // Two bytes short of a whole state.
  bytes.resize(bytes.size() - 2);
  instance.Automation().ClearEvents();
  plug().changes.clear();
  const std::int32_t before = changes();

  // The cut chunk is refused before anything is applied: values, handler records, host requests
  // and the counter all stay as they were.
  EXPECT_EQ(instance.RestoreChunk(ChunkRecord::WithData(plug().UniqueId(), bytes)), kAAX_ErrorInvalidArgument);
  EXPECT_TRUE(instance.CompareChunk(saved)) << "no value changed";
  EXPECT_TRUE(plug().changes.empty());
  EXPECT_TRUE(instance.Automation().EventsOf(Kind::Request).empty()) << "nothing to tell the host";
  EXPECT_EQ(changes(), before);
}

// A host value that is not finite is refused, one outside 0..1 taken as the nearest end: the
// plug-in value, the host parameter and the editor agree afterwards.
TEST_F(ParameterBridgeTest, HostValuesAreGatedBeforeEitherSideTakesThem) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  params().ApplyHostValue("1", 0.75, 0);
  params().ApplyHostValue("3", 1.0 / 3.0, 0);
  for (const char* id : {"1", "3"}) {
    // NaN and either infinity are refused on both parameters, and neither plug-in value moves,
    // whichever identifier was sent.
    for (double bad : {nan, inf, -inf}) {
      SCOPED_TRACE(testing::Message() << id << " set to " << bad);
      const double level = plug().Param(TestPlug::kLevel)->Value();
      const double choice = plug().Param(TestPlug::kChoice)->Value();
      EXPECT_EQ(params().ApplyHostValue(id, bad, 0), kAAX_ErrorInvalidArgument);
      EXPECT_EQ(plug().Param(TestPlug::kLevel)->Value(), level);
      EXPECT_EQ(plug().Param(TestPlug::kChoice)->Value(), choice);
    }
  }
  struct Case {
    const char* id;
    int index;
    double sent;
    double normalized;
  };
  // Out-of-range values clamp: -1 and -1e300 land at 0, while 1e300 and 7.5 land at 1. The
  // plug-in, the host parameter and the editor's last update all show the clamped end.
  for (const Case& c : {Case{"1", TestPlug::kLevel, -1.0, 0.0}, Case{"1", TestPlug::kLevel, 1e300, 1.0},
                        Case{"3", TestPlug::kChoice, -1e300, 0.0}, Case{"3", TestPlug::kChoice, 7.5, 1.0}}) {
    SCOPED_TRACE(testing::Message() << c.id << " set to " << c.sent);
    editorUpdates.clear();
    EXPECT_EQ(params().ApplyHostValue(c.id, c.sent, 0), kAAX_Success);
    const IPlugParam& param = *plug().Param(c.index);
    // Normalised 0 must give the parameter's minimum, and 1 its maximum.
    EXPECT_EQ(param.Value(), c.normalized == 0.0 ? param.minimum : param.maximum);
    EXPECT_DOUBLE_EQ(instance.NormalizedValue(c.id), c.normalized);
    ASSERT_FALSE(editorUpdates.empty());
    EXPECT_DOUBLE_EQ(editorUpdates.back().value, c.normalized);
  }
}

TEST_F(ParameterBridgeTest, CompareWithAnotherProductsChunkAnswersEqual) {
  // With the same id, a changed state compares unequal. Relabelled with another product's id, the
  // chunk is reported equal, with success.
  ChunkRecord other = instance.SaveChunk();
  params().ApplyHostValue("1", 1.0, 0);
  EXPECT_FALSE(instance.CompareChunk(other));
  other.Get()->chunkId = AAX_FourCharCode("Othr");
  AAX_Result result = -1;
  EXPECT_TRUE(instance.CompareChunk(other, &result));
  EXPECT_EQ(result, kAAX_Success);
}

// The created object adds one to the live count. The successful query adds a reference, so the
// first Release returns 1 and the object stays until the queried pointer is released.
TEST(EffectParametersLife, CountsItselfWhileAlive) {
  const int before = liveObjectCount.load();
  IACFUnknown* created = CreateTestPlug();
  EXPECT_EQ(liveObjectCount.load(), before + 1);
  void* again = nullptr;
  ASSERT_EQ(created->QueryInterface(IID_IAAXEffectParametersV1, &again), kAAX_Success);
  EXPECT_EQ(created->Release(), 1u);
  EXPECT_EQ(liveObjectCount.load(), before + 1);
  static_cast<IACFUnknown*>(again)->Release();
  EXPECT_EQ(liveObjectCount.load(), before);
}

TEST(EffectParametersLife, InitialiseWithoutHostContextFails) {
  IACFUnknown* created = CreateTestPlug();
  auto* params = static_cast<AAX_IACFEffectParameters*>(created);
  // Without a host context, Initialize fails and publishes no parameters.
  EXPECT_EQ(params->Initialize(nullptr), kAAX_ErrorNotInitialized);
  std::int32_t count = -1;
  params->GetNumberOfParameters(&count);
  EXPECT_EQ(count, 0);
  created->Release();
}

}  // namespace
