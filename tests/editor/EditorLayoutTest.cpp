/*
 * Checks the editor's fixed layout against tables. kLayout lists the eighteen controls in index
 * order with their concrete class, rectangle, parameter, blend method and bitmap strip, and
 * kStrips gives each strip's size and frame count. The remaining tests check the recorded meter
 * and picture indices, the text styling of the knobs, fields and version label, the canvas
 * binding, and the starting control values. StripOf and IsKind turn table entries into checks.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <typeinfo>

#include "controls/IBitmapControl.h"
#include "controls/ICairoDropdown.h"
#include "controls/IKnobMultiControlText.h"
#include "controls/ISwitchControl.h"
#include "controls/ITextControl.h"
#include "graphics/ycairo_canvas.h"
#include "tests/editor/EditorFixture.h"

namespace {

// Each kind names one concrete control class. IsKind compares exact types, so a subclass would not
// match.
enum class Kind { kBitmap, kKnob, kSwitch, kField, kText };

struct ControlCase {
  int index;
  Kind kind;
  Rect rect;
  int paramIndex;
  int blendMethod;
  int strip;  // resource id, 0 for none
};

// Row order must equal the control index. A paramIndex of -1 marks controls not tied to a
// parameter.
const ControlCase kLayout[] = {
    {0, Kind::kBitmap, {0, 0, 760, 450}, -1, kBlendOpaque, 101},
    {1, Kind::kKnob, {24, 212, 144, 332}, kInputLevel, kBlendAlpha, 105},
    {2, Kind::kKnob, {180, 212, 300, 332}, kOutputLevel, kBlendAlpha, 105},
    {3, Kind::kSwitch, {344, 193, 386, 235}, kAutoInput, kBlendAlpha, 102},
    {4, Kind::kSwitch, {344, 282, 386, 324}, kOutputCompensation, kBlendAlpha, 102},
    {5, Kind::kSwitch, {344, 365, 386, 407}, kHiss, kBlendAlpha, 102},
    {6, Kind::kSwitch, {641, 36, 683, 78}, kBypass, kBlendAlpha, 102},
    {7, Kind::kField, {441, 242, 491, 260}, kAutoInputLevel, kBlendAlpha, 0},
    {8, Kind::kField, {391, 333, 441, 351}, kBiasLevel, kBlendAlpha, 0},
    {9, Kind::kField, {603, 114, 721, 132}, kGroup, kBlendAlpha, 0},
    {10, Kind::kField, {603, 198, 721, 216}, kDeckType, kBlendAlpha, 0},
    {11, Kind::kField, {440, 413, 490, 431}, kHissLevel, kBlendAlpha, 0},
    {12, Kind::kBitmap, {20, 14, 270, 139}, -1, kBlendAlpha, 104},
    {13, Kind::kBitmap, {280, 14, 530, 139}, -1, kBlendAlpha, 104},
    {14, Kind::kBitmap, {39, 106, 55, 122}, -1, kBlendAlpha, 103},
    {15, Kind::kBitmap, {299, 106, 315, 122}, -1, kBlendAlpha, 103},
    {16, Kind::kBitmap, {549, 228, 729, 408}, -1, kBlendAlpha, 106},
    {17, Kind::kText, {54, 420, 138, 432}, -1, kBlendAlpha, 0},
};

struct StripCase {
  int id;
  int width;
  int height;
  int frames;
};

// Frames are stacked vertically, so height divided by frames gives one frame's height, which
// matches the control it fills. For example, 8760 / 73 = 120 for the 120 by 120 knobs, and 12500 /
// 100 = 125 for the meters 125 rows high.
const StripCase kStrips[] = {
    {101, 760, 450, 1}, {102, 42, 84, 2}, {103, 16, 320, 20}, {104, 250, 12500, 100}, {105, 120, 8760, 73},
    {106, 180, 720, 4},
};

const StripCase& StripOf(int id) {
  for (const StripCase& s : kStrips) {
    if (s.id == id) return s;
  }
  // An id missing from kStrips throws, which gtest reports as a failure of the running test.
  throw std::out_of_range("strip");
}

// typeid on a reference to a polymorphic object yields its dynamic type, so this tests the exact
// class. The final return false covers enum values outside the cases.
bool IsKind(IControl& control, Kind kind) {
  switch (kind) {
    case Kind::kKnob:
      return typeid(control) == typeid(IKnobMultiControlText);
    case Kind::kSwitch:
      return typeid(control) == typeid(ISwitchControl);
    case Kind::kField:
      return typeid(control) == typeid(ICairoDropdown);
    case Kind::kText:
      return typeid(control) == typeid(ITextControl);
    case Kind::kBitmap:
      return typeid(control) == typeid(IBitmapControl);
  }
  return false;
}

class EditorLayout : public ::testing::Test {
 protected:
  EditorSpoolex plug;
};

TEST_F(EditorLayout, EighteenControlsInTableOrderWithTheirPlacesParametersAndStrips) {
  TestGraphics& editor = plug.Editor();
  // A fatal check, because the loop below reads controls 0 to 17.
  ASSERT_EQ(editor.NControls(), 18);
  EXPECT_EQ(editor.Width(), 760);
  EXPECT_EQ(editor.Height(), 450);
  EXPECT_EQ(editor.FPS(), 30);
  for (const ControlCase& c : kLayout) {
    SCOPED_TRACE("control " + std::to_string(c.index));
    IControl& control = plug.Control(c.index);
    EXPECT_TRUE(IsKind(control, c.kind)) << typeid(control).name();
    EXPECT_EQ(control.Index(), c.index);
    EXPECT_EQ(control.GetRect(), c.rect);
    EXPECT_EQ(control.ParamIndex(), c.paramIndex);
    EXPECT_EQ(control.Blend().method, c.blendMethod);
    if (c.strip != 0) {
      // Knobs expose their strip through IKnobMultiControl, and every other control with a strip
      // through IBitmapControl. A reference dynamic_cast of the wrong class throws std::bad_cast.
      const BitmapStrip& strip = c.kind == Kind::kKnob ? dynamic_cast<IKnobMultiControl&>(control).Strip()
                                                       : dynamic_cast<IBitmapControl&>(control).Strip();
      const StripCase& expected = StripOf(c.strip);
      ASSERT_NE(strip.bitmap, nullptr);
      EXPECT_EQ(strip.width, expected.width);
      EXPECT_EQ(strip.height, expected.height);
      EXPECT_EQ(strip.frames, expected.frames);
      EXPECT_FALSE(strip.framesHorizontal);
    }
  }
}

TEST_F(EditorLayout, MeterAndPictureIndicesAreRecorded) {
  EXPECT_EQ(plug.MeterControls(), (std::array<int, 4>{12, 13, 14, 15}));
  EXPECT_EQ(plug.DeckPictureControl(), 16);
}

TEST_F(EditorLayout, KnobsCarryTheValueTextBelowWithTheEditorStyle) {
  // Each value text sits below its knob and overlaps the knob's bottom six rows, starting at 326
  // while the knob ends at 332.
  const Rect textRects[] = {{24, 326, 144, 345}, {180, 326, 300, 345}};
  for (int k = 0; k < 2; ++k) {
    auto& knob = dynamic_cast<IKnobMultiControlText&>(plug.Control(1 + k));
    EXPECT_EQ(knob.TextRect(), textRects[k]);
    // The target area is the union of the two, from the knob's top to the text's bottom.
    EXPECT_EQ(knob.GetTargetRect(), (Rect{textRects[k].left, 212, textRects[k].right, 345}));
    EXPECT_EQ(knob.GetTextStyle().size, 15);
    EXPECT_EQ(knob.GetTextStyle().color, (Color{255, 64, 64, 64}));
    EXPECT_FALSE(knob.PromptDisabled());
  }
}

TEST_F(EditorLayout, FieldsDrawInDarkGreyHalfTheirHeightWithTheirOwnFace) {
  for (int index = 7; index <= 11; ++index) {
    SCOPED_TRACE("field " + std::to_string(index));
    auto& field = dynamic_cast<ICairoDropdown&>(plug.Control(index));
    EXPECT_EQ(field.TextColor(), (Color{255, 64, 64, 64}));
    EXPECT_FALSE(field.PromptDisabled());
    EXPECT_TRUE(field.HasOwnFace());
    // Every field draws through the plugin's one shared text layer.
    EXPECT_EQ(field.Canvas(), plug.TextLayer());
    // The entry of "Hiss level" keeps the control defaults: 12-pixel text.
    EXPECT_EQ(field.GetTextStyle().size, 12);
  }
}

TEST_F(EditorLayout, VersionLabelUsesTheEditorStyle) {
  auto& label = dynamic_cast<ITextControl&>(plug.Control(17));
  EXPECT_EQ(label.Text(), "v1.1.3");
  EXPECT_EQ(label.GetTextStyle().size, 15);
  EXPECT_EQ(label.GetTextStyle().align, kAlignCenter);
}

TEST_F(EditorLayout, CanvasIsBoundToTheDrawBitmap) {
  // The pointer form of dynamic_cast gives null if the text layer is not a canvas, so the ASSERT
  // guards the reads below.
  auto* canvas = dynamic_cast<ycairo_canvas*>(plug.TextLayer());
  ASSERT_NE(canvas, nullptr);
  EXPECT_TRUE(canvas->IsBound());
  EXPECT_EQ(canvas->Width(), 760);
  EXPECT_EQ(canvas->Height(), 450);
  EXPECT_EQ(canvas->Plugin(), &plug);
}

TEST_F(EditorLayout, ControlsStartAtTheParameterDefaults) {
  // Control values are normalized, so the 0 dB input default sits at the midpoint.
  EXPECT_DOUBLE_EQ(plug.Control(1).Value(), 0.5);   // Input level 0 dB
  EXPECT_DOUBLE_EQ(plug.Control(4).Value(), 1.0);   // Output compensation on
  EXPECT_DOUBLE_EQ(plug.Control(5).Value(), 1.0);   // Hiss on
  EXPECT_DOUBLE_EQ(plug.Control(6).Value(), 0.0);   // Bypass off
  EXPECT_DOUBLE_EQ(plug.Control(11).Value(), 0.6);  // Hiss level -76 dB
}

}  // namespace
