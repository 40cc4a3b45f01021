// The real editor in a host window on a virtual X server, opened through the
// host library from the built module and used as a person would.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/HostEditor.h"
#include "host/HostViewContainer.h"
#include "platform/window/MenuView.h"
#include "platform/window/X11WindowSystem.h"
#include "tests/integration/ModuleFixture.h"
#include "tests/window/VirtualDisplaySuite.h"
#include "tests/window/XSession.h"

namespace {


constexpr int kWaitMs = 5000;
const std::string kInputLevelId = "1";
const std::string kDeckTypeId = "7";
const std::string kBypassId = "10";
const std::string kHissLevelId = "11";

struct Area {
  int left;
  int top;
  int width;
  int height;
};
constexpr Area kBypassArea{641, 36, 24, 24};
constexpr Area kDeckFieldArea{603, 198, 118, 18};
constexpr Area kDeckPictureArea{549, 228, 180, 120};

class ModuleEditorX11 : public VirtualDisplaySuite<ModuleFixture> {
 protected:
  // The base suite may skip the test or fail fatally before any member is set; returning early
  // leaves every handle empty, and TearDown resets each handle, so it also runs on that path.
  void SetUp() override {
    VirtualDisplaySuite::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    instance = NewInstance(true);
    // The host window is 760 by 450, large enough to hold every area and click point used below.
    // The editor is later shown inside it.
    container = HostViewContainer::MakeX11(DisplayName().c_str(), "Spoolex host", 760, 450);
    ASSERT_TRUE(container);
    // This is a borrowed pointer to the container's window system. It is used only while container
    // is held.
    display = container->X11();
    // The simulated user sends its input over the same X connection the container uses, so WaitFor
    // can pump the events it causes.
    user = std::make_unique<XUser>(display->XDisplay());
    editor = instance->CreateEditor();
    ASSERT_TRUE(editor->Valid());
  }

  void TearDown() override {
    // The editor closes its window before the container and its display go.
    editor.reset();
    // The simulated user goes after the editor, while the display it was made from still exists;
    // instance goes last, before the fixture's module.
    user.reset();
    container = HostRef<HostViewContainer>();
    instance.reset();
  }

  // Shows the editor and waits for its first paint; 0 when nothing showed.
  WindowId Open() {
    if (editor->Show(container) != kAAX_Success) return 0;
    const WindowId window = container->EditorWindow();
    if (!window) return 0;
    // The pixel at (5, 5) is read before and after showing the editor; a change there counts as
    // the first paint. If the painted colour equals the unpainted one, Open times out and returns
    // 0.
    const std::uint32_t unpainted = user->PixelAt(window, 5, 5);
    if (!display->RunUntil([&] { return user->PixelAt(window, 5, 5) != unpainted; }, kWaitMs)) return 0;
    display->ProcessEvents(100);
    return window;
  }

  // Samples every second pixel in both directions, so the 24 by 24 bypass area yields 12 × 12 =
  // 144 values. Comparing two such vectors detects a redraw.
  std::vector<std::uint32_t> Pixels(WindowId window, const Area& area) const {
    std::vector<std::uint32_t> pixels;
    for (int y = area.top; y < area.top + area.height; y += 2) {
      for (int x = area.left; x < area.left + area.width; x += 2) pixels.push_back(user->PixelAt(window, x, y));
    }
    return pixels;
  }

  // Pumps display events while polling done, for at most kWaitMs; returns false on timeout.
  bool WaitFor(const std::function<bool()>& done) { return display->RunUntil(done, kWaitMs); }

  std::unique_ptr<PluginInstance> instance;
  HostRef<HostViewContainer> container;
  X11WindowSystem* display = nullptr;
  std::unique_ptr<XUser> user;
  std::unique_ptr<HostEditor> editor;
};

TEST_F(ModuleEditorX11, BypassKnobDeckMenuAndHissEntryThenCloseAndReopen) {
  const WindowId window = Open();
  ASSERT_NE(window, 0u);
  EXPECT_EQ(display->GetParent(window), container->Window());

  // The bypass switch.
  const std::vector<std::uint32_t> bypassOff = Pixels(window, kBypassArea);
  // (646, 41) lies inside kBypassArea, which spans x 641 to 664 and y 36 to 59.
  user->Press(window, 1, 646, 41);
  user->Release(window, 1, 646, 41);
  EXPECT_TRUE(WaitFor([&] { return instance->NormalizedValue(kBypassId) == 1.0; }));
  EXPECT_TRUE(WaitFor([&] { return Pixels(window, kBypassArea) != bypassOff; })) << "the switch is not drawn on";
  const std::vector<std::uint32_t> bypassOn = Pixels(window, kBypassArea);

  // The input knob, dragged upwards.
  const double inputBefore = instance->NormalizedValue(kInputLevelId);
  // Ten moves, from y 245 up to y 200 in 5-pixel steps, come between press and release.
  user->Press(window, 1, 84, 250);
  for (int y = 245; y >= 200; y -= 5) user->Move(window, 84, y, 1);
  user->Release(window, 1, 84, 200);
  EXPECT_TRUE(WaitFor([&] { return instance->NormalizedValue(kInputLevelId) > inputBefore; }))
      << "input level stayed at " << instance->NormalizedValue(kInputLevelId);

  // A deck from the deck menu, picked as a user with a connection of their own.
  const std::vector<std::uint32_t> deckFieldBefore = Pixels(window, kDeckFieldArea);
  // The menu thread starts before the click, so it is already looking for the menu window when it
  // appears. It reports success through picked.
  const std::vector<std::uint32_t> deckPictureBefore = Pixels(window, kDeckPictureArea);
  std::atomic<bool> picked{false};
  const std::string displayName = DisplayName();
  std::thread menuUser(
      [&] { picked = XUser::ClickMenuEntry(displayName, "spoolex-menu", MenuView::kBorder, 8, 4, 10000); });
  user->Press(window, 1, 662, 207);
  user->Release(window, 1, 662, 207);
  // This result is not checked; the join and the expectations after it judge the outcome. The
  // value leaves 0, the default deck, once a pick arrives.
  WaitFor([&] { return instance->NormalizedValue(kDeckTypeId) != 0.0; });
  menuUser.join();
  EXPECT_TRUE(picked) << "the menu window never showed";
  // With 8 steps the normalized values are i/7, so step 4 reads 4/7.
  EXPECT_DOUBLE_EQ(instance->NormalizedValue(kDeckTypeId), 4.0 / 7.0);
  EXPECT_EQ(instance->ValueString(kDeckTypeId), "Swiss 15 IPS");
  EXPECT_TRUE(WaitFor([&] { return Pixels(window, kDeckFieldArea) != deckFieldBefore; })) << "the field text stayed";
  EXPECT_TRUE(WaitFor([&] { return Pixels(window, kDeckPictureArea) != deckPictureBefore; }))
      << "the machine picture stayed";

  // A hiss level typed into its entry.
  user->Press(window, 1, 465, 422);
  // The click opens an entry box; it counts as found only when the focused window is a child of
  // the editor window.
  user->Release(window, 1, 465, 422);
  ASSERT_TRUE(WaitFor([&] { return display->GetFocus() != 0 && display->GetParent(display->GetFocus()) == window; }))
      << "no entry box took the focus";
  const WindowId box = display->GetFocus();
  for (const char* key : {"minus", "7", "0"}) user->Key(box, key);
  WaitFor([&] { return display->GetEditText(box, 31) == "-70"; });
  EXPECT_EQ(display->GetEditText(box, 31), "-70");
  // Return commits the text; the hiss level text then starts with "-70", and the box is destroyed.
  user->Key(box, "Return");
  EXPECT_TRUE(WaitFor([&] { return instance->ValueString(kHissLevelId).rfind("-70", 0) == 0; }))
      << "hiss level reads " << instance->ValueString(kHissLevelId);
  EXPECT_TRUE(WaitFor([&] { return !display->IsWindow(box); })) << "the entry box stayed";

  // Closed and opened again: a new window showing what the old one showed.
  const std::vector<std::uint32_t> deckPicture = Pixels(window, kDeckPictureArea);
  // Closing the editor must destroy its window; 50 ms of events lets the server process that.
  ASSERT_EQ(editor->Withdraw(), kAAX_Success);
  display->ProcessEvents(50);
  EXPECT_EQ(container->EditorWindow(), 0u);
  EXPECT_FALSE(display->IsWindow(window));
  const WindowId reopened = Open();
  ASSERT_NE(reopened, 0u);
  // The new window is drawn from the instance's state, so the switch still shows on and the deck
  // picture matches.
  EXPECT_TRUE(WaitFor([&] { return Pixels(reopened, kBypassArea) == bypassOn; }));
  EXPECT_TRUE(Pixels(reopened, kDeckPictureArea) == deckPicture);
  EXPECT_EQ(instance->NormalizedValue(kBypassId), 1.0);
}

}  // namespace
