/*
 * Checks behaviour shared by every control: the first value becoming the default, clamping and
 * sending user edits, two controls on one parameter keeping in step, dirty marking across draws,
 * hiding, greying, value prompts, moving and auxiliary values. Most tests use RecordingControl,
 * which writes its events into the fixture's log, and many must attach the editor before parameter
 * values and host sends are visible.
 */
#include <gtest/gtest.h>

#include <vector>

#include "controls/IBitmapControl.h"
#include "tests/controls/AttachedEditor.h"

namespace {

using Log = std::vector<std::string>;

class ControlBase : public AttachedEditor {
 protected:
  // Gives each recording control the fixture's log so that tests can read its draws afterwards.
  RecordingControl* AddRecording(const Rect& rect, int paramIndex) {
    return Add<RecordingControl>(rect, paramIndex, &events);
  }
  // Called twice because a change stays dirty for one more pass after the first cleaning, as
  // ADrawnChangeStaysDirtyForOneMorePass shows.
  static void Clean(IControl& control) {
    control.SetClean();
    control.SetClean();
  }
  Log events;
};

TEST_F(ControlBase, TheFirstValueBecomesTheDefaultWithoutDirtying) {
  auto* control = AddRecording({0, 0, 10, 10}, -1);
  EXPECT_TRUE(control->IsDirty()) << "a new control is dirty";
  Clean(*control);
  // Until a value arrives, the default reads −1.
  EXPECT_EQ(control->DefaultValue(), -1.0);

  control->SetValueFromPlugin(0.5);
  EXPECT_EQ(control->Value(), 0.5);
  EXPECT_EQ(control->DefaultValue(), 0.5);
  EXPECT_FALSE(control->IsDirty());

  control->SetValueFromPlugin(0.7);
  EXPECT_TRUE(control->IsDirty());
  EXPECT_EQ(control->DefaultValue(), 0.5);
}

TEST_F(ControlBase, DoubleClickSnapsBackToTheDefaultAndSendsIt) {
  // Set before Attach, so the controls receive it when attached: on the input range −18..18, 9.0
  // normalises to (9 + 18) / 36 = 0.75, which becomes the default.
  plug.Param(kTestInput)->SetValue(9.0);
  auto* control = AddRecording({0, 0, 10, 10}, kTestInput);
  auto* neverSet = AddRecording({0, 0, 10, 10}, -1);
  Attach();
  EXPECT_DOUBLE_EQ(control->DefaultValue(), 0.75);
  control->SetValueFromUser(0.1);
  plug.hostValues.clear();
  // Calls the base handler directly so that no override in RecordingControl takes part.
  control->IControl::OnMouseDoubleClick(5, 5, {});
  EXPECT_DOUBLE_EQ(control->Value(), 0.75);
  ASSERT_EQ(plug.hostValues.size(), 1u);
  EXPECT_DOUBLE_EQ(plug.hostValues[0].second, 0.75);

  neverSet->IControl::OnMouseDoubleClick(5, 5, {});
  EXPECT_EQ(neverSet->Value(), 0.0) << "without a default nothing happens";
}

TEST_F(ControlBase, SetValueFromUserClampsAndSkipsEqualValues) {
  struct Case {
    const char* name;
    double start;
    double chosen;
    bool sent;
    double stored;
  } cases[] = {
      {"equal value sends nothing", 0.5, 0.5, false, 0.5},
      {"above the range clamps to 1", 0.5, 1.3, true, 1.0},
      {"below the range clamps to 0", 0.5, -0.2, true, 0.0},
      {"inside the range", 0.5, 0.25, true, 0.25},
  };
  auto* control = AddRecording({0, 0, 10, 10}, kTestInput);
  Attach();
  for (const auto& c : cases) {
    // A value from the plug-in sets the starting point without sending anything, and clearing
    // hostValues leaves only what the user edit sends.
    control->SetValueFromPlugin(c.start);
    plug.hostValues.clear();
    control->SetValueFromUser(c.chosen);
    EXPECT_DOUBLE_EQ(control->Value(), c.stored) << c.name;
    ASSERT_EQ(plug.hostValues.size(), c.sent ? 1u : 0u) << c.name;
    if (c.sent) {
      EXPECT_DOUBLE_EQ(plug.hostValues[0].second, c.stored) << c.name;
    }
  }
}

TEST_F(ControlBase, TwoControlsOnOneParameterFollowEachOtherWithoutEcho) {
  auto* a = AddRecording({0, 0, 10, 10}, kTestInput);
  auto* b = AddRecording({20, 0, 30, 10}, kTestInput);
  auto* other = AddRecording({40, 0, 50, 10}, kTestOutput);
  Attach();
  Clean(*b);
  Clean(*other);
  // Only a sends to the plug-in, and b follows at 0.75 and is marked dirty, while the control on
  // another parameter stays clean.
  a->SetValueFromUser(0.75);
  EXPECT_DOUBLE_EQ(b->Value(), 0.75);
  EXPECT_TRUE(b->IsDirty());
  EXPECT_FALSE(other->IsDirty());
  ASSERT_EQ(plug.hostValues.size(), 1u) << "the second control does not send the value back";
  EXPECT_EQ(plug.hostValues[0].first, kTestInput);
  // 0.75 on the −18..18 range is −18 + 36 × 0.75 = 9.0.
  EXPECT_DOUBLE_EQ(plug.Param(kTestInput)->Value(), 9.0);
}

TEST_F(ControlBase, ADrawnChangeStaysDirtyForOneMorePass) {
  AddRecording({0, 0, 760, 450}, -1);
  auto* control = AddRecording({10, 10, 20, 20}, -1);
  Attach();
  // A new control is dirty, and two draws are needed before it reads clean.
  DrawAll();
  DrawAll();
  ASSERT_FALSE(control->IsDirty());
  control->SetDirty(false);
  DrawAll();
  EXPECT_TRUE(control->IsDirty()) << "after one draw";
  DrawAll();
  EXPECT_FALSE(control->IsDirty()) << "after a second draw without changes";
  // MarkAllDirty makes even an unchanged control dirty again.
  graphics->MarkAllDirty();
  EXPECT_TRUE(control->IsDirty());
}

TEST_F(ControlBase, HiddenControlsAreNeitherDrawnNorHit) {
  auto* control = AddRecording({10, 10, 20, 20}, -1);
  Attach();
  control->Hide(true);
  // Hiding sets the blend weight to 0 and marks the control dirty, so nothing is drawn and hit
  // testing skips it.
  EXPECT_EQ(control->Blend().weight, 0.0f);
  EXPECT_TRUE(control->IsDirty());
  events.clear();
  DrawAll();
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(graphics->FindControlAt(15, 15, false), -1);
  control->Hide(false);
  EXPECT_EQ(control->Blend().weight, 1.0f);
  DrawAll();
  // The first draw after showing it again records a single draw.
  EXPECT_EQ(events, (Log{"0 draw"}));
}

TEST_F(ControlBase, GreyedControlsDrawAtQuarterWeightAndIgnoreTheMouse) {
  const BitmapStrip strip = graphics->LoadBitmapStrip(kTallStrip + 20, "grey.png", 1, false);
  auto* picture = Add<IBitmapControl>(10, 10, kTestDeck, strip, kBlendAlpha);
  Attach();
  picture->GrayOut(true);
  EXPECT_EQ(picture->Blend().weight, 0.25f);
  // A white background makes the result of blending at a quarter weight predictable.
  FillDrawBitmap(0xFFFFFFFF);
  DrawAll();
  // Opaque source at weight 0.25: P = 64 · 256 / 256 = 64, colour keeps 192/256 of white.
  const LICE_pixel s = SyntheticPixel(2, 3);
  // Moves each source channel 192/256 of the way towards the white destination; a source channel
  // of 0 gives 255 × 192 / 256 = 191 after integer division.
  auto mix = [](int sc, int dc) { return sc + (dc - sc) * 192 / 256; };
  const LICE_pixel expected = 0xFF000000u | (static_cast<LICE_pixel>(mix((s >> 16) & 0xFF, 255)) << 16) |
                              (static_cast<LICE_pixel>(mix((s >> 8) & 0xFF, 255)) << 8) |
                              static_cast<LICE_pixel>(mix(s & 0xFF, 255));
  EXPECT_EQ(DrawnPixel(12, 13), expected);
  // A greyed control is not found at its own pixel, and a mouse down there reaches nothing in the
  // plug-in log.
  EXPECT_EQ(graphics->FindControlAt(12, 13, false), -1);
  graphics->OnMouseDown(12, 13, MouseMods{true});
  EXPECT_TRUE(plug.log.empty());
  picture->GrayOut(false);
  // Once no longer greyed, the picture, control 0, is hit again.
  EXPECT_EQ(graphics->FindControlAt(12, 13, false), 0);
}

TEST_F(ControlBase, PromptForValueOpensAMenuOrACentredEntry) {
  auto* deck = AddRecording({603, 198, 721, 216}, kTestDeck);
  auto* hiss = AddRecording({10, 10, 21, 15}, kTestHiss);
  auto* disabled = AddRecording({0, 0, 5, 5}, kTestHiss);
  auto* unbound = AddRecording({0, 0, 5, 5}, -1);
  // Prompts stay off unless DisablePrompt(false) is called, so disabled keeps its prompt off.
  deck->DisablePrompt(false);
  hiss->DisablePrompt(false);
  unbound->DisablePrompt(false);
  Attach();

  // A right click prompts; a left click does not.
  deck->IControl::OnMouseDown(610, 200, MouseMods{true});
  EXPECT_TRUE(graphics->shownMenus.empty());
  deck->IControl::OnMouseDown(610, 200, MouseMods{false, true});
  ASSERT_EQ(graphics->shownMenus.size(), 1u);
  EXPECT_EQ(graphics->shownMenus[0].size(), 8u);
  // The menu for the list parameter of eight entries opens at the control's own rectangle.
  EXPECT_EQ(graphics->menuRect, deck->GetRect());

  hiss->PromptForValue();
  ASSERT_EQ(graphics->entries.size(), 1u);
  EXPECT_EQ(graphics->entries[0].rect, (Rect{10, 10, 20, 14})) << "centre (15, 12), half sizes 5 and 2";
  EXPECT_EQ(graphics->entries[0].text, "-76");

  disabled->PromptForValue();
  // Neither the disabled control nor the unbound one opens anything, whether called directly or by
  // a right click.
  unbound->PromptForValue();
  disabled->IControl::OnMouseDown(1, 1, MouseMods{false, true});
  EXPECT_EQ(graphics->entries.size(), 1u);
  EXPECT_EQ(graphics->shownMenus.size(), 1u);
}

TEST_F(ControlBase, MoveToKeepsTheSizeAndMovesTheMouseArea) {
  auto* control = AddRecording({10, 20, 30, 60}, -1);
  control->SetTargetRect({10, 20, 30, 80});
  // MoveTo keeps the 20 × 40 size, replaces the taller target rectangle with the moved rectangle,
  // and leaves the base rectangle where it started.
  control->MoveTo(100, 200);
  EXPECT_EQ(control->GetRect(), (Rect{100, 200, 120, 240}));
  EXPECT_EQ(control->GetTargetRect(), control->GetRect());
  EXPECT_EQ(control->GetBaseRect(), (Rect{10, 20, 30, 60}));
}

TEST_F(ControlBase, AuxValuesDirtyOnlyOnChange) {
  auto* control = AddRecording({0, 0, 10, 10}, -1);
  control->AddAuxParam(kTestOutput);
  Clean(*control);
  // Setting the value the aux slot already holds does not dirty the control; a different value
  // does.
  control->SetAuxValueFromPlugin(0, 0.0);
  EXPECT_FALSE(control->IsDirty());
  control->SetAuxValueFromPlugin(0, 0.3);
  EXPECT_TRUE(control->IsDirty());
  EXPECT_DOUBLE_EQ(control->AuxValue(0), 0.3);
  // Index 3 is past the single binding, so the call has no effect.
  control->SetAuxValueFromPlugin(3, 0.3);  // no such binding: ignored
}

}  // namespace
