/*
 * Drives the spoolex program end to end to check rendering several inputs into one --out-dir.
 * Every output must equal a render of that file alone, and an unreadable input is skipped with
 * exit 2. --ext sets the output type, and outputs that would collide or overwrite their inputs
 * stop the run before any file is written. A signal during rendering must leave no partial or
 * temporary file and no saved state. RenderInterruptTest inherits RenderBatchTest's SetUp, so in/
 * and other/ exist in every case.
 */
#include <csignal>
#include <chrono>
#include <fstream>
#include <thread>

#include "tests/app/SpoolexFixture.h"

namespace {

class RenderBatchTest : public SpoolexFixture {
 protected:
  // Runs the fixture's setup first so folder exists, then makes in/ and other/ for WriteSine; the
  // interrupt test's final listing counts on exactly these two folders plus out.
  void SetUp() override {
    SpoolexFixture::SetUp();
    std::filesystem::create_directories(folder / "in");
    std::filesystem::create_directories(folder / "other");
  }
};

// Several files at once, each exactly as if rendered alone; an unreadable one
// is reported and skipped while the others complete, and the exit says so.
TEST_F(RenderBatchTest, RendersEachFileAsAloneAndSkipsTheUnreadable) {
  // The four good inputs differ in channels, rate, container and sample type, and each lasts 0.4,
  // 0.3, 0.3 or 0.2 s at the given amplitude; WriteSine returns the full path passed to the
  // program.
  const std::vector<std::string> good = {WriteSine("in/a.wav", 2, 44100, 0.4, 0.5), WriteSine("in/b.wav", 1, 48000, 0.3, 0.7),
                                         WriteSine("in/c.flac", 2, 48000, 0.3, 0.4, SF_FORMAT_FLAC | SF_FORMAT_PCM_24),
                                         WriteSine("in/d.wav", 2, 96000, 0.2, 0.5, SF_FORMAT_WAV | SF_FORMAT_FLOAT)};
  // broken.wav holds plain text, and it sits in the middle of the argument list so the files after
  // it must still be rendered.
  std::ofstream(Path("in/broken.wav")) << "not audio";
  // Two jobs run renders at once; the deck type is set here and in the single renders below so
  // both use the same non-default setting.
  const ProgramRun run = Spoolex({"render", good[0], good[1], Path("in/broken.wav"), good[2], good[3], "--out-dir",
                                  Path("out"), "--jobs", "2", "-p", "Deck type=Swiss 30 IPS"});
  // Status 2 reports the skipped file even though the other four outputs were written.
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_NE(run.err.find("cannot read " + Path("in/broken.wav") + ": it is not audio"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("skipped"), std::string::npos);
  EXPECT_EQ(FolderEntries("out"), (std::set<std::string>{"a.wav", "b.wav", "c.flac", "d.wav"}));
  // "0:00.40" is a.wav's 0.4 s duration as the table prints it, and "4 of 5" counts the broken
  // file among the inputs.
  for (const char* row : {"file", "duration", "peak in", "peak out", "time", "0:00.40", "not written", "4 of 5 files written"}) {
    EXPECT_NE(run.out.find(row), std::string::npos) << row << " missing from:\n" << run.out;
  }
  // Each good file is rendered again on its own; format and samples must match exactly, so
  // parallel jobs must not affect each other's audio.
  for (const std::string& input : good) {
    const std::string name = std::filesystem::path(input).filename().string();
    const ProgramRun alone = Spoolex({"render", input, Path("alone-" + name), "-q", "-p", "Deck type=Swiss 30 IPS"});
    ASSERT_EQ(alone.status, 0) << alone.err;
    const Audio batch = ReadAudio(Path("out/" + name));
    const Audio single = ReadAudio(Path("alone-" + name));
    EXPECT_EQ(batch.format, single.format) << name;
    EXPECT_EQ(batch.samples, single.samples) << name;
  }
}

// --ext chooses the outputs' type; standing settings and a saved state are shared.
TEST_F(RenderBatchTest, ExtChoosesTheType) {
  WriteSine("in/a.wav", 2, 44100, 0.2, 0.5);
  WriteSine("in/b.aiff", 1, 48000, 0.2, 0.5, SF_FORMAT_AIFF | SF_FORMAT_PCM_24);
  // The extension is given with a leading dot, and out/flac does not exist beforehand, so status 0
  // requires the program to create the nested folder.
  const ProgramRun run = Spoolex({"render", Path("in/a.wav"), Path("in/b.aiff"), "--out-dir", Path("out/flac"), "--ext",
                                  ".flac", "-q", "--save-state", Path("state.bin")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  // a.wav was 16-bit and b.aiff 24-bit, and each FLAC output keeps its own input's width.
  EXPECT_EQ(ReadAudio(Path("out/flac/a.flac")).format, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
  EXPECT_EQ(ReadAudio(Path("out/flac/b.flac")).format, SF_FORMAT_FLAC | SF_FORMAT_PCM_24);
  // 92 bytes matches a single render's saved state, so a batch saves one state of the usual size.
  EXPECT_EQ(std::filesystem::file_size(Path("state.bin")), 92u);
}

// A batch whose outputs would meet, or land on their inputs, does no work at all.
TEST_F(RenderBatchTest, ClashesAreRefusedBeforeAnyWork) {
  WriteSine("in/x.wav", 2, 44100, 0.2, 0.5);
  WriteSine("in/y.wav", 2, 44100, 0.2, 0.5);
  WriteSine("other/x.flac", 2, 44100, 0.2, 0.5, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
  // With --ext wav, in/x.wav and other/x.flac both map to out/x.wav; the message names them in the
  // order given.
  const ProgramRun clash = Spoolex({"render", Path("in/y.wav"), Path("in/x.wav"), Path("other/x.flac"), "--out-dir",
                                    Path("out"), "--ext", "wav"});
  EXPECT_EQ(clash.status, 2);
  EXPECT_NE(clash.err.find(Path("in/x.wav") + " and " + Path("other/x.flac") + " would both be written to " +
                           Path("out/x.wav")),
            std::string::npos)
      << clash.err;
  // The clash is found before any render starts, so nothing appears in out.
  EXPECT_EQ(FolderEntries("out"), std::set<std::string>{});

  // Without --ext each output keeps its input's name, so writing into in/ would put each output
  // over its own input.
  const ProgramRun over = Spoolex({"render", Path("in/x.wav"), Path("in/y.wav"), "--out-dir", Path("in")});
  EXPECT_EQ(over.status, 2);
  EXPECT_NE(over.err.find("over its own input"), std::string::npos) << over.err;
  EXPECT_EQ(FolderEntries("in"), (std::set<std::string>{"x.wav", "y.wav"}));
}

// name becomes the test's name, signal is what is sent, and batch chooses --out-dir with two jobs
// instead of one OUT file.
struct Interruption {
  const char* name;
  int signal;
  bool batch;
};

class RenderInterruptTest : public RenderBatchTest, public ::testing::WithParamInterface<Interruption> {};

// A signal half-way leaves no half file, no temporary file and no saved state.
TEST_P(RenderInterruptTest, LeavesNoPartialFiles) {
  const Interruption& interruption = GetParam();
  std::vector<std::string> arguments = {"render"};
  for (const char* name : {"a", "b", "c"}) arguments.push_back(WriteSine(std::string("in/") + name + ".wav", 2, 48000, 0.5, 0.5));
  if (interruption.batch) {
    // The empty string holds the place of --out-dir's value and is filled in on the next line.
    for (const char* option : {"--out-dir", "", "--jobs", "2"}) arguments.push_back(option);
    // After the push the vector ends "--out-dir", "", "--jobs", "2", so size minus 3 indexes the
    // empty placeholder.
    arguments[arguments.size() - 3] = Path("out");
  } else {
    // Keeps "render" and in/a.wav only, dropping b and c for the single-file case.
    arguments.resize(2);
    // The single render writes into out, and the loop below polls it, so it must already exist.
    std::filesystem::create_directories(folder / "out");
    arguments.push_back(Path("out/one.wav"));
  }
  // The faulty module's blocks take 10 ms each: half a second per file.
  for (const char* option : {"--module", FAULTY_MODULE_PATH, "-p", "Delay=10", "--save-state"}) arguments.push_back(option);
  // Appended last so it becomes --save-state's value.
  arguments.push_back(Path("state.bin"));
  // Starts the program without waiting, so the test can signal it while it works.
  StartedProgram program(SPOOLEX_PROGRAM, arguments, folder);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool writing = false;
  // Polls every 2 ms for up to 60 s until out holds a name containing ".spoolex-", a temporary
  // file being written.
  while (!writing && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // In batch mode out may not exist until the program creates it.
    if (!std::filesystem::exists(folder / "out")) continue;
    for (const std::string& name : FolderEntries("out")) writing |= name.find(".spoolex-") != std::string::npos;
  }
  ASSERT_TRUE(writing) << "no render began";
  kill(program.Pid(), interruption.signal);
  const ProgramRun run = program.Finish();
  // 128 plus the signal number, together with the "interrupted" message, shows the program catches
  // the signal, reports it and exits with that status.
  EXPECT_EQ(run.status, 128 + interruption.signal) << run.err;
  EXPECT_NE(run.err.find("interrupted"), std::string::npos) << run.err;
  EXPECT_EQ(FolderEntries("out"), std::set<std::string>{}) << "nothing half written, no temporary file left";
  // The root listing has no state.bin, so an interrupted run saves no state.
  EXPECT_EQ(FolderEntries(), (std::set<std::string>{"in", "other", "out"})) << "no state saved";
}

// Each case's name becomes the test's suffix, such as BatchSigint.
INSTANTIATE_TEST_SUITE_P(Signals, RenderInterruptTest,
                         ::testing::Values(Interruption{"BatchSigint", SIGINT, true},
                                           Interruption{"BatchSighup", SIGHUP, true},
                                           Interruption{"OneFileSighup", SIGHUP, false}),
                         [](const ::testing::TestParamInfo<Interruption>& info) { return std::string(info.param.name); });

}  // namespace
