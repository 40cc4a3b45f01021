/*
 * Tests a text control added to an attached test editor. It covers dirty tracking when the plug-in
 * sets the text, rescaling of its style, drawing into the editor's bitmap, and serving as the
 * value and name display of another control. Each test adds its controls before calling Attach,
 * then acts on them.
 */
#include <gtest/gtest.h>

#include "controls/ITextControl.h"
#include "tests/controls/AttachedEditor.h"

namespace {

class TextControl : public AttachedEditor {};

TEST_F(TextControl, SetTextFromPluginDirtiesOnlyOnChange) {
  TextStyle style;
  style.size = 15;
  auto* label = Add<ITextControl>(Rect{54, 420, 138, 432}, style, "v1.1.3");
  Attach();
  // Cleared after Attach, so any dirtiness checked below comes from the text calls.
  label->SetClean();
  label->SetClean();
  // Same text as it already shows: no change, so it stays clean.
  label->SetTextFromPlugin("v1.1.3");
  EXPECT_FALSE(label->IsDirty());
  label->SetTextFromPlugin("v1.2.0");
  EXPECT_TRUE(label->IsDirty());
  EXPECT_EQ(label->Text(), "v1.2.0");
  EXPECT_EQ(label->ParamIndex(), -1);
}

TEST_F(TextControl, ScaleResizesFromTheBaseStyleAndForgetsTheFont) {
  TextStyle style;
  style.size = 15;
  auto* label = Add<ITextControl>(Rect{0, 0, 100, 20}, style, "x");
  Attach();
  DrawAll();
  EXPECT_NE(label->GetTextStyle().cachedFont, nullptr);
  label->ApplyScale(2.0);
  EXPECT_EQ(label->GetTextStyle().size, 30);
  EXPECT_EQ(label->GetTextStyle().cachedFont, nullptr);
  // Scaling works from the base size 15, not from the current 30, so 15 * 0.5 = 7.5 ends as 7.
  label->ApplyScale(0.5);
  EXPECT_EQ(label->GetTextStyle().size, 7);
}

TEST_F(TextControl, DrawsItsTextInsideItsRectangle) {
  TextStyle style;
  style.size = 15;
  auto* label = Add<ITextControl>(Rect{54, 420, 138, 432}, style, "v1.1.3");
  auto* empty = Add<ITextControl>(Rect{0, 0, 10, 10}, style, "");
  Attach();
  FillDrawBitmap(0xFFFFFFFF);
  EXPECT_TRUE(label->Draw(*graphics));
  EXPECT_TRUE(empty->Draw(*graphics));
  int inked = 0;
  // Rows 415 to 439 reach a few pixels beyond the 420..432 rectangle, and more than 20 changed
  // pixels counts as drawn text.
  for (int y = 415; y < 440; ++y)
    for (int x = 54; x < 138; ++x) inked += DrawnPixel(x, y) != 0xFFFFFFFF;
  EXPECT_GT(inked, 20);
  // The empty-text control must leave every pixel of its 10 by 10 rectangle at the fill colour.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) EXPECT_EQ(DrawnPixel(x, y), 0xFFFFFFFFu);
}

TEST_F(TextControl, ValueAndNameDisplaysFollowUserEdits) {
  TextStyle style;
  auto* value = Add<ITextControl>(Rect{0, 0, 50, 20}, style, "");
  auto* name = Add<ITextControl>(Rect{0, 20, 50, 40}, style, "");
  auto* knob = Add<RecordingControl>(Rect{0, 40, 50, 90}, kTestDeck, nullptr);
  knob->SetValueDisplay(value);
  knob->SetNameDisplay(name);
  Attach();
  // Setting the knob's value from the user pushes the value's text and the parameter's name into
  // the two displays attached to it.
  knob->SetValueFromUser(1.0);
  EXPECT_EQ(value->Text(), kDeckNames[7]);
  EXPECT_EQ(name->Text(), "Deck type");
}

}  // namespace
