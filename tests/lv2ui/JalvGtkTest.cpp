// The editor in a real host: jalv.gtk3 (which embeds X11 editors through
// suil) under a virtual X server, with JACK's dummy back end. The screenshot
// of jalv's window holds the editor as `spoolex snapshot` draws it, a click on
// the "Hiss" switch reaches the plug-in (jalv prints the actual-value port),
// and closing the window ends jalv cleanly.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/lv2ui/Lv2UiTestHost.h"
#include "tests/window/XSession.h"

// Spawn reads the inherited environment through this; POSIX leaves declaring it to the program.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// The editor's size in pixels, the same as the picture `spoolex snapshot` writes; the switch's
// coordinates count from the editor's own origin, not from jalv's frame.
constexpr int kWidth = 760;
constexpr int kHeight = 450;
constexpr int kHissSwitchX = 365;
constexpr int kHissSwitchY = 386;

// Tries each PATH entry for an executable of that name; empty entries are skipped, and an unset
// PATH finds nothing.
bool OnPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

// A child process with extra environment, its output in files.
pid_t Spawn(const std::vector<std::string>& words, const std::vector<std::string>& extraEnvironment,
            const std::string& output, const std::string& errors) {
  // Extras go first, and an inherited entry is dropped when its text up to and including '='
  // matches an extra's: with "DISPLAY=:5" given, an inherited "DISPLAY=:0" matches on its first 8
  // characters and is left out. Each extra is expected to hold '='.
  std::vector<std::string> environment = extraEnvironment;
  for (char** variable = environ; *variable; ++variable) {
    const std::string entry = *variable;
    bool replaced = false;
    for (const std::string& extra : extraEnvironment) {
      replaced = replaced || entry.compare(0, extra.find('=') + 1, extra, 0, extra.find('=') + 1) == 0;
    }
    if (!replaced) environment.push_back(entry);
  }
  std::vector<char*> envp;
  // envp and argv point into environment and args, so both vectors must live until posix_spawnp
  // returns; copying words gives writable char storage.
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = words;
  std::vector<char*> argv;
  for (std::string& word : args) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard input comes from /dev/null, so the child never waits on a terminal; output and errors
  // go to fresh files that Slurp reads back.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t child = -1;
  // posix_spawnp looks argv[0] up on PATH; any failure gives -1, which the callers check with
  // ASSERT_GT.
  if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) child = -1;
  posix_spawn_file_actions_destroy(&actions);
  return child;
}

// The exit status, or -1 when the child did not end in time (it is then killed).
int WaitForExit(pid_t child, std::chrono::milliseconds timeout) {
  const auto end = Clock::now() + timeout;
  while (Clock::now() < end) {
    int status = 0;
    // Polls without blocking every 20 ms; a child ended by a signal reports 128 plus its number,
    // so SIGKILL gives 137, as shells do.
    if (waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Killed and reaped so no zombie is left; -1 can never be an exit status returned above.
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return -1;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The condition is tested before the deadline, so one that already holds returns true at once,
// even with a zero timeout.
template <typename Condition>
bool WaitUntil(Condition done, std::chrono::milliseconds timeout) {
  const auto end = Clock::now() + timeout;
  while (!done()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

class JalvGtk : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipped rather than failed when a tool is absent.
    if (!VirtualDisplay::Installed() || !OnPath("jalv.gtk3") || !OnPath("jackd")) {
      GTEST_SKIP() << "Xvfb, jalv.gtk3 or jackd missing";
    }
    ASSERT_TRUE(server.Start());
    // The process id keeps the work directory and the JACK server name of parallel runs apart.
    work = fs::temp_directory_path() / ("lv2ui-jalv-" + std::to_string(getpid()));
    fs::create_directories(work);
    jackName = "spoolex-lv2ui-" + std::to_string(getpid());
    // JACK_DEFAULT_SERVER sends jack_wait and jalv to this private server; LV2_PATH is the
    // bundle's parent directory, where lilv looks for bundles.
    environment = {"DISPLAY=" + server.Name(), "JACK_DEFAULT_SERVER=" + jackName,
                   "LV2_PATH=" + fs::path(SPOOLEX_LV2_BUNDLE).parent_path().string(), "NO_AT_BRIDGE=1"};
    // The dummy back end runs at 48000 Hz with 256-frame periods; --no-realtime needs no
    // scheduling privileges.
    jack = Spawn({"jackd", "--no-realtime", "-n", jackName, "-d", "dummy", "-r", "48000", "-p", "256"}, environment,
                 (work / "jackd.out").string(), (work / "jackd.err").string());
    ASSERT_GT(jack, 0);
    // jack_wait exits 0 once the server answers, within its own 10 s; the 15 s bound covers
    // jack_wait itself hanging.
    const pid_t waiter = Spawn({"jack_wait", "-w", "-t", "10", "-s", jackName}, environment,
                               (work / "wait.out").string(), (work / "wait.err").string());
    ASSERT_EQ(WaitForExit(waiter, std::chrono::seconds(15)), 0) << Slurp((work / "jackd.err").string());
  }

  void TearDown() override {
    // A jalv still running here (the test stopped before closing it) gets 1 ms and is then killed.
    if (jalv > 0) WaitForExit(jalv, std::chrono::milliseconds(1));
    if (jack > 0) {
      // The server gets 10 s to end on SIGTERM before WaitForExit kills it.
      kill(jack, SIGTERM);
      WaitForExit(jack, std::chrono::seconds(10));
    }
    if (!work.empty()) fs::remove_all(work);
  }

  VirtualDisplay server;
  fs::path work;
  std::string jackName;
  std::vector<std::string> environment;
  pid_t jack = -1;
  pid_t jalv = -1;
};

TEST_F(JalvGtk, ShowsTheEditorTakesAClickAndClosesCleanly) {
  const std::string output = (work / "jalv.out").string();
  const std::string errors = (work / "jalv.err").string();
  // --print-controls makes jalv write control values to its output, which the click check reads.
  jalv = Spawn({"jalv.gtk3", "--print-controls", "urn:velkor:spoolex"}, environment, output, errors);
  ASSERT_GT(jalv, 0);
  HostDisplay user(server.Name());
  ASSERT_TRUE(user.IsOpen());
  unsigned long editor = 0;
  unsigned long frame = 0;
  ASSERT_TRUE(WaitUntil(
      [&] {
        // The editor is the child named "IPlug" inside the top-level "Spoolex"; both must exist
        // before the wait ends.
        frame = user.FindTopLevel("Spoolex");
        editor = frame ? user.FindChild(frame, "IPlug") : 0;
        return editor != 0;
      },
      std::chrono::seconds(20)))
      << "no editor in jalv's window\n" << Slurp(output) << Slurp(errors);

  // The editor as `spoolex snapshot` draws the defaults, inside jalv's window.
  const std::string picture = (work / "snapshot.png").string();
  ASSERT_EQ(std::system((std::string(SPOOLEX_PROGRAM) + " snapshot -q " + picture).c_str()), 0);
  std::vector<std::uint32_t> expected;
  int width = 0;
  int height = 0;
  ASSERT_TRUE(ReadPng(picture, expected, width, height));
  int editorX = 0;
  int editorY = 0;
  int frameX = 0;
  int frameY = 0;
  user.ScreenOrigin(editor, editorX, editorY);
  user.ScreenOrigin(frame, frameX, frameY);
  // The editor's offset in jalv's frame: the frame is captured (left + kWidth) by (top + kHeight)
  // and the editor cut out of it.
  const int left = editorX - frameX;
  const int top = editorY - frameY;
  std::vector<std::uint32_t> window;
  int differing = -1;
  // The wait's result is unused: differing keeps the last count, or -1 if no capture ever
  // succeeded, so the check below fails either way.
  WaitUntil(
      [&] {
        window = user.Capture(frame, left + kWidth, top + kHeight);
        if (window.empty()) return false;
        differing = 0;
        for (int y = 0; y < kHeight; ++y) {
          for (int x = 0; x < kWidth; ++x) {
            // Rows of the capture are left + kWidth wide: with left 10 and top 30, the editor's
            // pixel (0, 0) sits at 30 * 770 + 10 = 23110.
            differing += window[static_cast<std::size_t>(y + top) * (left + kWidth) + x + left] !=
                         expected[static_cast<std::size_t>(y) * kWidth + x];
          }
        }
        return differing == 0;
      },
      std::chrono::seconds(5));
  // Kept for the README: the editor in a real host, as this test saw it.
  if (!window.empty()) WritePng("jalv-gtk3-spoolex.png", window, left + kWidth, top + kHeight);
  EXPECT_EQ(differing, 0) << "pixels of the editor in jalv's window differ from spoolex snapshot";

  // A click on "Hiss" (on by default): jalv sees the plug-in's actual value go to 0.
  user.MovePointer(editorX + kHissSwitchX, editorY + kHissSwitchY);
  // The pauses let the server deliver the motion before the press and the press before the
  // release.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  user.Button(1, true);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  user.Button(1, false);
  // The output file is read anew on each poll, since jalv keeps appending to it.
  EXPECT_TRUE(WaitUntil([&] { return Slurp(output).find("hiss_actual = 0.0") != std::string::npos; },
                        std::chrono::seconds(10)))
      << Slurp(output);

  // Closed as a user closes it: jalv ends by itself, without errors from the editor.
  user.AskToClose(frame);
  // jalv is set to -1 so TearDown does not wait for it a second time.
  const int status = WaitForExit(jalv, std::chrono::seconds(15));
  jalv = -1;
  EXPECT_EQ(status, 0) << Slurp(errors);
  // Read again after the exit, so messages written while closing are included.
  const std::string complaints = Slurp(errors);
  EXPECT_EQ(complaints.find("BadWindow"), std::string::npos) << complaints;
  EXPECT_EQ(complaints.find("X Error"), std::string::npos) << complaints;
}

}  // namespace
