// The editor's shared object in a host of our own, under a virtual X server:
// embedded in a parent window of the host's connection, idle-pumped, clicked
// and dragged by XTest, fed port events, opened and closed many times, two at
// once, and treated roughly (a parent destroyed first, no idle at all).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "lv2/LV2PortLayout.h"
#include "lv2/SpoolexLV2Meters.h"
#include "platform/window/MenuView.h"
#include "plugin/SpoolexParams.h"
#include "tests/lv2ui/Lv2UiTestHost.h"
#include "tests/window/XSession.h"

namespace {

constexpr int kWidth = 760;
constexpr int kHeight = 450;
constexpr LV2PortLayout kPorts{kNumParams, std::size(kSpoolexLV2Meters), 2};
// Centres of controls in the editor (its layout: knob 120 x 120 at (24, 212) with its text below).
constexpr int kInputKnobX = 84;
constexpr int kInputKnobY = 272;
constexpr int kInputTextY = 337;
constexpr int kHissSwitchX = 365;
constexpr int kHissSwitchY = 386;
constexpr int kDeckFieldX = 662;
constexpr int kDeckFieldY = 207;

VirtualDisplay* server = nullptr;

class EmbeddedEditor : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!VirtualDisplay::Installed()) return;
    server = new VirtualDisplay;
    if (!server->Start()) {
      delete server;
      server = nullptr;
      return;
    }
    // The editor connects to $DISPLAY, as it does in a host.
    setenv("DISPLAY", server->Name().c_str(), 1);
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  void SetUp() override {
    if (!server) GTEST_SKIP() << "no virtual X server (Xvfb) here";
    host = std::make_unique<HostDisplay>(server->Name());
    ASSERT_TRUE(host->IsOpen());
  }

  std::unique_ptr<UiInstance> Open(unsigned long parent, float scaleFactor = 0.0f) {
    UiOptions options;
    options.parent = parent;
    options.scaleFactor = scaleFactor;
    return std::make_unique<UiInstance>(SPOOLEX_LV2_BUNDLE, options);
  }

  // Sets every parameter as a host does when an editor opens: input ports and actual values alike.
  static void SendSettings(UiInstance& ui, const float (&values)[kNumParams]) {
    for (std::uint32_t i = 0; i < kNumParams; ++i) {
      ui.PortEvent(kPorts.Param(i), values[i]);
      ui.PortEvent(kPorts.Actual(i), values[i]);
    }
    for (std::uint32_t m = 0; m < kPorts.meters; ++m) ui.PortEvent(kPorts.Meter(m), 0.0f);
  }

  // Drags with the real pointer: press at (x, y) in window, move up by pixels in steps, release.
  void DragUp(UiInstance& ui, unsigned long window, int x, int y, int pixels) {
    int ox = 0;
    int oy = 0;
    host->ScreenOrigin(window, ox, oy);
    host->MovePointer(ox + x, oy + y);
    ui.IdleFor(30);
    host->Button(1, true);
    ui.IdleFor(30);
    for (int moved = 7; moved <= pixels; moved += 7) {
      host->MovePointer(ox + x, oy + y - std::min(moved, pixels));
      ui.IdleFor(10);
    }
    host->MovePointer(ox + x, oy + y - pixels);
    ui.IdleFor(30);
    host->Button(1, false);
    ui.IdleFor(30);
  }

  void Click(UiInstance& ui, unsigned long window, int x, int y) {
    int ox = 0;
    int oy = 0;
    host->ScreenOrigin(window, ox, oy);
    host->MovePointer(ox + x, oy + y);
    ui.IdleFor(20);
    host->Button(1, true);
    ui.IdleFor(20);
    host->Button(1, false);
    ui.IdleFor(20);
  }

  static const PortWrite* LastWriteTo(const UiInstance& ui, std::uint32_t port) {
    for (auto it = ui.writes.rbegin(); it != ui.writes.rend(); ++it) {
      if (it->port == port) return &*it;
    }
    return nullptr;
  }

  std::unique_ptr<HostDisplay> host;
};

TEST_F(EmbeddedEditor, EmbedsInTheParentAsksForItsSizeAndPaints) {
  const unsigned long parent = host->CreateParent(0, 0, kWidth, kHeight);
  auto ui = Open(parent);
  ASSERT_TRUE(ui->Valid());
  ASSERT_NE(ui->Widget(), 0u);
  // The window exists on the server when its id is handed over: the host's connection sees it at once.
  const std::vector<unsigned long> children = host->Children(parent);
  ASSERT_EQ(children.size(), 1u);
  EXPECT_EQ(children[0], ui->Widget());
  ASSERT_EQ(ui->resizes.size(), 1u);
  EXPECT_EQ(ui->resizes[0], std::make_pair(kWidth, kHeight));
  EXPECT_EQ(ui->IdleFor(150), 0);
  const std::vector<std::uint32_t> shown = host->Capture(ui->Widget(), kWidth, kHeight);
  ASSERT_EQ(shown.size(), static_cast<std::size_t>(kWidth * kHeight));
  const auto black = static_cast<std::size_t>(std::count(shown.begin(), shown.end(), 0u));
  EXPECT_LT(black, shown.size() / 10) << "the editor did not paint its window";
}

TEST_F(EmbeddedEditor, AKnobDraggedWithThePointerWritesItsPortBetweenTouches) {
  const unsigned long parent = host->CreateParent(0, 0, kWidth, kHeight);
  auto ui = Open(parent);
  ASSERT_TRUE(ui->Valid());
  ui->IdleFor(100);
  // 133 pixels up: a quarter of the range, from 0 dB to +9 dB.
  DragUp(*ui, ui->Widget(), kInputKnobX, kInputKnobY, 133);
  const PortWrite* last = LastWriteTo(*ui, kPorts.Param(kInputLevel));
  ASSERT_NE(last, nullptr) << "no port write";
  EXPECT_FLOAT_EQ(last->value, 9.0f);
  ASSERT_GE(ui->touches.size(), 2u);
  EXPECT_EQ(ui->touches.front().port, kPorts.Param(kInputLevel));
  EXPECT_TRUE(ui->touches.front().grabbed);
  EXPECT_EQ(ui->touches.back().port, kPorts.Param(kInputLevel));
  EXPECT_FALSE(ui->touches.back().grabbed);
}

TEST_F(EmbeddedEditor, ShowsWhatSpoolexSnapshotDrawsForTheSameSettingsPixelForPixel) {
  const unsigned long parent = host->CreateParent(0, 0, kWidth, kHeight);
  auto ui = Open(parent);
  ASSERT_TRUE(ui->Valid());
  ui->IdleFor(100);
  // +6 dB in, output compensation on (so -6 dB out), Swiss 30 IPS, bias +3 dB, group 2, hiss off.
  const float settings[kNumParams] = {6.0f, 0.0f, 2.0f, -6.0f, 1.0f, 1.0f, 5.0f, 0.0f, 2.0f, 0.0f, -80.0f};
  SendSettings(*ui, settings);
  ui->IdleFor(200);
  const std::vector<std::uint32_t> shown = host->Capture(ui->Widget(), kWidth, kHeight);

  const std::string picture = (std::filesystem::temp_directory_path() / ("lv2ui-snapshot-" + std::to_string(getpid()) + ".png")).string();
  const std::string command = std::string(SPOOLEX_PROGRAM) + " snapshot " + picture +
                              " -q -p 'Input level=+6 dB' -p 'Auto input Level=+2 VU' -p 'Bias level=+3 dB'"
                              " -p 'Deck type=Swiss 30 IPS' -p 'Hiss=off' -p 'Group=Group 2' -p 'Hiss level=-80 dB'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::vector<std::uint32_t> expected;
  int width = 0;
  int height = 0;
  ASSERT_TRUE(ReadPng(picture, expected, width, height));
  std::remove(picture.c_str());
  ASSERT_EQ(width, kWidth);
  ASSERT_EQ(height, kHeight);
  int differing = 0;
  int firstX = -1;
  int firstY = -1;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * kWidth + x;
      if (shown[i] == expected[i]) continue;
      if (differing++ == 0) {
        firstX = x;
        firstY = y;
      }
    }
  }
  if (differing > 0) WritePng("lv2ui-embedded-differs.png", shown, kWidth, kHeight);
  EXPECT_EQ(differing, 0) << "first difference at (" << firstX << ", " << firstY << ")";
}

TEST_F(EmbeddedEditor, APortEventMovesTheControlOnScreen) {
  const unsigned long parent = host->CreateParent(0, 0, kWidth, kHeight);
  auto ui = Open(parent);
  ASSERT_TRUE(ui->Valid());
  ui->IdleFor(100);
  const std::vector<std::uint32_t> before = host->Capture(ui->Widget(), kWidth, kHeight);
  ui->PortEvent(kPorts.Param(kHiss), 0.0f);
  ui->IdleFor(100);
  const std::vector<std::uint32_t> after = host->Capture(ui->Widget(), kWidth, kHeight);
  // Only the "Hiss" switch (42 x 42 at (344, 365)) changed.
  int changedInside = 0;
  int changedOutside = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * kWidth + x;
      if (before[i] == after[i]) continue;
      const bool inside = x >= 344 && x < 386 && y >= 365 && y < 407;
      (inside ? changedInside : changedOutside)++;
    }
  }
  EXPECT_GT(changedInside, 50);
  EXPECT_EQ(changedOutside, 0);
  EXPECT_TRUE(ui->writes.empty());
}

TEST_F(EmbeddedEditor, PopupMenuAndTextEntryWorkInsideTheEmbeddedWindow) {
  const unsigned long parent = host->CreateParent(0, 0, kWidth, kHeight);
  auto ui = Open(parent);
  ASSERT_TRUE(ui->Valid());
  ui->IdleFor(100);
  // The deck menu is modal inside the idle call: another user with a connection of their own picks from it.
  std::atomic<bool> picked{false};
  std::thread menuUser(
      [&] { picked = XUser::ClickMenuEntry(server->Name(), "spoolex-menu", MenuView::kBorder, 8, 6, 10000); });
  Click(*ui, ui->Widget(), kDeckFieldX, kDeckFieldY);
  menuUser.join();
  ui->IdleFor(50);
  EXPECT_TRUE(picked);
  const PortWrite* deck = LastWriteTo(*ui, kPorts.Param(kDeckType));
  ASSERT_NE(deck, nullptr);
  EXPECT_EQ(deck->value, 6.0f);

  // A click on the knob's value text opens the entry box; typed text is applied on Enter.
  Click(*ui, ui->Widget(), kInputKnobX, kInputTextY);
  unsigned long box = 0;
  for (int tries = 0; tries < 50 && !box; ++tries) {
    ui->IdleFor(10);
    box = host->FindChild(ui->Widget(), "EDIT");
  }
  ASSERT_NE(box, 0u) << "no entry box opened";
  XUser typist(host->XDisplay());
  for (const char* key : {"minus", "3", "period", "5", "Return"}) {
    typist.Key(box, key);
    host->Sync();
    ui->IdleFor(10);
  }
  ui->IdleFor(100);
  const PortWrite* level = LastWriteTo(*ui, kPorts.Param(kInputLevel));
  ASSERT_NE(level, nullptr);
  EXPECT_FLOAT_EQ(level->value, -3.5f);
  EXPECT_EQ(host->FindChild(ui->Widget(), "EDIT"), 0u) << "the entry box stayed open";
}

TEST_F(EmbeddedEditor, TwoEditorsOfTwoInstancesAtOnceKeepToTheirOwnPorts) {
  const unsigned long leftParent = host->CreateParent(0, 0, kWidth, kHeight);
  const unsigned long rightParent = host->CreateParent(kWidth + 10, 0, kWidth, kHeight);
  auto left = Open(leftParent);
  auto right = Open(rightParent);
  ASSERT_TRUE(left->Valid());
  ASSERT_TRUE(right->Valid());
  left->IdleFor(50);
  right->IdleFor(50);
  right->PortEvent(kPorts.Param(kDeckType), 7.0f);
  Click(*left, left->Widget(), kHissSwitchX, kHissSwitchY);
  right->IdleFor(100);
  left->IdleFor(100);
  const PortWrite* hiss = LastWriteTo(*left, kPorts.Param(kHiss));
  ASSERT_NE(hiss, nullptr);
  EXPECT_EQ(hiss->value, 0.0f);
  EXPECT_TRUE(right->writes.empty());
  // Both painted, and differently: the right one shows another machine.
  const auto a = host->Capture(left->Widget(), kWidth, kHeight);
  const auto b = host->Capture(right->Widget(), kWidth, kHeight);
  EXPECT_NE(a, b);
  left.reset();
  // The other one lives on.
  EXPECT_EQ(right->IdleFor(50), 0);
  EXPECT_EQ(host->Children(rightParent).size(), 1u);
}

int OpenFileDescriptors() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

TEST_F(EmbeddedEditor, OpeningAndClosingAHundredTimesLeavesNothingBehind) {
  const unsigned long parent = host->CreateParent(0, 0, kWidth, kHeight);
  auto cycle = [&] {
    auto ui = Open(parent);
    ASSERT_TRUE(ui->Valid());
    ui->PortEvent(kPorts.Param(kDeckType), 3.0f);
    ui->Idle();
    ui->Idle();
  };
  // The first ones fill the process's caches (decoded strips, fonts, the library's own).
  for (int i = 0; i < 5; ++i) cycle();
  const int descriptorsBefore = OpenFileDescriptors();
  const std::size_t heapBefore = mallinfo2().uordblks;
  // SPOOLEX_LV2UI_CYCLES asks for another number (a longer run, or a short one under a memory checker).
  const char* asked = std::getenv("SPOOLEX_LV2UI_CYCLES");
  const int cycles = asked ? std::max(1, std::atoi(asked)) : 100;
  for (int i = 0; i < cycles; ++i) cycle();
  const std::size_t heapAfter = mallinfo2().uordblks;
  const long long growth = static_cast<long long>(heapAfter) - static_cast<long long>(heapBefore);
  std::printf("heap in use after %d more opens and closes: %+lld bytes\n", cycles, growth);
  EXPECT_EQ(OpenFileDescriptors(), descriptorsBefore) << "a display connection or file stayed open";
  EXPECT_TRUE(host->Children(parent).empty()) << "a window stayed in the parent";
  // Nothing grows with the number of opens (the leak checker of the sanitizer build sees the rest).
  // ctest runs this with glibc's per-thread cache off, so the figure is exact; with the cache on,
  // the chunks it happens to hold count as in use.
  const char* tunables = std::getenv("GLIBC_TUNABLES");
  const bool exact = tunables && std::string(tunables).find("tcache_count=0") != std::string::npos;
  if (exact) {
    EXPECT_EQ(growth, 0);
  } else {
    EXPECT_LT(growth, 64 * 1024);
  }
}

TEST_F(EmbeddedEditor, AHostThatDestroysTheParentFirstOrNeverIdlesIsSurvived) {
  const int hostErrorsBefore = host->HostHandlerErrors();
  {
    const unsigned long parent = host->CreateParent(0, 0, kWidth, kHeight);
    auto ui = Open(parent);
    ASSERT_TRUE(ui->Valid());
    ui->IdleFor(50);
    ui->PortEvent(kPorts.Param(kDeckType), 2.0f);
    host->DestroyWindow(parent);
    // The editor's window went with it: idle says the editor is closed, cleanup touches nothing.
    ui->IdleFor(50);
    EXPECT_EQ(ui->Idle(), 1);
  }
  {
    const unsigned long parent = host->CreateParent(0, 0, kWidth, kHeight);
    auto ui = Open(parent);
    ASSERT_TRUE(ui->Valid());
    ui->PortEvent(kPorts.Meter(0), 0.5f);
    host->DestroyWindow(parent);
    // Cleanup straight after, without a single idle call.
  }
  host->Sync();
  EXPECT_EQ(host->HostHandlerErrors(), hostErrorsBefore) << "the editor's errors reached the host's handler";
}

TEST_F(EmbeddedEditor, WithoutAParentTheShowInterfaceOpensAWindowOfItsOwn) {
  auto ui = Open(0);
  ASSERT_TRUE(ui->Valid());
  EXPECT_EQ(ui->Widget(), 0u);
  EXPECT_EQ(ui->Show(), 0);
  ui->IdleFor(50);
  const unsigned long shown = host->FindTopLevel("Spoolex");
  ASSERT_NE(shown, 0u);
  EXPECT_NE(host->FindChild(shown, "IPlug"), 0u);
  // The user closes it: idle tells the host, and the window is gone.
  host->AskToClose(shown);
  int answer = 0;
  for (int tries = 0; tries < 200 && answer == 0; ++tries) {
    answer = ui->Idle();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(host->FindTopLevel("Spoolex"), 0u);
  // Shown again, hidden by the host.
  EXPECT_EQ(ui->Show(), 0);
  ui->IdleFor(20);
  EXPECT_NE(host->FindTopLevel("Spoolex"), 0u);
  EXPECT_EQ(ui->Hide(), 0);
  EXPECT_EQ(host->FindTopLevel("Spoolex"), 0u);
}

TEST_F(EmbeddedEditor, AnotherPlugInsUiRequestIsRefused) {
  UiOptions options;
  options.parent = host->CreateParent(0, 0, kWidth, kHeight);
  options.pluginUri = "urn:example:not-spoolex";
  UiInstance ui(SPOOLEX_LV2_BUNDLE, options);
  EXPECT_FALSE(ui.Valid());
  EXPECT_TRUE(host->Children(options.parent).empty());
}

}  // namespace
