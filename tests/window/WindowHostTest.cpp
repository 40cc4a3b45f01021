/*
 * Tests IGraphicsWin, the editor's window host, on a HeadlessWindowSystem desktop. The areas
 * covered are opening and closing child windows with the shared window class count, timer-driven
 * painting of dirty areas, mouse capture and host gestures, key routing to the host, the
 * text-entry box, and popup menus and their ids. Helpers are tested too: PNG names, decimal
 * parsing, XDG folders, URLs, clipboard and screen scale. Most tests inject events into the
 * desktop, advance time in 33 ms ticks, and read back messages, painted rectangles and pixels.
 * Entry commits and cancels take effect only on the next tick, so values are checked after a Tick.
 */
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <filesystem>
#include <fstream>

#include "tests/window/HeadlessEditorFixture.h"

namespace {

// Expected pixel of a swatch control at a value, taken from SwatchControl's own rule so the tests
// hold no colour constants.
std::uint32_t ValueColour(double value, std::uint32_t greenBlue) { return SwatchControl::ColourFor(value, greenBlue); }

}  // namespace

// ---- Opening, closing and the shared window class ----

TEST_F(HeadlessEditor, TwoEditorsShareOneClassRegistrationUntilTheLastCloses) {
  // The class user count is static, so both editors share it and the one registration.
  TestEditor second;
  ASSERT_NE(Open(), 0u);
  ASSERT_NE(second.graphics->OpenWindow(&hostView), nullptr);
  // Two users but one registration; the class is unregistered only when the count returns to zero.
  EXPECT_EQ(IGraphicsWin::WindowClassUsers(), 2);
  EXPECT_TRUE(desktop.IsClassRegistered(IGraphicsWin::kWindowClassName));

  editor.graphics->CloseWindow();
  EXPECT_EQ(IGraphicsWin::WindowClassUsers(), 1);
  EXPECT_TRUE(desktop.IsClassRegistered(IGraphicsWin::kWindowClassName)) << "closing the first keeps the class";

  second.graphics->CloseWindow();
  EXPECT_EQ(IGraphicsWin::WindowClassUsers(), 0);
  EXPECT_FALSE(desktop.IsClassRegistered(IGraphicsWin::kWindowClassName)) << "closing the last unregisters it";
}

TEST_F(HeadlessEditor, OpensAChildOfTheHostWithTheThirtyThreeMillisecondTimer) {
  const WindowId window = Open();
  ASSERT_NE(window, 0u);
  EXPECT_EQ(desktop.GetParent(window), host);
  // The editor window sits at the host's origin at its 760 × 450 size.
  EXPECT_EQ(desktop.GetRectInParent(window), (WindowRect{0, 0, 760, 450}));
  // The timer period equals kTickMs, so each Tick() covers one timer period.
  EXPECT_EQ(desktop.TimerPeriod(window, IGraphicsWin::kTimerId), 33);
  EXPECT_TRUE(editor.graphics->IsWindowOpen());
  const auto* own = static_cast<NativeView*>(editor.graphics->GetWindow());
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->system, &desktop);
  EXPECT_EQ(own->window, window);
}

TEST_F(HeadlessEditor, OpeningWithoutAUsableParentGivesNoWindowAndKeepsTheCountBalanced) {
  // Both window id 0 and an id that is not a live window count as no usable parent.
  NativeView noWindow{&desktop, 0};
  NativeView goneWindow{&desktop, 987654};
  EXPECT_EQ(editor.graphics->OpenWindow(nullptr), nullptr);
  EXPECT_EQ(editor.graphics->OpenWindow(&noWindow), nullptr);
  EXPECT_EQ(editor.graphics->OpenWindow(&goneWindow), nullptr);
  // A refused open must leave no class user and no registration behind.
  EXPECT_EQ(IGraphicsWin::WindowClassUsers(), 0);
  EXPECT_FALSE(desktop.IsClassRegistered(IGraphicsWin::kWindowClassName));
  EXPECT_FALSE(editor.graphics->IsWindowOpen());
}

TEST_F(HeadlessEditor, OpeningAgainWhileOpenReplacesTheWindowInPlace) {
  const WindowId first = Open();
  ASSERT_NE(first, 0u);
  const WindowId second = Open();
  ASSERT_NE(second, 0u);
  // A second Open destroys the first window and creates a new one. The user count stays 1, and the
  // host keeps exactly one child.
  EXPECT_NE(first, second);
  EXPECT_FALSE(desktop.IsWindow(first));
  EXPECT_EQ(IGraphicsWin::WindowClassUsers(), 1);
  EXPECT_EQ(desktop.Children(host), std::vector<WindowId>{second});
}

TEST_F(HeadlessEditor, FirstTickPaintsTheWholeEditorAndLaterTicksOnlyWhatIsDirty) {
  const WindowId window = Open();
  Tick();
  ASSERT_FALSE(desktop.PaintedRects(window).empty());
  EXPECT_EQ(desktop.PaintedRects(window).back(), (WindowRect{0, 0, 760, 450}));
  // (700, 400) lies outside every control, so it shows the background swatch at value 0.
  EXPECT_EQ(desktop.PixelAt(window, 700, 400), ValueColour(0.0, kBackgroundGreenBlue));
  EXPECT_EQ(desktop.PixelAt(window, kInputRect.left + 1, kInputRect.top + 1), ValueColour(0.5, 0x0080));

  Tick();  // controls drawn once are redrawn once more before they count as clean
  // The count is taken after the second tick, since only then are the controls clean.
  const int paints = desktop.PaintCount(window);
  Tick(3);
  EXPECT_EQ(desktop.PaintCount(window), paints) << "quiet ticks paint nothing";
  EXPECT_GE(editor.plug.idleCalls, 1) << "every second quiet tick runs the editor idle";

  // Only the knob becomes dirty, so the next paint covers its rectangle 100,20–160,80 alone.
  editor.graphics->UpdateParameterControls(kParamInput, 1.0, true);
  Tick();
  EXPECT_EQ(desktop.PaintedRects(window).back(), (WindowRect{100, 20, 160, 80}));
  EXPECT_EQ(desktop.PixelAt(window, kInputRect.left + 1, kInputRect.top + 1), ValueColour(1.0, 0x0080));
}

TEST_F(HeadlessEditor, PaintOfAnEditorWithoutControlsLeavesNothingPending) {
  WindowTestPlug plug;
  // AttachEditor takes ownership, so the raw pointer stays valid only while plug lives.
  auto owned = std::make_unique<IGraphicsWin>(&plug, 200, 100);
  IGraphicsWin* empty = owned.get();
  plug.AttachEditor(std::move(owned));
  const auto* view = static_cast<NativeView*>(empty->OpenWindow(&hostView));
  ASSERT_NE(view, nullptr);
  // Runs the paint queued by opening. GetUpdateRect returning false shows that the paint validated
  // its area even though nothing drew.
  desktop.DeliverPendingPaints();
  WindowRect pending;
  EXPECT_FALSE(desktop.GetUpdateRect(view->window, pending)) << "a paint that drew nothing must not come back";
  // Closed here because the fixture's TearDown closes only editor.graphics.
  empty->CloseWindow();
}

TEST_F(HeadlessEditor, CloseMessageClosesTheWindow) {
  const WindowId window = Open();
  WindowMessage close;
  close.type = kMsgClose;
  // A kMsgClose sent to the window takes the same path as CloseWindow: the window goes and the
  // class count returns to zero.
  desktop.SendMessage(window, close);
  EXPECT_FALSE(editor.graphics->IsWindowOpen());
  EXPECT_FALSE(desktop.IsWindow(window));
  EXPECT_EQ(IGraphicsWin::WindowClassUsers(), 0);
}

TEST_F(HeadlessEditor, ReopenedEditorKeepsValuesAndRepaintsEverything) {
  Open();
  Tick();
  // The click toggles bypass through the plug, and the tick lets the control show it.
  Click(kBypassRect.left + 2, kBypassRect.top + 2);
  Tick();
  ASSERT_EQ(editor.plug.Value(kParamBypass), 1.0);
  editor.graphics->CloseWindow();
  // No window exists to paint this change. Reopening must repaint the whole area and show the
  // value.
  editor.graphics->UpdateParameterControls(kParamInput, 0.25, true);  // changes while closed

  const WindowId window = Open();
  Tick();
  EXPECT_EQ(desktop.PaintedRects(window).back(), (WindowRect{0, 0, 760, 450}));
  // After reopening, both controls show their current values: 1.0 from the click and 0.25 from the
  // change made while closed.
  EXPECT_EQ(desktop.PixelAt(window, kBypassRect.left + 1, kBypassRect.top + 1), ValueColour(1.0, 0x8000));
  EXPECT_EQ(desktop.PixelAt(window, kInputRect.left + 1, kInputRect.top + 1), ValueColour(0.25, 0x0080));
}

TEST_F(HeadlessEditor, ResizeGrowsTheBitmapAndTheHostButLeavesTheAaxViewItsSize) {
  const WindowId window = Open();
  // The host grows by the editor's growth. 1000 + (800 − 760) = 1040 wide, and 600 + (500 − 450) =
  // 650 high.
  editor.graphics->Resize(800, 500);
  EXPECT_EQ(editor.graphics->DrawBitmap()->GetWidth(), 800);
  EXPECT_EQ(editor.graphics->DrawBitmap()->GetHeight(), 500);
  EXPECT_EQ(desktop.GetRectInParent(window), (WindowRect{0, 0, 760, 450})) << "an AAX host sizes the view itself";
  EXPECT_EQ(desktop.GetRectInParent(host).Width(), 1040);
  EXPECT_EQ(desktop.GetRectInParent(host).Height(), 650);
  // A resize to the size already set leaves the host at 1040.
  editor.graphics->Resize(800, 500);
  EXPECT_EQ(desktop.GetRectInParent(host).Width(), 1040) << "the same size again changes nothing";
}

// ---- Mouse ----

TEST_F(HeadlessEditor, ClickFocusesCapturesAndBracketsTheGestureForTheHost) {
  const WindowId window = Open();
  // The press alone gives the editor window both the focus and the capture.
  desktop.InjectMouse(window, kMsgLButtonDown, kBypassRect.left + 3, kBypassRect.top + 3, kKeyStateLeft);
  EXPECT_EQ(desktop.GetFocus(), window);
  EXPECT_EQ(desktop.GetCapture(), window);
  desktop.InjectMouse(window, kMsgLButtonUp, kBypassRect.left + 3, kBypassRect.top + 3, 0);
  EXPECT_EQ(desktop.GetCapture(), 0u);
  EXPECT_EQ(editor.bypass->events, (std::vector<std::string>{"down", "up"}));
  // The host sees begin, value and end for parameter 2 in that order, bracketing the gesture.
  EXPECT_EQ(editor.plug.log, (std::vector<std::string>{"begin 2", "value 2", "end 2"}));
  EXPECT_EQ(editor.plug.Value(kParamBypass), 1.0);
}

TEST_F(HeadlessEditor, DragWithTheButtonHeldMovesTheCapturedKnobEvenOutsideIt) {
  const WindowId window = Open();
  Tick();
  // The press is at the knob's centre. Drags report offsets from the press point: (130, 30) gives
  // 0,−20 and (500, 10) gives 370,−20, even outside the knob.
  desktop.InjectMouse(window, kMsgLButtonDown, 130, 50, kKeyStateLeft);
  desktop.InjectMouse(window, kMsgMouseMove, 130, 30, kKeyStateLeft);
  desktop.InjectMouse(window, kMsgMouseMove, 500, 10, kKeyStateLeft);  // far outside the knob
  desktop.InjectMouse(window, kMsgLButtonUp, 500, 10, 0);
  EXPECT_EQ(editor.input->events, (std::vector<std::string>{"down", "drag 0,-20", "drag 370,-20", "up"}));
  // The plug holds 0.9 mapped onto −18..+18: 0.9 × 36 − 18 = 14.4.
  EXPECT_NEAR(editor.plug.Value(kParamInput), 0.9 * 36.0 - 18.0, 1e-9);
  Tick();
  EXPECT_NEAR(editor.input->Value(), 0.9, 1e-9);
  EXPECT_EQ(desktop.PixelAt(window, 101, 21), ValueColour(editor.input->Value(), 0x0080));

  // After the release there is no capture, so even a move inside the knob with the button flag
  // adds no drag event.
  desktop.InjectMouse(window, kMsgMouseMove, 130, 70, kKeyStateLeft);  // no capture any more
  EXPECT_EQ(editor.input->events.size(), 4u);
}

TEST_F(HeadlessEditor, QuickSecondClickIsADoubleClickThatResetsWithoutCapture) {
  const WindowId window = Open();
  // Starts from 0.8 so that the reset to the default 0.5 is visible.
  editor.graphics->UpdateParameterControls(kParamInput, 0.8, true);
  desktop.InjectMouse(window, kMsgLButtonDown, 130, 50, kKeyStateLeft);
  desktop.InjectMouse(window, kMsgLButtonUp, 130, 50, 0);
  // The second press comes one pixel away with no time advanced, so it counts as a double click.
  desktop.InjectMouse(window, kMsgLButtonDown, 131, 51, kKeyStateLeft);
  EXPECT_EQ(editor.input->events.back(), "double");
  EXPECT_EQ(desktop.GetCapture(), 0u) << "a double click that is not a single click takes no capture";
  EXPECT_DOUBLE_EQ(editor.input->Value(), 0.5) << "the double click restores the default";
}

TEST_F(HeadlessEditor, WheelDeltasBecomeWholeNotchesAtTheClientPosition) {
  const struct {
    int delta;
    const char* event;
  } cases[] = {{60, "wheel 0"}, {-240, "wheel -2"}, {120, "wheel 1"}, {-119, "wheel 0"}, {360, "wheel 3"}};
  Open();
  // A click on the background gives the editor the focus; the wheel then reaches the knob under
  // the cursor.
  Click(700, 400);  // focus the editor
  for (const auto& c : cases) {
    editor.input->events.clear();
    // Screen position of the knob: host at (100, 50), editor at (0, 0) in it.
    desktop.InjectWheel(100 + 130, 50 + 50, c.delta);
    EXPECT_EQ(editor.input->events, std::vector<std::string>{c.event}) << "delta " << c.delta;
  }
}

// ---- Keys ----

TEST_F(HeadlessEditor, KeyTheEditorDoesNotTakeGoesOnToTheHostWindow) {
  Open();
  Click(130, 50);
  desktop.MoveCursor(100 + 130, 50 + 50);
  desktop.PressKey('A');
  // The control gets the editor's code for 'A'. Because it does not take keys, the down and the up
  // both go on to the host.
  EXPECT_EQ(editor.input->events.back(), "key 15");
  std::vector<int> forwarded;
  for (const WindowMessage& m : desktop.Received(host)) forwarded.push_back(m.type);
  EXPECT_EQ(forwarded, (std::vector<int>{kMsgKeyDown, kMsgKeyUp}));
  EXPECT_EQ(desktop.Received(host).front().virtualKey, 'A');
}

TEST_F(HeadlessEditor, KeyAControlTakesStaysInTheEditorButItsKeyUpStillGoesOn) {
  Open();
  Click(130, 50);
  // A control that takes keys keeps the key-down; only the key-up is forwarded.
  editor.input->takesKeys = true;
  desktop.MoveCursor(100 + 130, 50 + 50);
  desktop.PressKey(kVkLeft);
  EXPECT_EQ(editor.input->events.back(), "key 3");
  ASSERT_EQ(desktop.Received(host).size(), 1u);
  EXPECT_EQ(desktop.Received(host).front().type, kMsgKeyUp);
}

TEST_F(HeadlessEditor, UnmappedKeyGoesStraightToTheHostWindow) {
  Open();
  Click(130, 50);
  editor.input->events.clear();
  // F12 lies outside the codes the table maps, so it skips the control entirely and goes straight
  // to the host.
  desktop.PressKey(kVkF1 + 11);  // F12
  EXPECT_TRUE(editor.input->events.empty());
  EXPECT_EQ(desktop.Received(host).front().virtualKey, kVkF1 + 11);
}

TEST(KeyCodeTable, VirtualKeysMapAsTheEditorExpects) {
  const struct {
    int virtualKey;
    int key;
  } cases[] = {{kVkSpace, kKeySpace}, {kVkUp, kKeyUp},     {kVkDown, kKeyDown}, {kVkLeft, kKeyLeft},
               {kVkRight, kKeyRight}, {'0', kKey0},        {'9', kKey9},        {'A', kKeyA},
               {'Z', kKeyZ},          {97, kKeyA},         {122, kKeyZ},        {kVkReturn, -1},
               {kVkEscape, -1},       {96, -1},            {123, -1},           {'a' + 26, -1},
               // The numeric pad from 1 and F1..F11 share the codes 97..122 and count as letters.
               {kVkF1, kKeyA + 15}};
  // Letters map from both 'A'..'Z' and 97..122. Return, Escape, 96, 123 and 'a' + 26 give −1.
  for (const auto& c : cases) EXPECT_EQ(KeyCodeOfVirtualKey(c.virtualKey), c.key) << "virtual key " << c.virtualKey;
}

// ---- Text entry ----

TEST_F(HeadlessEditor, EntryForInputLevelFiltersTypingAndAppliesOnTheTickAfterEnter) {
  Open();
  Tick();
  const WindowId box = OpenInputEntry();
  ASSERT_NE(box, 0u);
  EXPECT_EQ(desktop.GetParent(box), Editor());
  EXPECT_EQ(desktop.GetFocus(), box);
  EXPECT_EQ(editor.graphics->GetEditState(), kEditActive);
  // The box opens holding the knob's current value as text, with that text selected.
  EXPECT_EQ(desktop.GetEditText(box, 31), "0.0");

  // The filter drops 'x' and keeps the selection, so the following "-3.5" replaces "0.0".
  desktop.TypeText("x");
  EXPECT_EQ(desktop.GetEditText(box, 31), "0.0") << "x is swallowed and leaves the selection";
  desktop.TypeText("-3.5");
  EXPECT_EQ(desktop.GetEditText(box, 31), "-3.5");
  // Return only sets kEditCommit. The next tick applies the value, destroys the box and returns
  // the state to kEditNone.
  desktop.PressKey(kVkReturn);
  EXPECT_EQ(editor.graphics->GetEditState(), kEditCommit);
  EXPECT_EQ(editor.plug.Value(kParamInput), 0.0) << "nothing applied before the tick";

  Tick();
  EXPECT_NEAR(editor.plug.Value(kParamInput), -3.5, 1e-9);
  EXPECT_EQ(editor.graphics->EditWindow(), 0u);
  EXPECT_FALSE(desktop.IsWindow(box));
  EXPECT_EQ(editor.graphics->GetEditState(), kEditNone);
}

TEST_F(HeadlessEditor, GestureThatOpensAnEntryIsStillEndedForTheHost) {
  Open();
  ASSERT_NE(OpenInputEntry(), 0u);
  // The right press begins a gesture for parameter 0, and its release ends it exactly once even
  // though an entry opened.
  EXPECT_EQ(std::count(editor.plug.log.begin(), editor.plug.log.end(), "begin 0"), 1);
  EXPECT_EQ(std::count(editor.plug.log.begin(), editor.plug.log.end(), "end 0"), 1);
  EXPECT_EQ(desktop.GetCapture(), 0u);
  EXPECT_EQ(editor.graphics->GetEditState(), kEditActive) << "the release leaves the entry open";
}

TEST_F(HeadlessEditor, EntryBoxSitsOnTheControlOnePixelLargerWithTheStyleColours) {
  editor.input->GetTextStyle().entryBackground = Color{255, 10, 200, 30};
  editor.input->GetTextStyle().entryForeground = Color{255, 250, 0, 0};
  Open();
  const WindowId box = OpenInputEntry();
  ASSERT_NE(box, 0u);
  // The knob's entry is centred on the knob with its half sizes: (100, 20, 160, 80) stays as it is.
  EXPECT_EQ(desktop.GetRectInParent(box), (WindowRect{100, 20, 161, 81}));
  desktop.DeliverPendingPaints();
  EXPECT_EQ(desktop.PixelAt(box, 0, 0), 0xFF0AC81Eu) << "background from entryBackground";
  desktop.TypeText("8");
  bool foreground = false;
  // Searches the whole 61 × 61 box for any pixel in the foreground colour.
  for (int y = 0; y < 61 && !foreground; ++y)
    for (int x = 0; x < 61 && !foreground; ++x) foreground = desktop.PixelAt(box, x, y) == 0xFFFA0000u;
  EXPECT_TRUE(foreground) << "text and caret drawn in entryForeground";
}

TEST_F(HeadlessEditor, EntryKeepsToTheSevenCharacterLimit) {
  Open();
  const WindowId box = OpenInputEntry();
  // Nine digits are typed; only the first seven stay.
  desktop.TypeText("123456789");
  EXPECT_EQ(desktop.GetEditText(box, 31), "1234567");
}

TEST_F(HeadlessEditor, ClickElsewhereInTheEditorDiscardsTheEntry) {
  Open();
  Tick();
  const WindowId box = OpenInputEntry();
  desktop.TypeText("-3.5");
  // The pause keeps this click from counting as a double click with the right click before it.
  Pause();
  Click(600, 300);
  EXPECT_EQ(editor.graphics->GetEditState(), kEditCancel);
  // The press that cancels the entry is not passed on to the background control.
  EXPECT_EQ(std::count(editor.background->events.begin(), editor.background->events.end(), "down"), 0)
      << "the press does not reach the editor";
  Tick();
  EXPECT_EQ(editor.plug.Value(kParamInput), 0.0);
  EXPECT_FALSE(desktop.IsWindow(box));
}

TEST_F(HeadlessEditor, EscapeCancelsAndFocusLeavingCommits) {
  Open();
  OpenInputEntry();
  desktop.TypeText("5");
  // Escape cancels, so the tick applies nothing.
  desktop.PressKey(kVkEscape);
  Tick();
  EXPECT_EQ(editor.plug.Value(kParamInput), 0.0);

  // The pause keeps the next right click from counting as a double click.
  Pause();
  OpenInputEntry();
  desktop.TypeText("5");
  desktop.SetFocus(host);  // the user clicks into the host
  EXPECT_EQ(editor.graphics->GetEditState(), kEditCommit);
  Tick();
  EXPECT_NEAR(editor.plug.Value(kParamInput), 5.0, 1e-9);
}

TEST_F(HeadlessEditor, TimerAndPaintingWaitWhileTheEntryHasTheFocus) {
  const WindowId window = Open();
  Tick();
  OpenInputEntry();
  const int paints = desktop.PaintCount(window);
  // Bypass becomes dirty while the box has the focus. Three ticks paint nothing; after Escape, one
  // tick closes the box and the next paints the change.
  editor.graphics->UpdateParameterControls(kParamBypass, 1.0, true);
  Tick(3);
  EXPECT_EQ(desktop.PaintCount(window), paints);
  desktop.PressKey(kVkEscape);
  Tick();  // closes the box
  Tick();  // paints what became dirty meanwhile
  EXPECT_EQ(desktop.PixelAt(window, kBypassRect.left, kBypassRect.top), ValueColour(1.0, 0x8000));
}

TEST_F(HeadlessEditor, EntryTextThatIsNoNumberGivesZero) {
  // Starts from 0.25 so that the zero from "-" is not the old value.
  editor.plug.SetParameterFromGUI(kParamInput, 0.25);
  editor.graphics->UpdateParameterControls(kParamInput, 0.25, true);
  Open();
  const WindowId box = OpenInputEntry();
  // The filter accepts a lone sign, which then reads as no number.
  desktop.TypeText("-");
  EXPECT_EQ(desktop.GetEditText(box, 31), "-");
  desktop.PressKey(kVkReturn);
  Tick();
  EXPECT_EQ(editor.plug.Value(kParamInput), 0.0);
}

TEST_F(HeadlessEditor, EntryWithoutParameterTakesAnyTextAndHandsItToTheControl) {
  Open();
  TextStyle style;
  // With no parameter the box accepts any text, and the tick hands it to the control as "text …".
  editor.graphics->ShowTextEntry(editor.note, style, kNoteRect, "old", nullptr);
  ASSERT_NE(editor.graphics->EditWindow(), 0u);
  desktop.TypeText("Tape A");
  desktop.PressKey(kVkReturn);
  Tick();
  EXPECT_EQ(editor.note->events.back(), "text Tape A");
}

TEST_F(HeadlessEditor, SecondEntryWhileOneIsOpenIsRefused) {
  Open();
  const WindowId box = OpenInputEntry();
  TextStyle style;
  // The refused request changes neither the open box nor the control it edits.
  editor.graphics->ShowTextEntry(editor.note, style, kNoteRect, "x", nullptr);
  EXPECT_EQ(editor.graphics->EditWindow(), box);
  EXPECT_EQ(editor.graphics->EditControl(), editor.input);
}

TEST_F(HeadlessEditor, EndTextEntryCancelsOnTheNextTick) {
  Open();
  const WindowId box = OpenInputEntry();
  desktop.TypeText("7");
  // EndTextEntry marks a cancel. The box goes on the tick, and the typed 7 is not applied.
  editor.graphics->EndTextEntry();
  Tick();
  EXPECT_FALSE(desktop.IsWindow(box));
  EXPECT_EQ(editor.plug.Value(kParamInput), 0.0);
}

// Closing the editor while an entry is open drops the entry: nothing is
// applied later, and the next editor can open an entry again.
TEST_F(HeadlessEditor, ClosingWithAnOpenEntryDiscardsIt) {
  Open();
  const WindowId box = OpenInputEntry();
  desktop.TypeText("-3.5");
  desktop.PressKey(kVkReturn);  // committed, waiting for the tick
  // Closing destroys the box at once and drops the pending commit. Even two ticks in the next
  // window apply nothing.
  editor.graphics->CloseWindow();
  EXPECT_FALSE(desktop.IsWindow(box));
  EXPECT_EQ(editor.graphics->EditWindow(), 0u);

  Open();
  Tick(2);
  EXPECT_EQ(editor.plug.Value(kParamInput), 0.0);
  const WindowId again = OpenInputEntry();
  ASSERT_NE(again, 0u);
  EXPECT_EQ(editor.graphics->GetEditState(), kEditActive);
}

// ---- Popup menus ----

TEST_F(HeadlessEditor, DeckMenuShowsEveryDeckWithTheCurrentCheckedBelowTheField) {
  // 3/7 selects deck 3 of the eight decks 0..7, which becomes the checked entry.
  editor.plug.SetParameterFromGUI(kParamDeck, 3.0 / 7.0);
  Open();
  desktop.SetMenuResponder([](const NativeMenu&) { return 5; });
  RightClick(kDeckRect.left + 5, kDeckRect.top + 5);
  ASSERT_EQ(desktop.ShownMenus().size(), 1u);
  const auto& shown = desktop.ShownMenus().front();
  EXPECT_EQ(shown.screenX, 100 + kDeckRect.left);
  // The menu opens at the field's lower-left corner in screen terms: host 100 + left and 50 +
  // bottom.
  EXPECT_EQ(shown.screenY, 50 + kDeckRect.bottom);
  ASSERT_EQ(shown.entries.size(), 8u);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(shown.entries[i].id, i);
    EXPECT_EQ(shown.entries[i].checked, i == 3) << "entry " << i;
  }
  EXPECT_EQ(shown.entries[5].text, "American 30 IPS");
  EXPECT_EQ(editor.plug.Value(kParamDeck), 5.0);
}

TEST_F(HeadlessEditor, DismissedMenuChangesNothing) {
  Open();
  desktop.SetMenuResponder([](const NativeMenu&) { return -1; });
  PopupMenu menu;
  menu.AddItem("one");
  // A dismissed menu returns no menu and leaves chosenIndex at −1; a right click on the deck field
  // also changes nothing.
  EXPECT_EQ(editor.graphics->ShowPopupMenu(menu, kDeckRect), nullptr);
  EXPECT_EQ(menu.chosenIndex, -1);
  RightClick(kDeckRect.left + 5, kDeckRect.top + 5);
  EXPECT_EQ(editor.plug.Value(kParamDeck), 0.0);
}

TEST_F(HeadlessEditor, MenuPrefixNumbersTheItems) {
  const struct {
    int prefix;
    const char* first;
    const char* second;
  } cases[] = {{0, "Low", "High"}, {1, "1: Low", "2: High"}, {2, "01: Low", "02: High"}, {3, "001: Low", "002: High"}};
  Open();
  for (const auto& c : cases) {
    PopupMenu menu;
    menu.prefix = c.prefix;
    menu.AddItem("Low");
    menu.AddItem("High");
    editor.graphics->ShowPopupMenu(menu, kDeckRect);
    const auto& shown = desktop.ShownMenus().back();
    EXPECT_EQ(shown.entries[0].text, c.first) << "prefix " << c.prefix;
    EXPECT_EQ(shown.entries[1].text, c.second) << "prefix " << c.prefix;
  }
}

// A menu of six whose second item opens a submenu of three.
class SubmenuIds : public HeadlessEditor {
 protected:
  void SetUp() override {
    // Top items take ids 0..5 by index, the separator included, and the submenu's items follow
    // with 6..8.
    menu.AddItem("Top A");
    PopupMenuItem& parent = menu.AddItem("Top B");
    parent.submenu = std::make_unique<PopupMenu>();
    parent.submenu->AddItem("Sub 1");
    parent.submenu->AddItem("Sub 2", kItemChecked);
    parent.submenu->AddItem("Sub 3");
    menu.AddItem("", kItemSeparator);
    menu.AddItem("Top D", kItemDisabled);
    menu.AddItem("Top E", kItemTitle);
    menu.AddItem("Top F");
    Open();
  }
  PopupMenu* Pick(int id) {
    desktop.SetMenuResponder([id](const NativeMenu&) { return id; });
    return editor.graphics->ShowPopupMenu(menu, kDeckRect);
  }
  PopupMenu menu;
};

TEST_F(SubmenuIds, TopItemsTakeTheFirstIdsAndTheSubmenuTheNext) {
  Pick(-1);
  const auto& shown = desktop.ShownMenus().back();
  // The submenu's three entries are listed right after their parent at depth 1, giving 6 + 3 = 9
  // entries.
  ASSERT_EQ(shown.entries.size(), 9u);
  EXPECT_EQ(shown.entries[0].id, 0);
  EXPECT_EQ(shown.entries[1].kind, NativeMenu::kSubmenu);
  EXPECT_EQ(shown.entries[2].depth, 1);
  EXPECT_EQ(shown.entries[2].id, 6);
  EXPECT_EQ(shown.entries[3].id, 7);
  EXPECT_TRUE(shown.entries[3].checked);
  EXPECT_EQ(shown.entries[4].id, 8);
  EXPECT_EQ(shown.entries[5].kind, NativeMenu::kSeparator);
  EXPECT_EQ(shown.entries[6].id, 3);
  EXPECT_TRUE(shown.entries[6].greyed) << "disabled items are greyed";
  EXPECT_TRUE(shown.entries[7].disabled) << "titles are disabled";
  EXPECT_EQ(shown.entries[8].id, 5);
}

TEST_F(SubmenuIds, ChosenIdIsFoundInTheMenuItBelongsTo) {
  // Id 7 is the submenu's second item. It is reported in the submenu, and the parent's chosenIndex
  // stays −1.
  PopupMenu* chosen = Pick(7);
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen, menu.items[1]->submenu.get());
  EXPECT_EQ(chosen->chosenIndex, 1);
  EXPECT_EQ(menu.chosenIndex, -1);

  chosen = Pick(5);
  EXPECT_EQ(chosen, &menu);
  EXPECT_EQ(menu.chosenIndex, 5);
}

TEST_F(SubmenuIds, GreyedAndDisabledItemsCannotBeChosen) {
  // Id 3 is the disabled item and id 4 the title; neither can be chosen.
  EXPECT_EQ(Pick(3), nullptr);
  EXPECT_EQ(Pick(4), nullptr);
}

TEST_F(HeadlessEditor, MenuCapturesNothingAndInvalidatesTheEditor) {
  const WindowId window = Open();
  Tick();
  const int paints = desktop.PaintCount(window);
  desktop.SetMenuResponder([](const NativeMenu&) { return -1; });
  // The menu opens from within the press handler. It clears the capture the press took and
  // invalidates the whole editor.
  desktop.InjectMouse(window, kMsgRButtonDown, kDeckRect.left + 5, kDeckRect.top + 5, kKeyStateRight);
  EXPECT_EQ(editor.graphics->MouseCapture(), -1) << "the menu clears the capture the press took";
  EXPECT_GT(desktop.PaintCount(window), paints);
  EXPECT_EQ(desktop.PaintedRects(window).back(), (WindowRect{0, 0, 760, 450}));
}

// ---- Bitmaps and services ----

TEST(PngExtensionRule, OnlyPngNamesLoad) {
  const struct {
    const char* name;
    bool png;
  } cases[] = {{"img/bkg.png", true}, {"KNOB.PNG", true}, {"a.b.Png", true}, {"img/bkg.jpg", false},
               {"png.bmp", false},    {"xpng", true},     {"png", false},     {"", false},
               {nullptr, false},      {"file.", false}};
  // By these cases only the last three characters are compared, ignoring case, and at least one
  // character must come before them. So "xpng" passes, while "png", "" and null fail.
  for (const auto& c : cases) EXPECT_EQ(HasPngExtension(c.name), c.png) << (c.name ? c.name : "(null)");
}

TEST(PngExtensionRule, PlatformBitmapDecodesTheModuleResourceOnlyForPngNames) {
  WindowTestPlug plug;
  IGraphicsWin graphics(&plug, 760, 450);
  // The same resource id loads for a .png name but not a .bmp one, and a missing id gives null.
  std::unique_ptr<LICE_IBitmap> bitmap(graphics.LoadPlatformBitmap(101, "img/bkg.png"));
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->GetWidth(), 760);
  EXPECT_EQ(graphics.LoadPlatformBitmap(101, "img/bkg.bmp"), nullptr);
  EXPECT_EQ(graphics.LoadPlatformBitmap(999, "missing.png"), nullptr);
}

TEST(LeadingNumberOfEntry, ReadsOnlyAPlainDecimal) {
  const struct {
    const char* text;
    double value;
  } cases[] = {{"-3.5", -3.5}, {"12abc", 12.0}, {"+7", 7.0},   {".5", 0.5},   {"1e2", 100.0}, {"3e", 3.0},
               {"abc", 0.0},   {"-", 0.0},      {"", 0.0},     {"nan", 0.0},  {"inf", 0.0},   {"0x10", 0.0},
               {"1e999", 0.0}, {"  42", 42.0},  {"4-2", 4.0}};
  // Reading stops at the first character that cannot continue a decimal. Leading spaces are
  // skipped, and "3e" stops before the e. nan, inf, hex and an out-of-range 1e999 give 0.
  for (const auto& c : cases) EXPECT_EQ(LeadingNumber(c.text), c.value) << '"' << c.text << '"';
}

class DesktopFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    // The root is named per process, so concurrent test runs do not share a folder.
    root = std::filesystem::temp_directory_path() / ("spoolex-folders-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "config");
    Save("HOME");
    Save("XDG_CONFIG_HOME");
    Save("XDG_DATA_HOME");
    Save("XDG_DATA_DIRS");
    ::setenv("HOME", "/home/tester", 1);
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_DATA_DIRS");
  }
  void TearDown() override {
    for (const auto& [name, value] : saved) {
      // Each variable is put back as found: set to its old value, or unset if it was unset.
      if (value.first) ::setenv(name.c_str(), value.second.c_str(), 1);
      else ::unsetenv(name.c_str());
    }
    std::filesystem::remove_all(root);
  }
  void Save(const char* name) {
    const char* v = std::getenv(name);
    // The flag separates an unset variable from one set to an empty string.
    saved[name] = {v != nullptr, v ? v : ""};
  }
  std::filesystem::path root;
  std::map<std::string, std::pair<bool, std::string>> saved;
  WindowTestPlug plug;
  // Declared after plug, so graphics is constructed after it and destroyed before it.
  IGraphicsWin graphics{&plug, 760, 450};
};

TEST_F(DesktopFolders, UserFoldersComeFromTheXdgUserDirsOrTheirUsualNames) {
  // With no user-dirs.dirs under XDG_CONFIG_HOME, the folders are $HOME/Desktop and
  // $HOME/Documents.
  EXPECT_EQ(graphics.GetDesktopPath(), "/home/tester/Desktop");
  EXPECT_EQ(graphics.GetDocumentsPath(), "/home/tester/Documents");
  // The temporary stream is closed at the end of this statement, so the file is complete before it
  // is read. The comment line is ignored, and $HOME is expanded.
  std::ofstream(root / "config" / "user-dirs.dirs") << "# comment\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                                                      << "XDG_DOCUMENTS_DIR=\"/data/docs\"\n";
  EXPECT_EQ(graphics.GetDesktopPath(), "/home/tester/Schreibtisch");
  EXPECT_EQ(graphics.GetDocumentsPath(), "/data/docs");
}

TEST_F(DesktopFolders, ApplicationDataIsTheXdgDataFolder) {
  EXPECT_EQ(graphics.GetUserAppDataPath(), "/home/tester/.local/share");
  // With XDG_DATA_DIRS unset the shared folder is /usr/local/share. Once it is set, its first
  // entry is used.
  EXPECT_EQ(graphics.GetAppDataPath(true), "/usr/local/share");
  ::setenv("XDG_DATA_HOME", "/x/data", 1);
  ::setenv("XDG_DATA_DIRS", "/opt/share:/usr/share", 1);
  EXPECT_EQ(graphics.GetAppDataPath(false), "/x/data");
  EXPECT_EQ(graphics.GetAppDataPath(true), "/opt/share");
}

TEST_F(DesktopFolders, HostAndPluginFoldersEndWithASlash) {
  const std::string hostFolder = graphics.GetHostPath();
  ASSERT_FALSE(hostFolder.empty());
  EXPECT_EQ(hostFolder.back(), '/');
  // The host folder is the one holding the test program itself.
  EXPECT_TRUE(std::filesystem::exists(hostFolder + "window_host_tests"));
  EXPECT_EQ(graphics.GetPluginPath(), hostFolder) << "linked into the test program, the module is the program";
  const std::filesystem::path working = std::filesystem::current_path();
  // The working directory moves to "/" and is put back afterwards.
  std::filesystem::current_path("/");
  EXPECT_EQ(graphics.GetHostPath(), hostFolder) << "the folder does not depend on the working directory";
  EXPECT_EQ(graphics.GetPluginPath(), hostFolder);
  std::filesystem::current_path(working);
}

TEST_F(HeadlessEditor, LinksClipboardAndScaleGoThroughTheDesktop) {
  Open();
  EXPECT_TRUE(editor.graphics->OpenUrl("https://example.org", "Site", nullptr, nullptr));
  EXPECT_EQ(desktop.openedUrls, std::vector<std::string>{"https://example.org"});
  // A confirmation prompt cannot be shown on this desktop, so the URL is not opened.
  EXPECT_FALSE(editor.graphics->OpenUrl("https://example.org/ask", "Site", "Open?", nullptr))
      << "a confirmation that cannot be asked is not given";
  desktop.urlsOpen = false;
  EXPECT_FALSE(editor.graphics->OpenUrl("https://example.org/2", "Site", nullptr, "Failed"));

  std::string text = "stale";
  // A failed read empties the output string instead of leaving "stale".
  EXPECT_FALSE(editor.graphics->GetClipboardText(text));
  EXPECT_TRUE(text.empty());
  desktop.clipboard = "-6.0";
  desktop.clipboardHasText = true;
  EXPECT_TRUE(editor.graphics->GetClipboardText(text));
  EXPECT_EQ(text, "-6.0");

  desktop.dpiX = 96.0;
  desktop.dpiY = 144.0;
  // The result is 144 / 96 = 1.5, so the vertical dpi decides here, not dpiX.
  EXPECT_DOUBLE_EQ(editor.graphics->GetScreenScale(), 1.5);
}
