// The LV2 editor's parameter view: what port events do to the controls, what
// edits write to the ports, and how the plug-in's own changes are shown and
// written back without fighting the user; and what the editor reads of the
// host's features.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <lv2/atom/atom.h>
#include <lv2/options/options.h>

#include "controls/IControl.h"
#include "lv2/ui/LV2UiFeatures.h"
#include "lv2/ui/SpoolexLV2View.h"
#include "plugin/SpoolexParams.h"

namespace {

std::int64_t fakeNowMs = 0;
std::int64_t FakeClock() { return fakeNowMs; }

struct Write {
  std::uint32_t port;
  float value;
};
struct Touch {
  std::uint32_t port;
  bool grabbed;
};

class RecordingLink : public LV2PortLink {
 public:
  void WritePort(std::uint32_t port, float value) override { writes.push_back({port, value}); }
  void TouchPort(std::uint32_t port, bool grabbed) override { touches.push_back({port, grabbed}); }
  std::vector<Write> writes;
  std::vector<Touch> touches;
};

class ParamView : public ::testing::Test {
 protected:
  ParamView() { fakeNowMs = 1000; }

  IControl& ControlOf(int param) {
    IGraphics& editor = view.Editor();
    for (int i = 0; i < editor.NControls(); ++i) {
      if (editor.GetControl(i)->ParamIndex() == param) return *editor.GetControl(i);
    }
    throw std::runtime_error("no control");
  }
  double Normalised(int param, double value) { return view.Param(param)->NormalizedOf(value); }
  void Advance(std::int64_t ms) {
    fakeNowMs += ms;
    view.Reconcile();
  }
  // The host's picture of the plug-in: input ports and the actual values it plays with.
  void HostSays(int param, float input, float actual) {
    view.PortEvent(view.Ports().Param(param), input);
    view.PortEvent(view.Ports().Actual(param), actual);
  }
  // The "Input level" knob's centre, and the left button.
  void KnobCentre(int& x, int& y) {
    const Rect knob = ControlOf(kInputLevel).GetTargetRect();
    x = (knob.left + knob.right) / 2;
    y = (knob.top + knob.bottom) / 2;
  }
  static MouseMods LeftButton() {
    MouseMods mods;
    mods.left = true;
    return mods;
  }
  // Drags the "Input level" knob up by pixels, one move at a time.
  void DragInputKnob(int pixels) {
    int x = 0;
    int y = 0;
    KnobCentre(x, y);
    view.Editor().OnMouseDown(x, y, LeftButton());
    for (int step = 1; step <= pixels; ++step) view.Editor().OnMouseDrag(x, y - step, LeftButton());
    view.Editor().OnMouseUp(x, y - pixels, LeftButton());
  }

  RecordingLink link;
  SpoolexLV2View view{link, FakeClock};
};

TEST_F(ParamView, PortEventsMoveTheControlsAndTheMachinePicture) {
  view.PortEvent(view.Ports().Param(kInputLevel), 6.0f);
  view.PortEvent(view.Ports().Param(kDeckType), 5.0f);
  EXPECT_DOUBLE_EQ(ControlOf(kInputLevel).Value(), Normalised(kInputLevel, 6.0));
  EXPECT_DOUBLE_EQ(ControlOf(kDeckType).Value(), Normalised(kDeckType, 5.0));
  EXPECT_DOUBLE_EQ(view.Editor().GetControl(view.DeckPictureControl())->Value(), DeckPictureValue(5));
  view.PortEvent(view.Ports().Meter(kMeterVuRight), 0.75f);
  EXPECT_DOUBLE_EQ(view.Editor().GetControl(view.MeterControl(kMeterVuRight))->Value(), 0.75);
  // Values the host should never send change nothing.
  view.PortEvent(view.Ports().Param(kInputLevel), std::numeric_limits<float>::quiet_NaN());
  EXPECT_DOUBLE_EQ(view.Param(kInputLevel)->Value(), 6.0);
  EXPECT_TRUE(link.writes.empty());
}

TEST_F(ParamView, AKnobDragWritesThePortBetweenTouchBeginAndEnd) {
  // The knob's target is 133 pixels high with gearing 4: 133 pixels up add a quarter of the range.
  DragInputKnob(133);
  ASSERT_FALSE(link.writes.empty());
  EXPECT_EQ(link.writes.back().port, view.Ports().Param(kInputLevel));
  EXPECT_FLOAT_EQ(link.writes.back().value, 9.0f);
  ASSERT_EQ(link.touches.size(), 2u);
  EXPECT_EQ(link.touches[0].port, view.Ports().Param(kInputLevel));
  EXPECT_TRUE(link.touches[0].grabbed);
  EXPECT_FALSE(link.touches[1].grabbed);
  for (const Write& write : link.writes) EXPECT_EQ(write.port, view.Ports().Param(kInputLevel));
}

TEST_F(ParamView, ThePlugInsOwnChangeIsShownAtOnceAndWrittenBackOnceSettled) {
  HostSays(kAutoInput, 1.0f, 1.0f);
  Advance(1000);
  // The transport stopped: the plug-in switched auto input off by itself.
  view.PortEvent(view.Ports().Actual(kAutoInput), 0.0f);
  Advance(10);
  EXPECT_DOUBLE_EQ(view.Param(kAutoInput)->Value(), 0.0);
  EXPECT_TRUE(link.writes.empty()) << "written back before the value settled";
  Advance(LV2ParamView::kSettleMs);
  ASSERT_EQ(link.writes.size(), 1u);
  EXPECT_EQ(link.writes[0].port, view.Ports().Param(kAutoInput));
  EXPECT_EQ(link.writes[0].value, 0.0f);
  // The host's echo of that write, and the next passes, add nothing: no loop.
  view.PortEvent(view.Ports().Param(kAutoInput), 0.0f);
  view.PortEvent(view.Ports().Actual(kAutoInput), 0.0f);
  Advance(1000);
  Advance(1000);
  EXPECT_EQ(link.writes.size(), 1u);
}

TEST_F(ParamView, AnActualPortsFirstValueIsNeverWrittenBack) {
  // A host that has not run the plug-in yet reports defaults on the output ports;
  // the session's values on the input ports must survive the editor opening.
  HostSays(kDeckType, 5.0f, 0.0f);
  Advance(1000);
  Advance(1000);
  EXPECT_TRUE(link.writes.empty());
  EXPECT_DOUBLE_EQ(view.Param(kDeckType)->Value(), 5.0);
  // Once the plug-in runs it reports the session's value: still nothing to write.
  view.PortEvent(view.Ports().Actual(kDeckType), 5.0f);
  Advance(1000);
  EXPECT_TRUE(link.writes.empty());
}

TEST_F(ParamView, OldActualValuesArrivingDuringAndAfterADragDoNotFightIt) {
  HostSays(kInputLevel, 0.0f, 0.0f);
  DragInputKnob(133);
  const float dragged = link.writes.back().value;
  const std::size_t writesAfterDrag = link.writes.size();
  // The host's round trip lags: actual values from the middle of the drag come in afterwards.
  for (float old : {2.0f, 5.0f, 7.5f}) {
    view.PortEvent(view.Ports().Actual(kInputLevel), old);
    Advance(20);
    EXPECT_NEAR(view.Param(kInputLevel)->Value(), dragged, 1e-5) << "the knob jumped back to " << old;
  }
  view.PortEvent(view.Ports().Actual(kInputLevel), dragged);
  Advance(LV2ParamView::kSettleMs);
  Advance(LV2ParamView::kSettleMs);
  EXPECT_EQ(link.writes.size(), writesAfterDrag) << "an old value was written back";
  EXPECT_NEAR(view.Param(kInputLevel)->Value(), dragged, 1e-5);
}

TEST_F(ParamView, ACoupledLevelFollowsAtOnceAndIsWrittenBackAfterTheDrag) {
  HostSays(kOutputLevel, 0.0f, 0.0f);
  HostSays(kInputLevel, 0.0f, 0.0f);
  IGraphics& editor = view.Editor();
  int x = 0;
  int y = 0;
  KnobCentre(x, y);
  const MouseMods mods = LeftButton();
  editor.OnMouseDown(x, y, mods);
  editor.OnMouseDrag(x, y - 133, mods);
  // Output compensation: the plug-in moved "Output level" opposite.
  view.PortEvent(view.Ports().Actual(kOutputLevel), -9.0f);
  Advance(10);
  EXPECT_DOUBLE_EQ(view.Param(kOutputLevel)->Value(), -9.0) << "the coupled knob does not follow";
  Advance(1000);
  for (const Write& write : link.writes) {
    EXPECT_NE(write.port, view.Ports().Param(kOutputLevel)) << "written back while the drag goes on";
  }
  editor.OnMouseUp(x, y - 133, mods);
  Advance(LV2ParamView::kSettleMs);
  ASSERT_FALSE(link.writes.empty());
  EXPECT_EQ(link.writes.back().port, view.Ports().Param(kOutputLevel));
  EXPECT_EQ(link.writes.back().value, -9.0f);
}

TEST_F(ParamView, AValueTheHostKeepsChangingIsShownButNotWrittenBack) {
  HostSays(kInputLevel, 0.0f, 0.0f);
  // Auto input level: the plug-in moves "Input level" on every block.
  for (int block = 1; block <= 40; ++block) {
    view.PortEvent(view.Ports().Actual(kInputLevel), -0.1f * static_cast<float>(block));
    Advance(33);
  }
  EXPECT_NEAR(view.Param(kInputLevel)->Value(), -4.0, 1e-6);
  EXPECT_TRUE(link.writes.empty());
  Advance(LV2ParamView::kSettleMs);
  ASSERT_EQ(link.writes.size(), 1u);
  EXPECT_NEAR(link.writes[0].value, -4.0f, 1e-6);
}

TEST_F(ParamView, TouchesLeftOpenAreEndedWhenTheEditorCloses) {
  int x = 0;
  int y = 0;
  KnobCentre(x, y);
  view.Editor().OnMouseDown(x, y, LeftButton());
  view.EndOpenTouches();
  view.EndOpenTouches();
  ASSERT_EQ(link.touches.size(), 2u);
  EXPECT_TRUE(link.touches[0].grabbed);
  EXPECT_FALSE(link.touches[1].grabbed);
}

}  // namespace

namespace {

std::vector<std::string> mappedUris;
LV2_URID MapForTest(LV2_URID_Map_Handle, const char* uri) {
  for (std::size_t i = 0; i < mappedUris.size(); ++i) {
    if (mappedUris[i] == uri) return static_cast<LV2_URID>(i + 1);
  }
  mappedUris.emplace_back(uri);
  return static_cast<LV2_URID>(mappedUris.size());
}

TEST(UiFeatures, TheHostsOfferIsReadAndTheScaleFactorRecorded) {
  LV2_URID_Map map{nullptr, MapForTest};
  LV2UI_Touch touch{nullptr, nullptr};
  LV2UI_Resize resize{nullptr, nullptr};
  const float scale = 2.0f;
  const LV2_Options_Option options[] = {
      {LV2_OPTIONS_INSTANCE, 0, MapForTest(nullptr, LV2_UI__scaleFactor), sizeof(float),
       MapForTest(nullptr, LV2_ATOM__Float), &scale},
      {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
  const LV2_Feature parent{LV2_UI__parent, reinterpret_cast<void*>(std::uintptr_t{0x1234})};
  const LV2_Feature touchFeature{LV2_UI__touch, &touch};
  const LV2_Feature resizeFeature{LV2_UI__resize, &resize};
  const LV2_Feature mapFeature{LV2_URID__map, &map};
  const LV2_Feature optionsFeature{LV2_OPTIONS__options, const_cast<LV2_Options_Option*>(options)};
  const LV2_Feature* all[] = {&parent, &touchFeature, &resizeFeature, &mapFeature, &optionsFeature, nullptr};
  const LV2UiFeatures read = LV2UiFeatures::Read(all);
  EXPECT_EQ(read.parent, 0x1234u);
  EXPECT_EQ(read.touch, &touch);
  EXPECT_EQ(read.resize, &resize);
  EXPECT_EQ(read.map, &map);
  EXPECT_EQ(read.scaleFactor, 2.0f);

  // Without the map the options cannot be read; without anything nothing is found.
  const LV2_Feature* noMap[] = {&optionsFeature, nullptr};
  EXPECT_EQ(LV2UiFeatures::Read(noMap).scaleFactor, 0.0f);
  const LV2UiFeatures none = LV2UiFeatures::Read(nullptr);
  EXPECT_EQ(none.parent, 0u);
  EXPECT_EQ(none.touch, nullptr);
  // A nonsense factor is not recorded.
  const float negative = -1.0f;
  const LV2_Options_Option bad[] = {
      {LV2_OPTIONS_INSTANCE, 0, MapForTest(nullptr, LV2_UI__scaleFactor), sizeof(float),
       MapForTest(nullptr, LV2_ATOM__Float), &negative},
      {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
  const LV2_Feature badOptions{LV2_OPTIONS__options, const_cast<LV2_Options_Option*>(bad)};
  const LV2_Feature* withBad[] = {&mapFeature, &badOptions, nullptr};
  EXPECT_EQ(LV2UiFeatures::Read(withBad).scaleFactor, 0.0f);
}

}  // namespace
