/*
 * Checks how a bitmap strip turns a normalised value into a frame and a frame rectangle, and how
 * picture and switch controls built on strips draw and respond to clicks. FrameForValue and
 * FrameRect are checked directly from tables. The fixture tests add controls, attach the editor,
 * then set values or send mouse events and read back drawn pixels, control values and what the
 * test plug-in recorded.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "controls/FrameChoice.h"
#include "controls/IBitmapControl.h"
#include "controls/ISwitchControl.h"
#include "tests/controls/AttachedEditor.h"

namespace {

TEST(FrameChoice, FrameFromValueTable) {
  struct Case {
    int frames;
    double value;
    int frame;
  } cases[] = {
      {4, 1.0 / 3.0, 2}, {4, 0.2, 2},   {4, 0.16, 1},  {73, 0.5, 37}, {2, 0.5, 2},    {100, 0.5, 51},
      {100, 0.0, 1},     {100, 1.0, 100}, {20, 0.0, 1}, {20, 1.0, 20}, {4, -5.0, 1},   {4, 7.0, 4},
      {1, 0.9, 1},       {0, 0.9, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FrameForValue(c.frames, c.value), c.frame) << c.frames << " frames at " << c.value;
  }
  // NaN falls on the first frame, and a huge value clamps to the last.
  EXPECT_EQ(FrameForValue(4, std::numeric_limits<double>::quiet_NaN()), 1);
  EXPECT_EQ(FrameForValue(4, 1e300), 4);
}

TEST(FrameChoice, FrameRectangles) {
  // 100 stacked frames in a 12500-pixel-high strip are 125 pixels high each, so the frame spans
  // 14..139; three frames side by side in 120 pixels are 40 wide each, giving 5..45.
  BitmapStrip stacked{nullptr, 250, 12500, 100, false};
  EXPECT_EQ(FrameRect(stacked, 20, 14), (Rect{20, 14, 270, 139}));
  BitmapStrip sideBySide{nullptr, 120, 40, 3, true};
  EXPECT_EQ(FrameRect(sideBySide, 5, 6), (Rect{5, 6, 45, 46}));
}

class BitmapControls : public AttachedEditor {};

TEST_F(BitmapControls, APictureShowsTheFrameOfItsValue) {
  // Four frames of 4 × 4: frame k starts at row 4 (k − 1).
  const BitmapStrip strip = graphics->LoadBitmapStrip(kTallStrip + 16, "recorders.png", 4, false);
  auto* picture = Add<IBitmapControl>(100, 50, strip, kBlendAlpha);
  Attach();
  // A picture's rectangle is one frame placed at its position, here 4 × 4.
  EXPECT_EQ(picture->GetRect(), (Rect{100, 50, 104, 54}));
  // Without a parameter argument the picture is unbound.
  EXPECT_EQ(picture->ParamIndex(), -1);
  struct Case {
    double value;
    int firstRow;
  } cases[] = {{0.0, 0}, {1.0 / 3.0, 4}, {2.0 / 3.0, 8}, {1.0, 12}, {0.16, 0}};
  for (const auto& c : cases) {
    picture->SetValueFromPlugin(c.value);
    DrawAll();
    // Column 101 is one pixel into the picture, so the drawn pixel is expected to match the strip
    // at column 1 on the first row of the chosen frame.
    EXPECT_EQ(DrawnPixel(101, 50), SyntheticPixel(1, c.firstRow)) << c.value;
  }
}

TEST_F(BitmapControls, AStripWithoutBitmapDrawsNothingAndStillSucceeds) {
  const BitmapStrip missing = graphics->LoadBitmapStrip(4343, "missing.png", 2, false);
  auto* picture = Add<IBitmapControl>(0, 0, missing, kBlendAlpha);
  Attach();
  // Draw still reports success when the strip has no bitmap.
  EXPECT_TRUE(picture->Draw(*graphics));
}

TEST_F(BitmapControls, ASwitchStepsThroughItsFramesAndWraps) {
  const BitmapStrip twoFrames = graphics->LoadBitmapStrip(kTallStrip + 84, "button.png", 2, false);
  const BitmapStrip fourFrames = graphics->LoadBitmapStrip(kTallStrip + 16, "four.png", 4, false);
  auto* bypass = Add<ISwitchControl>(641, 36, kTestBypass, twoFrames, kBlendAlpha);
  auto* four = Add<ISwitchControl>(0, 0, -1, fourFrames, kBlendAlpha);
  Attach();
  // The switch is one frame of its two-frame strip: 4 wide and 42 high.
  EXPECT_EQ(bypass->GetRect(), (Rect{641, 36, 645, 78}));

  std::vector<double> seen;
  for (int click = 0; click < 3; ++click) {
    // Clicks 0 and 2 use the left button and click 1 the right; every click steps the switch.
    bypass->OnMouseDown(642, 40, MouseMods{click != 1, click == 1});  // any button
    seen.push_back(bypass->Value());
  }
  // Two frames step by 1 per click, so the value alternates, and each click sends one value to the
  // host.
  EXPECT_EQ(seen, (std::vector<double>{1.0, 0.0, 1.0}));
  EXPECT_EQ(plug.Param(kTestBypass)->Value(), 1.0);
  EXPECT_EQ(plug.hostValues.size(), 3u);

  bypass->OnMouseDoubleClick(642, 40, {});
  EXPECT_EQ(bypass->Value(), 0.0) << "1 + 1 = 2 > 1.001 wraps to 0";

  std::vector<double> steps;
  // Four frames step by 1/3, and the step after 1.0 wraps to exactly 0 instead of going past the
  // top.
  for (int click = 0; click < 4; ++click) {
    four->OnMouseDown(1, 1, {});
    steps.push_back(four->Value());
  }
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_DOUBLE_EQ(steps[0], 1.0 / 3.0);
  EXPECT_DOUBLE_EQ(steps[1], 2.0 / 3.0);
  EXPECT_DOUBLE_EQ(steps[2], 1.0);
  EXPECT_EQ(steps[3], 0.0);
}

TEST_F(BitmapControls, ASwitchThroughTheGraphicsCoreTellsTheHostAroundTheEdit) {
  const BitmapStrip button = graphics->LoadBitmapStrip(kTallStrip + 84, "button.png", 2, false);
  Add<ISwitchControl>(641, 36, kTestBypass, button, kBlendAlpha);
  Attach();
  graphics->OnMouseDown(642, 40, MouseMods{true});
  graphics->OnMouseUp(642, 40, MouseMods{true});
  // One click through the graphics core gives one value change, framed by the start and end of the
  // edit.
  EXPECT_EQ(plug.log, (std::vector<std::string>{"begin 2", "value 2", "end 2"}));
  EXPECT_FALSE(graphics->OnMouseDoubleClick(642, 40, {})) << "switches keep double clicks as double clicks";
  EXPECT_EQ(plug.Param(kTestBypass)->Value(), 0.0) << "the double click stepped the switch once more";
}

}  // namespace
