// spoolex editor under a virtual X server of the test's own.
// GoogleTest before Xlib: Xlib's macros (None ...) would clash with its names.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "app/AudioFileWriter.h"
#include "tests/window/XSession.h"

// Tests run the spoolex program as a child process against a virtual X server started for each
// test, and watch it through a separate Xlib connection. StartSpoolex spawns the program with
// DISPLAY replaced and standard output discarded. WaitForWindow polls the root window's children
// for a mapped window with a given title. The tests then sample window pixels, either to see the
// editor painted or to see the meter area change over time. They end the child with a
// window-manager close message or SIGINT and expect exit status 0; WaitForExit kills a child that
// overruns its timeout.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The program started with DISPLAY set, its output thrown away.
pid_t StartSpoolex(const std::string& display, const std::vector<std::string>& arguments) {
  // DISPLAY is placed first and any inherited DISPLAY entry is dropped, so the child connects only
  // to the test's server.
  std::vector<std::string> environment = {"DISPLAY=" + display};
  for (char** variable = environ; *variable; ++variable) {
    if (std::strncmp(*variable, "DISPLAY=", 8) != 0) environment.emplace_back(*variable);
  }
  std::vector<char*> envp;
  // envp and argv point into the strings held in environment and words, so those must stay alive
  // until posix_spawn returns.
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  std::vector<std::string> words = {SPOOLEX_PROGRAM};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard output goes to /dev/null; standard error is inherited unchanged.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t child = -1;
  // posix_spawn does no PATH search, so SPOOLEX_PROGRAM must be a path to the executable; on
  // failure the result is -1.
  if (posix_spawn(&child, SPOOLEX_PROGRAM, &actions, nullptr, argv.data(), envp.data()) != 0) child = -1;
  posix_spawn_file_actions_destroy(&actions);
  return child;
}

// Waits for the child to end; its exit status, or -1 when it did not end in time (it is then killed).
int WaitForExit(pid_t child, std::chrono::milliseconds timeout) {
  const auto end = Clock::now() + timeout;
  while (Clock::now() < end) {
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child still runs; a child ended by a signal
    // reports -1.
    if (waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The killed child is reaped as well, so it leaves no zombie process.
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return -1;
}

// A mapped top-level window called name, 0 when none came in time.
::Window WaitForWindow(Display* display, const char* name, std::chrono::milliseconds timeout) {
  const auto end = Clock::now() + timeout;
  while (Clock::now() < end) {
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    // Only direct children of the root are searched, so a window nested under another window is
    // not found.
    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
    ::Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
      char* title = nullptr;
      XWindowAttributes attributes;
      // Windows without a name make XFetchName fail or leave title null, and those windows are
      // skipped.
      if (XFetchName(display, children[i], &title) && title) {
        if (std::strcmp(title, name) == 0 && XGetWindowAttributes(display, children[i], &attributes) &&
            attributes.map_state == IsViewable) {
          found = children[i];
        }
        XFree(title);
      }
    }
    // The child list is freed on every pass, including the pass that found the window.
    if (children) XFree(children);
    if (found) return found;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return 0;
}

// What a window manager sends when the user clicks the close button.
void AskToClose(Display* display, ::Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  // The protocol atom goes in data.l[0] and a timestamp in l[1], as the ICCCM WM_DELETE_WINDOW
  // message is laid out.
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // The event is sent straight to the window with no event mask; XFlush pushes it out at once
  // instead of waiting for the next request.
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
}

// Distinct colours in a window's row: the painted editor has many, an empty window one.
int DistinctColoursInRow(XUser& user, ::Window window, int y) {
  std::vector<std::uint32_t> seen;
  // Every 8th pixel across 760 columns is sampled, which gives 95 samples per row.
  for (int x = 0; x < 760; x += 8) {
    const std::uint32_t pixel = user.PixelAt(window, x, y);
    if (std::find(seen.begin(), seen.end(), pixel) == seen.end()) seen.push_back(pixel);
  }
  return static_cast<int>(seen.size());
}

class EditorCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test is skipped, not failed, when no virtual server can run.
    if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(server.Start());
    // XUser::Open returns an untyped handle, which is cast to the Xlib Display.
    display = static_cast<Display*>(XUser::Open(server.Name()));
    ASSERT_NE(display, nullptr);
  }
  void TearDown() override {
    // display stays null when SetUp skipped or stopped early, so it is closed only if it was
    // opened.
    if (display) XUser::Close(display);
  }

  VirtualDisplay server;
  Display* display = nullptr;
};

TEST_F(EditorCommandTest, ShowsTheEditorAndEndsWhenItsWindowCloses) {
  // -p passes a parameter setting as its name and value text.
  const pid_t child = StartSpoolex(server.Name(), {"editor", "-p", "Deck type=Swiss 30 IPS"});
  ASSERT_GT(child, 0);
  const ::Window window = WaitForWindow(display, "Spoolex", std::chrono::seconds(20));
  ASSERT_NE(window, 0u) << "no Spoolex window appeared";
  XUser user(display);
  bool painted = false;
  // Up to 100 tries 50 ms apart, about 5 s in all, for row 120 to show more than 8 colours.
  for (int attempt = 0; attempt < 100 && !painted; ++attempt) {
    painted = DistinctColoursInRow(user, window, 120) > 8;
    if (!painted) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(painted) << "the editor was not painted into the window";
  AskToClose(display, window);
  EXPECT_EQ(WaitForExit(child, std::chrono::seconds(20)), 0);
}

TEST_F(EditorCommandTest, LoopsAFileThroughThePluginUntilInterrupted) {
  std::string pattern = (std::filesystem::temp_directory_path() / "spoolex-editor-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so pattern then names the created folder.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path folder = pattern;
  std::vector<float> loud;
  // 24000 interleaved stereo frames, 0.5 s at 48 kHz, of a 440 Hz sine with a peak of 0.9.
  for (int i = 0; i < 24000; ++i) {
    const float sample = static_cast<float>(0.9 * std::sin(2.0 * std::numbers::pi * 440.0 * i / 48000.0));
    loud.push_back(sample);
    loud.push_back(sample);
  }
  WriteAudioFile((folder / "loud.wav").string(), kFloatWavFormat, 2, 48000, loud);
  const pid_t child = StartSpoolex(server.Name(), {"editor", (folder / "loud.wav").string()});
  ASSERT_GT(child, 0);
  const ::Window window = WaitForWindow(display, "Spoolex", std::chrono::seconds(20));
  ASSERT_NE(window, 0u);
  // The needles move away from rest as the loop plays: the meter faces change.
  XUser user(display);
  std::vector<std::uint32_t> first;
  // Row 90 is sampled from x = 30 to 258 in steps of 4, 58 pixels, right after the window appears;
  // this is the reference.
  for (int x = 30; x < 260; x += 4) first.push_back(user.PixelAt(window, x, 90));
  bool moved = false;
  // Polls every 100 ms for up to 6 s until any sampled pixel differs from the reference.
  for (int attempt = 0; attempt < 60 && !moved; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::vector<std::uint32_t> now;
    for (int x = 30; x < 260; x += 4) now.push_back(user.PixelAt(window, x, 90));
    moved = now != first;
  }
  EXPECT_TRUE(moved) << "the meters did not move while the file looped";
  // SIGINT is the interrupt that ends the looping program, which must then exit with status 0
  // within 20 s.
  kill(child, SIGINT);
  EXPECT_EQ(WaitForExit(child, std::chrono::seconds(20)), 0);
  // remove_all deletes the folder together with the WAV file inside it.
  std::filesystem::remove_all(folder);
}

}  // namespace
