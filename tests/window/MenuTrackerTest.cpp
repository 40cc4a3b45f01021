/*
 * Tests MenuView layout and painting, and how MenuTracker turns pointer and key events into a
 * result, using one menu built in SetUp. That menu holds a checked command, a submenu "More" with
 * ids 5 and 6, a separator, a greyed command and a title. Rows are measured with FixedPainter, so
 * positions come from EntryRect plus a level's screen origin instead of fixed numbers. A tracker
 * stays kTracking until an event makes it kChosen or kDismissed.
 */
#include <gtest/gtest.h>

#include "platform/window/MenuTracker.h"
#include "tests/window/FixedPainter.h"

namespace {

// Entry rows are 12 + 6 = 18 pixels high from y = 2; separators 7.
int RowCentre(const MenuTracker::Level& level, int entry) {
  // EntryRect is local to the view, so the level's screenY is added to get a screen row. For
  // example, entry 0 spans 2..20, so with screenY 200 it gives 211.
  const WindowRect& r = level.view.EntryRect(entry);
  return level.screenY + (r.top + r.bottom) / 2;
}
// Half the view width from the level's left edge lies inside every row.
int ColumnInside(const MenuTracker::Level& level) { return level.screenX + level.view.Width() / 2; }

}  // namespace

class MenuTracking : public ::testing::Test {
 protected:
  void SetUp() override {
    // By the paint and choose tests, the three flags are check, grey and disabled. Entry 0 is
    // checked, entry 3 greyed and entry 4 disabled.
    menu.AppendCommand("Japan 15 IPS", 0, true, false, false);
    auto sub = std::make_unique<NativeMenu>();
    sub->AppendCommand("Sub one", 5, false, false, false);
    sub->AppendCommand("Sub two", 6, false, false, false);
    menu.AppendSubmenu("More", std::move(sub));
    menu.AppendSeparator();
    menu.AppendCommand("Greyed", 3, false, true, false);
    menu.AppendCommand("Title", 4, false, false, true);
  }
  NativeMenu menu;
  FixedPainter painter;
};

TEST_F(MenuTracking, LayoutStacksEntriesAndSeparators) {
  MenuView view(menu, painter);
  // Entry 0 runs from the 2-pixel border to Width() − 2 and is 12 + 6 = 18 pixels high.
  EXPECT_EQ(view.EntryRect(0), (WindowRect{2, 2, view.Width() - 2, 20}));
  EXPECT_EQ(view.EntryRect(2).Height(), MenuView::kSeparatorHeight);
  // 2 border + four 18-pixel entries + one 7-pixel separator + 2 border = 83.
  EXPECT_EQ(view.Height(), 2 + 4 * 18 + 7 + 2);
  // Entries 0 and 1 cover 2..38, so the separator is 38..45 and entry 3 is 45..63. That puts y =
  // 40 in the separator and y = 50 in entry 3.
  EXPECT_EQ(view.EntryAt(10, 40), -1) << "the separator is no entry";
  EXPECT_EQ(view.EntryAt(10, 50), 3);
}

TEST_F(MenuTracking, ReleaseOnACommandChoosesIt) {
  MenuTracker tracker(menu, 300, 200, painter);
  const auto& top = tracker.LevelAt(0);
  tracker.ButtonPressed(ColumnInside(top), RowCentre(top, 0));
  tracker.ButtonReleased(ColumnInside(top), RowCentre(top, 0));
  EXPECT_EQ(tracker.Result(), MenuTracker::kChosen);
  EXPECT_EQ(tracker.ChosenId(), 0);
}

TEST_F(MenuTracking, PointingAtASubmenuOpensItBesideAndItsCommandsCanBeChosen) {
  MenuTracker tracker(menu, 300, 200, painter);
  tracker.PointerMoved(ColumnInside(tracker.LevelAt(0)), RowCentre(tracker.LevelAt(0), 1));
  ASSERT_EQ(tracker.LevelCount(), 2);
  const auto& sub = tracker.LevelAt(1);
  // The submenu's left edge is the top level's right edge moved back by kBorder.
  EXPECT_EQ(sub.screenX, 300 + tracker.LevelAt(0).view.Width() - MenuView::kBorder);
  tracker.PointerMoved(ColumnInside(sub), RowCentre(sub, 1));
  tracker.ButtonReleased(ColumnInside(sub), RowCentre(sub, 1));
  EXPECT_EQ(tracker.Result(), MenuTracker::kChosen);
  EXPECT_EQ(tracker.ChosenId(), 6);
}

TEST_F(MenuTracking, GreyedTitleAndSeparatorCannotBeChosen) {
  MenuTracker tracker(menu, 300, 200, painter);
  const auto& top = tracker.LevelAt(0);
  // Releases on the greyed entry, the disabled title and three pixels into the separator must all
  // leave the tracker tracking.
  for (int entry : {3, 4}) tracker.ButtonReleased(ColumnInside(top), RowCentre(top, entry));
  tracker.ButtonReleased(ColumnInside(top), top.screenY + (top.view.EntryRect(2).top + 3));
  EXPECT_EQ(tracker.Result(), MenuTracker::kTracking);
}

TEST_F(MenuTracking, PressOutsideDismissesAndEscapeClosesLevelByLevel) {
  MenuTracker outside(menu, 300, 200, painter);
  // (10, 10) lies outside the menu placed at (300, 200).
  outside.ButtonPressed(10, 10);
  EXPECT_EQ(outside.Result(), MenuTracker::kDismissed);

  MenuTracker keys(menu, 300, 200, painter);
  // No entry is highlighted at first. The first Down highlights entry 0 and the second highlights
  // entry 1. Right then opens its submenu, and Escape closes only that level.
  keys.KeyPressed(kVkDown);
  keys.KeyPressed(kVkDown);  // "More"
  keys.KeyPressed(kVkRight);
  ASSERT_EQ(keys.LevelCount(), 2);
  keys.KeyPressed(kVkEscape);
  EXPECT_EQ(keys.LevelCount(), 1);
  EXPECT_EQ(keys.Result(), MenuTracker::kTracking);
  keys.KeyPressed(kVkUp);  // back to the first entry
  keys.KeyPressed(kVkReturn);
  EXPECT_EQ(keys.ChosenId(), 0);
}

TEST_F(MenuTracking, PaintShowsCheckGreyAndHighlight) {
  MenuView view(menu, painter);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(view.Width() * view.Height()));
  PixelCanvas canvas{pixels.data(), view.Width(), view.Height(), view.Width()};
  // Probes sit inside the first FixedPainter block of each label. x = kTextLeft + 2 falls in the
  // block's columns 1..6, and top + 7 falls in rows 2..10 below text drawn from top + 3.
  view.Paint(canvas, 0, painter);
  auto at = [&](int x, int y) { return canvas.At(x, y); };
  const WindowRect first = view.EntryRect(0);
  EXPECT_EQ(at(first.right - 2, first.top + 1), 0xFF3874D8u) << "highlighted row";
  EXPECT_EQ(at(first.left + MenuView::kTextLeft + 2, first.top + 3 + 4), 0xFFFFFFFFu) << "its text in white";
  bool checkMark = false;
  // The check mark is looked for as any white pixel left of kTextLeft in the highlighted row.
  for (int x = first.left; x < first.left + MenuView::kTextLeft; ++x)
    for (int y = first.top; y < first.bottom; ++y) checkMark = checkMark || at(x, y) == 0xFFFFFFFFu;
  EXPECT_TRUE(checkMark);
  const WindowRect greyed = view.EntryRect(3);
  EXPECT_EQ(at(greyed.left + MenuView::kTextLeft + 2, greyed.top + 3 + 4), 0xFF9A9A9Au) << "greyed text";
  const WindowRect title = view.EntryRect(4);
  EXPECT_EQ(at(title.left + MenuView::kTextLeft + 2, title.top + 3 + 4), 0xFF000000u) << "disabled looks normal";
}
