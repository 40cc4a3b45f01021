/*
 * Drives the test editor with clicks, double-clicks, drags and wheel turns at editor coordinates,
 * then checks the outcome. The checks cover parameter values, the values reported to the host, the
 * menus the graphics object recorded, and any text entries it opened. Menu outcomes are scripted
 * through editor.menuChoice before each click. ParamValues snapshots all parameters so a test can
 * show that an input changed none of them.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/IPlugParam.h"
#include "tests/editor/EditorFixture.h"

namespace {

class EditorInteraction : public ::testing::Test {
 protected:
  // A snapshot of every parameter's current value, in index order, for before-and-after
  // comparison.
  std::vector<double> ParamValues() const {
    std::vector<double> values;
    for (int i = 0; i < kNumParams; ++i) values.push_back(plug.Param(i)->Value());
    return values;
  }

  EditorSpoolex plug;
  // Initialised from plug, which works only because plug is declared first and so is built first.
  TestGraphics& editor = plug.Editor();
};

TEST_F(EditorInteraction, ClickOnTheClipLightReachesItAndChangesNothing) {
  // The point (40,110) lies in control 14's rectangle, which spans 39 to 55 and 106 to 122.
  EXPECT_EQ(editor.FindControlAt(40, 110, false), 14);
  const std::vector<double> before = ParamValues();
  for (const MouseMods& mods : {kLeftButton, kRightButton}) {
    Click(editor, 40, 110, mods);
    editor.OnMouseDoubleClick(40, 110, mods);
  }
  EXPECT_EQ(ParamValues(), before);
  EXPECT_TRUE(plug.hostValues.empty());
  EXPECT_TRUE(editor.shownMenus.empty());
  EXPECT_TRUE(editor.entries.empty());
}

TEST_F(EditorInteraction, ValueTextOfTheInputKnobOpensATextEntryAndTheKnobItselfDoesNot) {
  struct Case {
    int x;
    int y;
    bool opensEntry;
  };
  // Both points fall in control 1, because the knob's target area runs from 212 down to 345. The
  // first point is on the knob face and the second is on its value text below. Neither click may
  // move the value: parameter 0 dB, control 0.5.
  for (const Case c : {Case{84, 250, false}, Case{84, 335, true}}) {
    SCOPED_TRACE("click at " + std::to_string(c.x) + "," + std::to_string(c.y));
    editor.entries.clear();
    EXPECT_EQ(editor.FindControlAt(c.x, c.y, false), 1);
    Click(editor, c.x, c.y);
    ASSERT_EQ(editor.entries.size(), c.opensEntry ? 1u : 0u);
    if (c.opensEntry) {
      EXPECT_EQ(editor.entries[0].control, &plug.Control(1));
      EXPECT_EQ(editor.entries[0].param, plug.Param(kInputLevel));
    }
    EXPECT_DOUBLE_EQ(plug.Param(kInputLevel)->Value(), 0.0);
    EXPECT_DOUBLE_EQ(plug.Control(1).Value(), 0.5);
  }
}

TEST_F(EditorInteraction, BypassSwitchTogglesOnEveryClick) {
  for (const double expected : {1.0, 0.0, 1.0, 0.0}) {
    // The switch's top-left corner. Each click flips bypass, the new value is sent to the host,
    // and the control follows it.
    Click(editor, 641, 36);
    EXPECT_DOUBLE_EQ(plug.Param(kBypass)->Value(), expected);
    EXPECT_DOUBLE_EQ(plug.Control(6).Value(), expected);
    ASSERT_FALSE(plug.hostValues.empty());
    EXPECT_EQ(plug.hostValues.back(), (std::pair<int, double>{kBypass, expected}));
  }
}

struct FieldCase {
  int index;
  int param;
  const char* checked;
  int items;
};

TEST_F(EditorInteraction, FieldMenusListEveryChoiceWithTheCurrentOneTicked) {
  // Each case gives the control index, its parameter, the text ticked at the default value, and
  // the number of choices.
  const FieldCase cases[] = {{7, kAutoInputLevel, "+0 VU", 4},
                             {8, kBiasLevel, "+0 dB", 3},
                             {9, kGroup, "No group", 9},
                             {10, kDeckType, "Japan 15 IPS", 8}};
  for (const FieldCase& c : cases) {
    SCOPED_TRACE("field " + std::to_string(c.index));
    for (const MouseMods& mods : {kLeftButton, kRightButton}) {
      editor.shownMenus.clear();
      const Rect r = plug.Control(c.index).GetRect();
      // Clicks the centre of the field. Both left and right buttons must open the same menu.
      Click(editor, (r.left + r.right) / 2, (r.top + r.bottom) / 2, mods);
      ASSERT_EQ(editor.shownMenus.size(), 1u);
      const auto& menu = editor.shownMenus[0];
      ASSERT_EQ(static_cast<int>(menu.size()), c.items);
      for (int i = 0; i < c.items; ++i) {
        EXPECT_EQ(menu[i].first, plug.Param(c.param)->ValueTextAt(i));
        // The current choice carries flag 4 and every other choice 0.
        EXPECT_EQ(menu[i].second, menu[i].first == c.checked ? 4 : 0) << menu[i].first;
      }
      // The menu hangs from the field's bottom-left corner.
      EXPECT_EQ(editor.menuRect, r);
    }
  }
  // No menu in this test picked anything, so the host heard nothing.
  EXPECT_TRUE(plug.hostValues.empty());
}

TEST_F(EditorInteraction, GroupFieldListsNineItemsAndChoosingGroup8SendsOne) {
  // A menuChoice of -1 dismisses the menu without a choice.
  editor.menuChoice = -1;
  // The point (662,123) lies inside the group field, which spans 603 to 721 and 114 to 132.
  Click(editor, 662, 123);
  ASSERT_EQ(editor.shownMenus.size(), 1u);
  const auto& menu = editor.shownMenus[0];
  ASSERT_EQ(menu.size(), 9u);
  EXPECT_EQ(menu.front(), (std::pair<std::string, int>{"No group", kItemChecked}));
  EXPECT_EQ(menu.back(), (std::pair<std::string, int>{"Group 8", 0}));
  EXPECT_TRUE(plug.hostValues.empty()) << "dismissing the menu changes nothing";

  editor.menuChoice = 8;
  Click(editor, 662, 123);
  ASSERT_EQ(plug.hostValues.size(), 1u);
  // "Group 8" is the last of nine items, so it goes to the host as normalized 1.0 while the
  // parameter holds 8.
  EXPECT_EQ(plug.hostValues[0], (std::pair<int, double>{kGroup, 1.0}));
  EXPECT_DOUBLE_EQ(plug.Param(kGroup)->Value(), 8.0);

  editor.menuChoice = 1;
  Click(editor, 662, 123);
  ASSERT_EQ(plug.hostValues.size(), 2u);
  EXPECT_EQ(plug.hostValues[1], (std::pair<int, double>{kGroup, plug.Param(kGroup)->NormalizedOf(1.0)}));
  // Back out of the shared group so no other test meets this instance there.
  editor.menuChoice = 0;
  Click(editor, 662, 123);
  EXPECT_DOUBLE_EQ(plug.Param(kGroup)->Value(), 0.0);
}

TEST_F(EditorInteraction, HissLevelFieldOpensATextEntryOverItselfWithTheNumber) {
  // The point lies inside the hiss field. Instead of a menu it opens an entry over the field's own
  // rectangle, pre-filled with the bare number "-76" without the unit the label shows.
  Click(editor, 465, 422);
  EXPECT_TRUE(editor.shownMenus.empty());
  ASSERT_EQ(editor.entries.size(), 1u);
  const auto& entry = editor.entries[0];
  EXPECT_EQ(entry.control, &plug.Control(11));
  EXPECT_EQ(entry.text, "-76");
  EXPECT_EQ(entry.styleSize, 12);
  EXPECT_EQ(entry.param, plug.Param(kHissLevel));
  EXPECT_EQ(entry.rect, (Rect{440, 413, 490, 431}));
  EXPECT_EQ(plug.Control(11).TextEntryLength(), 7);
}

TEST_F(EditorInteraction, FieldsIgnoreTheMiddleButtonDragsAndTheWheel) {
  const std::vector<double> before = ParamValues();
  editor.menuChoice = 5;
  // The point lies in the deck field. A middle press and release must not open the menu, even
  // though menuChoice 5 would change the deck.
  editor.OnMouseDown(662, 207, kMiddleButton);
  editor.OnMouseUp(662, 207, kMiddleButton);
  EXPECT_TRUE(editor.shownMenus.empty());
  editor.OnMouseDown(662, 207, kMiddleButton);
  // A drag that starts from a middle press, then wheel turns over two fields. None of these may
  // move any value or reach the host.
  for (int y = 200; y > 150; y -= 10) editor.OnMouseDrag(662, y, kLeftButton);
  editor.OnMouseUp(662, 150, kLeftButton);
  editor.OnMouseWheel(465, 422, kLeftButton, 3);
  editor.OnMouseWheel(662, 207, kLeftButton, -2);
  EXPECT_EQ(ParamValues(), before);
  EXPECT_TRUE(plug.hostValues.empty());
}

TEST_F(EditorInteraction, DoubleClickOnAFieldOpensItsMenuAgain) {
  editor.menuChoice = 5;
  // The handler returns false, yet the menu still opens and choice 5 is applied to the deck.
  EXPECT_FALSE(editor.OnMouseDoubleClick(662, 207, kLeftButton));
  ASSERT_EQ(editor.shownMenus.size(), 1u);
  EXPECT_DOUBLE_EQ(plug.Param(kDeckType)->Value(), 5.0);
}

}  // namespace
