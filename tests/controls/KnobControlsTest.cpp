/*
 * Checks the knob with value text: where the text and the mouse target lie for each placement, how
 * drags and the wheel change the value, what a click on the text or on the knob does, how the text
 * is formatted and re-centred, and which area a change repaints. The fixture loads the 73-frame
 * knob strip before each test, and most tests then add one input knob at (24, 212), whose knob
 * area is 120 × 120, and attach the editor.
 */
#include <gtest/gtest.h>

#include "controls/IKnobMultiControlText.h"
#include "tests/controls/AttachedEditor.h"

namespace {

TextStyle KnobTextStyle() {
  TextStyle style;
  style.size = 15;
  style.color = Color{255, 64, 64, 64};
  return style;
}

class KnobControls : public AttachedEditor {
 protected:
  void SetUp() override { knobStrip = graphics->LoadBitmapStrip(105, "resources/img/knob.png", 73, false); }

  IKnobMultiControlText* AddInputKnob(int placement = kTextBelow, int param = kTestInput) {
    return Add<IKnobMultiControlText>(24, 212, param, knobStrip, KnobTextStyle(), true, placement, -10);
  }

  BitmapStrip knobStrip;
};

// The target rectangle joins the knob and its text: text below spans 326..345, so the target runs
// from 212 down to 345; text on the left starts at −96, so the target does too.
TEST_F(KnobControls, TextRectanglesByPlacement) {
  struct Case {
    int placement;
    Rect text;
    Rect target;
  } cases[] = {
      {kTextBelow, {24, 326, 144, 345}, {24, 212, 144, 345}},
      {kTextAbove, {24, 189, 144, 212}, {24, 189, 144, 332}},
      {kTextCentred, {24, 255, 144, 274}, {24, 212, 144, 332}},
      {kTextLeft, {-96, 255, 24, 274}, {-96, 212, 144, 332}},
      {kTextRight, {146, 255, 116, 274}, {24, 212, 116, 332}},
  };
  for (const auto& c : cases) {
    IKnobMultiControlText knob(&plug, 24, 212, kTestInput, knobStrip, KnobTextStyle(), true, c.placement, -10);
    // Placement never moves the knob itself.
    EXPECT_EQ(knob.GetRect(), (Rect{24, 212, 144, 332})) << c.placement;
    EXPECT_EQ(knob.KnobRect(), knob.GetRect()) << c.placement;
    EXPECT_EQ(knob.TextRect(), c.text) << c.placement;
    EXPECT_EQ(knob.GetTargetRect(), c.target) << c.placement;
    EXPECT_FALSE(knob.PromptDisabled());
  }
}

// An unmodified drag changes the value by 1/532 per pixel, downwards lowers it, and Shift or Ctrl
// make each pixel count one tenth as much.
TEST_F(KnobControls, VerticalDragGearing) {
  struct Case {
    const char* name;
    MouseMods mods;
    int dy;
    double change;
  } cases[] = {
      {"10 pixels down", {}, 10, -10.0 / 532.0},
      {"10 pixels up", {}, -10, 10.0 / 532.0},
      {"Shift is ten times finer", MouseMods{false, false, true}, 10, -10.0 / 5320.0},
      {"Ctrl is ten times finer", MouseMods{false, false, false, true}, 10, -10.0 / 5320.0},
  };
  auto* knob = AddInputKnob();
  Attach();
  for (const auto& c : cases) {
    knob->SetValueFromUser(0.5);
    knob->OnMouseDrag(0, 0, 0, c.dy, c.mods);
    EXPECT_DOUBLE_EQ(knob->Value(), 0.5 + c.change) << c.name;
    EXPECT_DOUBLE_EQ(plug.hostValues.back().second, 0.5 + c.change) << c.name;
  }
}

TEST_F(KnobControls, DraggingPastTheEndClampsAndComesBackAtOnce) {
  auto* knob = AddInputKnob();
  Attach();
  // The press at (84, 250) is inside the knob; dragging far above the window clamps the value at
  // 1.
  graphics->OnMouseDown(84, 250, MouseMods{true});
  graphics->OnMouseDrag(84, -2000, MouseMods{true});
  EXPECT_EQ(knob->Value(), 1.0);
  graphics->OnMouseDrag(84, -1990, MouseMods{true});
  // Coming back 10 pixels lowers the value at once by 10/532, so the movement beyond the end is
  // not stored up.
  EXPECT_DOUBLE_EQ(knob->Value(), 1.0 - 10.0 / 532.0);
  graphics->OnMouseUp(84, -1990, MouseMods{true});
  // On the −18..18 range this is −18 + 36 × (1 − 10/532), about 17.32 dB.
  EXPECT_NEAR(plug.Param(kTestInput)->Value(), -18.0 + 36.0 * (1.0 - 10.0 / 532.0), 1e-9);
  // The drag is framed as a single edit of parameter 0.
  EXPECT_EQ(plug.log.front(), "begin 0");
  EXPECT_EQ(plug.log.back(), "end 0");
}

TEST_F(KnobControls, HorizontalDragUsesTheTargetWidth) {
  auto* knob = AddInputKnob();
  knob->SetDirection(kKnobHorizontal);
  Attach();
  knob->OnMouseDrag(0, 0, 12, 50, {});
  // A horizontal drag uses only dx: 12 pixels over a target 120 wide, divided by 4, adds 0.025 to
  // the starting 0.5, and dy is ignored.
  EXPECT_DOUBLE_EQ(knob->Value(), 0.5 + 12.0 / 120.0 / 4.0);
}

TEST_F(KnobControls, WheelStepsAndClamps) {
  struct Case {
    const char* name;
    double start;
    MouseMods mods;
    int steps;
    double expected;
  } cases[] = {
      {"one notch up", 0.5, {}, 1, 0.51},
      {"two notches down", 0.5, {}, -2, 0.48},
      {"with Shift", 0.5, MouseMods{false, false, true}, 1, 0.501},
      {"with Ctrl", 0.5, MouseMods{false, false, false, true}, -3, 0.497},
      {"down from 0.005 clamps to 0", 0.005, {}, -1, 0.0},
      {"up from 0.995 clamps to 1", 0.995, {}, 1, 1.0},
  };
  auto* knob = AddInputKnob();
  Attach();
  for (const auto& c : cases) {
    knob->SetValueFromUser(c.start);
    graphics->OnMouseWheel(84, 250, c.mods, c.steps);
    EXPECT_NEAR(knob->Value(), c.expected, 1e-12) << c.name;
  }
}

TEST_F(KnobControls, AClickOnTheValueTextOpensAnEntryAndOnTheKnobResendsTheValue) {
  auto* knob = AddInputKnob();
  Attach();
  // y = 335 is below the knob, which ends at 332, and inside the text, so the press opens an entry
  // that starts with the value text without its unit.
  graphics->OnMouseDown(84, 335, MouseMods{true});
  ASSERT_EQ(graphics->entries.size(), 1u);
  EXPECT_EQ(graphics->entries[0].control, knob);
  EXPECT_EQ(graphics->entries[0].text, "0.0");
  EXPECT_EQ(graphics->entries[0].rect, (Rect{24, 326, 144, 344})) << "centre (84, 335), half sizes 60 and 9";
  EXPECT_EQ(graphics->entries[0].styleSize, 15);
  graphics->OnMouseUp(84, 335, MouseMods{true});

  plug.hostValues.clear();
  // A right click on the knob opens no entry but sends the unchanged 0.5 to the host once more.
  graphics->OnMouseDown(84, 250, MouseMods{false, true});
  EXPECT_EQ(graphics->entries.size(), 1u) << "a click on the knob itself opens nothing, right button too";
  EXPECT_EQ(knob->Value(), 0.5);
  ASSERT_EQ(plug.hostValues.size(), 1u) << "but it sends the current value again";
  EXPECT_EQ(plug.hostValues[0].second, 0.5);
}

TEST_F(KnobControls, DrawingCentresTheValueTextUnderTheKnob) {
  auto* knob = AddInputKnob();
  Attach();
  DrawAll();
  EXPECT_EQ(knob->ValueText(), "0.0 dB");
  TextStyle style = KnobTextStyle();
  Rect measured{0, 0, 0, 0};
  graphics->MeasureText(style, "0.0 dB", measured);
  const int w = measured.right - measured.left;
  ASSERT_GT(w, 10);
  // After drawing, the text rectangle takes the measured width and is centred on the knob's centre
  // at x = 84, keeping its top and bottom.
  EXPECT_EQ(knob->TextRect(), (Rect{84 - w / 2, 326, 84 - w / 2 + w, 345}));

  plug.Param(kTestInput)->SetValue(-3.26);
  graphics->UpdateParameterControls(kTestInput, -3.26, false);
  DrawAll();
  // The value text keeps one decimal, so −3.26 shows as −3.3.
  EXPECT_EQ(knob->ValueText(), "-3.3 dB");
}

TEST_F(KnobControls, AKnobWithoutParameterDrawsOnlyTheKnob) {
  auto* knob = AddInputKnob(kTextBelow, -1);
  Attach();
  knob->SetValueFromPlugin(1.0);
  FillDrawBitmap(0);
  DrawAll();
  EXPECT_EQ(knob->ValueText(), "");
  EXPECT_EQ(knob->TextRect(), (Rect{24, 326, 144, 345})) << "not re-centred";
  int inkBelow = 0;
  // Rows from 332 lie below the knob, so only text could put ink there.
  for (int y = 332; y < 345; ++y)
    for (int x = 24; x < 144; ++x) inkBelow += DrawnPixel(x, y) != 0;
  EXPECT_EQ(inkBelow, 0);
  graphics->OnMouseDown(84, 335, MouseMods{true});
  EXPECT_TRUE(graphics->entries.empty());
}

TEST_F(KnobControls, AChangedKnobRepaintsItsValueTextToo) {
  auto* knob = AddInputKnob();
  Attach();
  // Two draws clean the new knob, so the next collection starts empty.
  DrawAll();
  DrawAll();
  Rect area{};
  ASSERT_FALSE(graphics->CollectDirty(area));
  knob->SetValueFromPlugin(0.25);
  area = Rect{};
  ASSERT_TRUE(graphics->CollectDirty(area));
  // The repaint area runs from the knob's top to the bottom of the text below it.
  EXPECT_EQ(area, (Rect{24, 212, 144, 345})) << "the text below the knob is part of the area";
}

}  // namespace
