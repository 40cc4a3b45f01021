/*
 * Drives the real plug-in's editor through a headless window system. The fixture opens the editor
 * in a host window, injects mouse clicks and key presses, advances simulated time, and compares
 * the pixels the window shows with the editor's draw bitmap. SetUp sets the sample rate and resets
 * state before opening the window, then advances one 33 ms tick so the first paint happens. Click
 * waits 600 ms after each click so that two clicks in a row stay single clicks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/IPlugParam.h"
#include "graphics/IGraphicsWin.h"
#include "platform/window/HeadlessWindowSystem.h"
#include "platform/window/NativeView.h"
#include "platform/window/WindowMessage.h"
#include "plugin/Spoolex.h"

namespace {

// The plug-in's own editor, opened in a host window on a headless desktop.
class EditorWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    plug.StoreSampleRate(48000.0);
    plug.ResetState();
    // An ASSERT in SetUp ends the test when the GUI is not an IGraphicsWin, before anything
    // dereferences graphics.
    ASSERT_NE(graphics, nullptr);
    ASSERT_NE(graphics->OpenWindow(&hostView), nullptr);
    window = graphics->EditorWindow();
    desktop.AdvanceTime(33);  // the first tick paints everything
  }
  void TearDown() override { graphics->CloseWindow(); }

  void Click(int x, int y) {
    desktop.InjectMouse(window, kMsgLButtonDown, x, y, kKeyStateLeft);
    desktop.InjectMouse(window, kMsgLButtonUp, x, y, 0);
    desktop.AdvanceTime(600);  // no double click with the next one
  }

  // Pixels the window shows that differ from the editor's draw bitmap.
  int PixelsDifferingFromTheDrawBitmap() const {
    LICE_SysBitmap& bitmap = *graphics->DrawBitmap();
    int differing = 0;
    for (int y = 0; y < 450; ++y) {
      for (int x = 0; x < 760; ++x) {
        // Only the low 24 colour bits are compared, so the alpha byte may differ between the
        // window and the bitmap.
        differing += (desktop.PixelAt(window, x, y) & 0xFFFFFFu) !=
                     (bitmap.GetBits()[y * bitmap.GetRowSpan() + x] & 0xFFFFFFu);
      }
    }
    return differing;
  }

  void ProcessLoudBlocks() {
    std::vector<double> left(2048), right(2048), outLeft(2048), outRight(2048);
    for (int block = 0; block < 8; ++block) {
      for (std::size_t i = 0; i < left.size(); ++i) {
        // Eight blocks of 2048 samples at 48 kHz, with phase continuous across blocks and the
        // amplitude of 1.2 above full scale. Both channels get the same signal.
        left[i] = 1.2 * std::sin(2.0 * M_PI * 440.0 * static_cast<double>(block * 2048 + static_cast<int>(i)) / 48000.0);
        right[i] = left[i];
      }
      double* inputs[] = {left.data(), right.data()};
      double* outputs[] = {outLeft.data(), outRight.data()};
      // The guard is scoped to one loop iteration, so PlugLock is held for each block and released
      // between blocks.
      std::lock_guard guard(plug.PlugLock());
      plug.ProcessBlock(inputs, outputs, 2048);
    }
  }

  // Members are initialised in declaration order. plug must come before graphics, which reads
  // plug.GetGUI(), and desktop must come before host, which hostView then uses.
  Spoolex plug{InstanceInfo{}};
  IGraphicsWin* graphics = dynamic_cast<IGraphicsWin*>(plug.GetGUI());
  HeadlessWindowSystem desktop;
  WindowId host = desktop.CreateTopLevelWindow(WindowRect{100, 50, 1100, 650});
  NativeView hostView{&desktop, host};
  WindowId window = 0;
};

TEST_F(EditorWindow, FirstTickShowsTheWholeEditorWithItsFieldTexts) {
  EXPECT_GE(desktop.PaintCount(window), 1);
  EXPECT_EQ(PixelsDifferingFromTheDrawBitmap(), 0);
  // The deck field's cairo text reached the window: dark pixels inside the yellow box.
  int dark = 0;
  // Scans the deck field's box, 118×18 pixels, and counts pixels whose low byte is below 0x80 as
  // dark.
  for (int y = 198; y < 216; ++y) {
    for (int x = 603; x < 721; ++x) dark += (desktop.PixelAt(window, x, y) & 0xFF) < 0x80;
  }
  EXPECT_GT(dark, 20);
}

TEST_F(EditorWindow, ChoosingFromTheGroupMenuSetsTheGroup) {
  // The responder picks entry 8 of the nine-entry menu, and group takes the entry's index as its
  // value.
  desktop.SetMenuResponder([](const NativeMenu&) { return 8; });
  Click(662, 123);
  ASSERT_EQ(desktop.ShownMenus().size(), 1u);
  EXPECT_EQ(desktop.ShownMenus()[0].entries.size(), 9u);
  // Group starts at 0, so the first entry is the checked one.
  EXPECT_TRUE(desktop.ShownMenus()[0].entries[0].checked);
  EXPECT_DOUBLE_EQ(plug.Param(kGroup)->Value(), 8.0);
  desktop.SetMenuResponder([](const NativeMenu&) { return 0; });
  Click(662, 123);
  EXPECT_DOUBLE_EQ(plug.Param(kGroup)->Value(), 0.0);
}

TEST_F(EditorWindow, HissLevelTypedIntoTheFieldIsApplied) {
  Click(465, 422);
  // A nonzero EditWindow means the click opened the text-entry field.
  ASSERT_NE(graphics->EditWindow(), 0u);
  desktop.TypeText("-70");
  desktop.PressKey(kVkReturn);
  // Three ticks let the entry close and the repainted field reach the window.
  desktop.AdvanceTime(33 * 3);
  EXPECT_EQ(graphics->EditWindow(), 0u);
  EXPECT_DOUBLE_EQ(plug.Param(kHissLevel)->Value(), -70.0);
  EXPECT_EQ(PixelsDifferingFromTheDrawBitmap(), 0);
}

TEST_F(EditorWindow, ProcessedBlocksMoveTheMetersOnScreen) {
  std::vector<uint32_t> before;
  // Samples the region from x 20 to 269 and y 14 to 138 before processing.
  for (int y = 14; y < 139; ++y)
    for (int x = 20; x < 270; ++x) before.push_back(desktop.PixelAt(window, x, y));
  ProcessLoudBlocks();
  desktop.AdvanceTime(33);
  int changed = 0;
  std::size_t i = 0;
  for (int y = 14; y < 139; ++y)
    for (int x = 20; x < 270; ++x) changed += desktop.PixelAt(window, x, y) != before[i++];
  EXPECT_GT(changed, 100);
  EXPECT_EQ(PixelsDifferingFromTheDrawBitmap(), 0);
}

}  // namespace
