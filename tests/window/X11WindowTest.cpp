/*
 * Runs the test editor inside a host window on the suite's virtual X server and checks its
 * behaviour from outside. SetUp opens an X11WindowSystem on the suite's display, an XUser on the
 * same connection and a host top-level window whose procedure copies key messages into `received`
 * through the file-scope `hostMessages` pointer. Each test opens the editor with OpenEditor, sends
 * synthetic events through XUser, then pumps the window system with RunUntil until a pixel, a
 * parameter value or a log entry shows the outcome. TearDown closes the editor window and destroys
 * the editor before clearing the pointer and destroying the window system.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "platform/window/MenuView.h"
#include "platform/window/NativeView.h"
#include "platform/window/X11WindowSystem.h"
#include "tests/window/WindowTestEditor.h"
#include "tests/window/VirtualDisplaySuite.h"
#include "tests/window/XSession.h"

namespace {

// A window procedure is a plain function with no context argument, so it reaches the fixture's
// vector through this pointer. SetUp sets it and TearDown clears it; while it is null, messages
// are only passed on.
std::vector<WindowMessage>* hostMessages = nullptr;

// Only key down and key up messages are recorded. Every message, recorded or not, still goes to
// DefaultProcedure, so the host window behaves as an unrecorded one would.
std::intptr_t RecordingHostProcedure(WindowSystem& system, WindowId window, WindowMessage& message) {
  if (hostMessages && (message.type == kMsgKeyDown || message.type == kMsgKeyUp)) hostMessages->push_back(message);
  return system.DefaultProcedure(window, message);
}

}  // namespace

// The test editor in a host window on a virtual X server, driven by events
// sent to its windows; what it shows is read back from the server.
class X11Editor : public VirtualDisplaySuite<> {
 protected:
  void SetUp() override {
    VirtualDisplaySuite::SetUp();
    // A skipped or failed suite set-up returns before any X work, leaving `desktop` null; TearDown
    // still runs afterwards.
    if (IsSkipped() || HasFatalFailure()) return;
    desktop = std::make_unique<X11WindowSystem>(DisplayName().c_str());
    ASSERT_TRUE(desktop->IsOpen());
    user = std::make_unique<XUser>(desktop->XDisplay());
    hostMessages = &received;
    // The recorder points at this fixture's vector before the host window exists, so key messages
    // from its first moment are kept.
    host = desktop->CreateTopLevelWindow("Host", 800, 500, RecordingHostProcedure, nullptr);
    ASSERT_NE(host, 0u);
    hostView = NativeView{desktop.get(), host};
  }
  void TearDown() override {
    // The order is needed: the editor's window is closed and the editor destroyed while `desktop`
    // still exists, and `desktop` goes last.
    if (editor) editor->graphics->CloseWindow();
    editor.reset();
    hostMessages = nullptr;
    desktop.reset();
  }

  WindowId OpenEditor() {
    const auto* view = static_cast<NativeView*>(editor->graphics->OpenWindow(&hostView));
    // OpenWindow returning null yields 0, which the tests check with ASSERT_NE.
    if (!view) return 0;
    // The first tick paints everything.
    desktop->RunUntil([&] { return PixelAt(view->window, 700, 400) == Rgb(0.0, kBackgroundGreenBlue); }, 3000);
    return view->window;
  }

  // PixelAt reports 0xRRGGBB, so the alpha byte is masked off. For example, Rgb(1.0, 0x8000) gives
  // 0xFF8000 and Rgb(0.5, 0x0080) gives 0x800080.
  static std::uint32_t Rgb(double value, std::uint32_t greenBlue) { return SwatchControl::ColourFor(value, greenBlue) & 0xFFFFFF; }

  std::uint32_t PixelAt(WindowId window, int px, int py) { return user->PixelAt(window, px, py); }

  std::unique_ptr<X11WindowSystem> desktop;
  std::unique_ptr<XUser> user;
  WindowId host = 0;
  NativeView hostView;
  std::vector<WindowMessage> received;
  // The editor is built when the fixture is constructed, before SetUp. Its graphics are attached
  // to the plug-in but not yet opened.
  std::unique_ptr<TestEditor> editor = std::make_unique<TestEditor>();
};

TEST_F(X11Editor, EditorWindowTakesClicksDragsMenusEntriesAndKeysAndReopens) {
  const WindowId window = OpenEditor();
  ASSERT_NE(window, 0u);
  EXPECT_EQ(desktop->GetParent(window), host);
  // Bypass defaults to off (value 0). Input defaults to 0 dB on a -18 to +18 scale, which is value
  // 0.5.
  EXPECT_EQ(PixelAt(window, kBypassRect.left + 5, kBypassRect.top + 5), Rgb(0.0, 0x8000));
  EXPECT_EQ(PixelAt(window, kInputRect.left + 5, kInputRect.top + 5), Rgb(0.5, 0x0080));

  // Click the bypass switch.
  user->Press(window, 1, kBypassRect.left + 5, kBypassRect.top + 5);
  user->Release(window, 1, kBypassRect.left + 5, kBypassRect.top + 5);
  EXPECT_TRUE(desktop->RunUntil(
      [&] { return PixelAt(window, kBypassRect.left + 5, kBypassRect.top + 5) == Rgb(1.0, 0x8000); }, 3000));
  EXPECT_EQ(editor->plug.Value(kParamBypass), 1.0);
  // The click is also expected to move keyboard focus to the editor window.
  EXPECT_EQ(desktop->GetFocus(), window);

  // Drag the input knob up by 20 pixels.
  user->Press(window, 1, 130, 50);
  // Each move is 10 pixels up (dy = -10), and the swatch adds -dy / 100 = 0.1 per step, so the
  // value goes from 0.5 to 0.7.
  user->Move(window, 130, 40, kKeyStateLeft);
  user->Move(window, 130, 30, kKeyStateLeft);
  user->Release(window, 1, 130, 30);
  EXPECT_TRUE(desktop->RunUntil([&] { return editor->plug.Value(kParamInput) > 7.1; }, 3000));
  // 0.7 × 36 − 18 = 7.2 dB. This is why the wait above looks for a value greater than 7.1.
  EXPECT_NEAR(editor->plug.Value(kParamInput), 0.7 * 36.0 - 18.0, 1e-9);
  EXPECT_TRUE(desktop->RunUntil(
      [&] { return PixelAt(window, kInputRect.left + 5, kInputRect.top + 5) == Rgb(editor->input->Value(), 0x0080); },
      3000));

  // The wheel over the knob: one notch each way, at the pointer's screen position.
  editor->input->events.clear();
  // X buttons 4 and 5 are the wheel's up and down notches; the expectation below shows them
  // arriving as steps of +1 and -1.
  user->Press(window, 4, 130, 50);
  user->Press(window, 5, 130, 50);
  desktop->RunUntil([&] { return editor->input->events.size() >= 2; }, 3000);
  EXPECT_EQ(editor->input->events, (std::vector<std::string>{"wheel 1", "wheel -1"}));

  // Pick the sixth deck from the deck menu, as a user with a connection of their own.
  std::atomic<bool> picked{false};
  const std::string displayName = DisplayName();
  // ClickMenuEntry opens its own connection, so it can run on a second thread while this thread
  // keeps pumping events. It looks for a mapped window named "spoolex-menu" with 8 rows and clicks
  // row 5 (zero-based), which is the sixth deck.
  std::thread menuUser([&] { picked = XUser::ClickMenuEntry(displayName, "spoolex-menu", MenuView::kBorder, 8, 5, 10000); });
  // A right click on the deck field is what opens the menu.
  user->Press(window, 3, kDeckRect.left + 5, kDeckRect.top + 5);
  user->Release(window, 3, kDeckRect.left + 5, kDeckRect.top + 5);
  // The wait uses the same 10-second limit as the menu thread, and its result is checked only
  // after the join.
  desktop->RunUntil([&] { return editor->plug.Value(kParamDeck) == 5.0; }, 10000);
  menuUser.join();
  EXPECT_TRUE(picked) << "the menu window never showed";
  EXPECT_EQ(editor->plug.Value(kParamDeck), 5.0);
  EXPECT_TRUE(desktop->RunUntil(
      [&] { return PixelAt(window, kDeckRect.left + 5, kDeckRect.top + 5) == Rgb(5.0 / 7.0, 0x4444); }, 3000));
  // "end 1" is logged by EndHostEdit for parameter index 1 (kParamDeck). Exactly one is required
  // for the press that opened the menu.
  desktop->RunUntil([&] { return std::count(editor->plug.log.begin(), editor->plug.log.end(), "end 1") == 1; }, 1000);
  EXPECT_EQ(std::count(editor->plug.log.begin(), editor->plug.log.end(), "end 1"), 1)
      << "the press that opened the menu is still ended";

  // Type a hiss level into its entry.
  editor->hiss->GetTextStyle().entryBackground = Color{255, 0x12, 0x34, 0x56};
  // A right click on the hiss field opens a text entry window, which the editor exposes through
  // EditWindow.
  user->Press(window, 3, kHissRect.left + 5, kHissRect.top + 5);
  user->Release(window, 3, kHissRect.left + 5, kHissRect.top + 5);
  ASSERT_TRUE(desktop->RunUntil([&] { return editor->graphics->EditWindow() != 0; }, 3000));
  const WindowId box = editor->graphics->EditWindow();
  EXPECT_EQ(desktop->GetFocus(), box);
  // The entry background is set before the click, so the entry is expected to show 0x123456 from
  // its first paint.
  EXPECT_TRUE(desktop->RunUntil([&] { return PixelAt(box, 1, 1) == 0x123456u; }, 3000))
      << "the entry is coloured by the text style";
  // The expectation of "-70" shows the typed "x" is not kept in the entry.
  for (const char* key : {"x", "minus", "7", "0"}) user->Key(box, key);
  desktop->RunUntil([&] { return desktop->GetEditText(box, 31) == "-70"; }, 3000);
  EXPECT_EQ(desktop->GetEditText(box, 31), "-70");
  user->Key(box, "Return");
  EXPECT_TRUE(desktop->RunUntil([&] { return editor->plug.Value(kParamHiss) == -70.0; }, 3000));
  // -70 dB on the -100 to -60 range is (-70 + 100) / 40 = 0.75.
  EXPECT_TRUE(desktop->RunUntil(
      [&] { return PixelAt(window, kHissRect.left + 5, kHissRect.top + 5) == Rgb(0.75, 0x2222); }, 3000));
  // Committing with Return also destroys the entry window.
  EXPECT_FALSE(desktop->IsWindow(box));

  // A key the editor does not take reaches the host's window.
  user->Key(window, "a");
  // The swatches' takesKeys is false, so the key is not taken and goes to the host. The wait
  // allows for both down and up, but only the first message, a key down for 'A', is checked.
  desktop->RunUntil([&] { return received.size() >= 2; }, 3000);
  ASSERT_GE(received.size(), 1u);
  EXPECT_EQ(received.front().type, kMsgKeyDown);
  EXPECT_EQ(received.front().virtualKey, 'A');

  // Close and open again: values kept, everything painted anew.
  editor->graphics->CloseWindow();
  EXPECT_FALSE(desktop->IsWindow(window));
  // Once the only editor window is closed, the window-class user count must drop back to 0.
  EXPECT_EQ(IGraphicsWin::WindowClassUsers(), 0);
  const WindowId reopened = OpenEditor();
  ASSERT_NE(reopened, 0u);
  // Parameter values outlive the window, so the reopened window must show the values set above
  // without any new input.
  EXPECT_EQ(PixelAt(reopened, kBypassRect.left + 5, kBypassRect.top + 5), Rgb(1.0, 0x8000));
  EXPECT_EQ(PixelAt(reopened, kDeckRect.left + 5, kDeckRect.top + 5), Rgb(5.0 / 7.0, 0x4444));
  EXPECT_EQ(PixelAt(reopened, kHissRect.left + 5, kHissRect.top + 5), Rgb(0.75, 0x2222));
}

// Typing "-65" and Return puts the entry into the commit state, but the window is closed before
// that commit is applied. The entry window must go, and hiss must keep its default of -80. Then
// the editor is opened inside a window owned by another client's connection; that connection is
// closed only after the editor window that sits inside its window is closed.
TEST_F(X11Editor, ClosingWithAnOpenEntryDropsItAndAForeignParentWorks) {
  const WindowId window = OpenEditor();
  ASSERT_NE(window, 0u);
  user->Press(window, 3, kHissRect.left + 5, kHissRect.top + 5);
  user->Release(window, 3, kHissRect.left + 5, kHissRect.top + 5);
  ASSERT_TRUE(desktop->RunUntil([&] { return editor->graphics->EditWindow() != 0; }, 3000));
  const WindowId box = editor->graphics->EditWindow();
  for (const char* key : {"minus", "6", "5", "Return"}) user->Key(box, key);
  desktop->RunUntil([&] { return editor->graphics->GetEditState() == kEditCommit; }, 3000);
  EXPECT_EQ(editor->graphics->GetEditState(), kEditCommit);
  editor->graphics->CloseWindow();
  EXPECT_FALSE(desktop->IsWindow(box));

  // A parent made by another client: the editor opens inside it all the same.
  void* other = XUser::Open(DisplayName());
  ASSERT_NE(other, nullptr);
  const WindowId foreign = XUser::CreateForeignWindow(other, 800, 500);
  NativeView foreignView{desktop.get(), foreign};
  const auto* view = static_cast<NativeView*>(editor->graphics->OpenWindow(&foreignView));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(desktop->GetParent(view->window), foreign);
  EXPECT_TRUE(desktop->RunUntil([&] { return PixelAt(view->window, 700, 400) == Rgb(0.0, kBackgroundGreenBlue); }, 3000));
  EXPECT_EQ(editor->plug.Value(kParamHiss), -80.0) << "the dropped entry was never applied";
  editor->graphics->CloseWindow();
  XUser::Close(other);
}
