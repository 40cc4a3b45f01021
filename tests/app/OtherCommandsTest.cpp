/*
 * Tests run spoolex commands through SpoolexFixture and check what they produce: the params
 * listing, editor snapshots with settings and after rendering, the demo folder and its
 * repeatability, help and version text, and loading the module given by an option. ReadPngSize
 * checks the eight-byte PNG signature and then reads width and height as big-endian 32-bit values
 * from the header. This lets the tests check image dimensions without decoding the image.
 */
#include <fstream>

#include "tests/app/SpoolexFixture.h"

namespace {

struct PngSize {
  int width = 0;
  int height = 0;
};

// The width and height from a PNG's header; zero when it is not a PNG.
PngSize ReadPngSize(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  unsigned char header[24] = {};
  // 24 bytes cover the signature, the IHDR chunk's length and type, and the width and height.
  file.read(reinterpret_cast<char*>(header), sizeof header);
  const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // A file shorter than 24 bytes fails the stream check and yields zeros.
  if (!file || !std::equal(signature, signature + 8, header)) return {};
  // Bytes 16 to 19 give the width and bytes 20 to 23 the height, most significant first; for
  // example, 00 00 02 F8 is 760.
  const auto big = [&](int at) { return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3]; };
  return {big(16), big(20)};
}

class OtherCommandsTest : public SpoolexFixture {};

TEST_F(OtherCommandsTest, ParamsListsEveryParameterWithItsValues) {
  const ProgramRun run = Spoolex({"params"});
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* name : {"Input level", "Auto input", "Auto input Level", "Output level", "Output compensation",
                           "Bias level", "Deck type", "Hiss", "Group", "Bypass", "Hiss level"}) {
    EXPECT_NE(run.out.find(name), std::string::npos) << name;
  }
  for (const char* row : {"-18 to 18 dB", "-100 to -60 dB", "-76.00dB", "Japan 15 IPS | Japan 30 IPS",
                          "American 2 30 IPS", "+0 dB | +3 dB | +6 dB", "No group | Group 1", "off | on"}) {
    EXPECT_NE(run.out.find(row), std::string::npos) << row << " missing from:\n" << run.out;
  }
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 12) << "a header and eleven rows";
}

TEST_F(OtherCommandsTest, SnapshotDrawsTheEditorWithTheSettings) {
  ASSERT_EQ(Spoolex({"snapshot", Path("default.png")}).status, 0);
  const ProgramRun swiss = Spoolex({"snapshot", Path("swiss.png"), "-p", "Deck type=Swiss 30 IPS"});
  ASSERT_EQ(swiss.status, 0) << swiss.err;
  const PngSize size = ReadPngSize(Path("default.png"));
  EXPECT_EQ(size.width, 760);
  EXPECT_EQ(size.height, 450);
  // The two runs differ only in the parameter setting, so different bytes show that the setting
  // reached the drawing.
  EXPECT_NE(Slurp(Path("default.png")), Slurp(Path("swiss.png")));
}

TEST_F(OtherCommandsTest, SnapshotAfterRenderingShowsTheMeters) {
  const std::string loud = WriteSine("loud.wav", 2, 48000, 1.0, 0.9);
  ASSERT_EQ(Spoolex({"snapshot", Path("before.png")}).status, 0);
  const ProgramRun run = Spoolex({"snapshot", Path("after.png"), "--after", loud});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadPngSize(Path("after.png")).width, 760);
  EXPECT_NE(Slurp(Path("before.png")), Slurp(Path("after.png")));
  EXPECT_EQ(FolderEntries(), (std::set<std::string>{"loud.wav", "before.png", "after.png"}));
}

TEST_F(OtherCommandsTest, DemoWritesItsFilesAndSaysHowToListen) {
  const ProgramRun run = Spoolex({"demo", Path("demo")});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> audio = {"mix.wav", "japan-15-ips.wav", "swiss-30-ips.wav",
                                          "american-15-ips-driven.wav", "american-2-30-ips-bias-6db.wav"};
  for (const std::string& name : audio) {
    const Audio file = ReadAudio(Path("demo/" + name));
    EXPECT_EQ(file.channels, 2) << name;
    EXPECT_EQ(file.sampleRate, 48000) << name;
    // More than 2·48000·8 samples means over 8 s of stereo audio at 48 kHz.
    EXPECT_GT(file.samples.size(), 2u * 48000u * 8u) << name;
    EXPECT_NE(run.out.find(name), std::string::npos) << name;
  }
  // The mix must differ from the file of a single deck.
  EXPECT_NE(ReadAudio(Path("demo/mix.wav")).samples, ReadAudio(Path("demo/swiss-30-ips.wav")).samples);
  EXPECT_EQ(ReadPngSize(Path("demo/editor.png")).width, 760);
  EXPECT_GT(ReadPngSize(Path("demo/frequency-response.png")).width, 0);
  EXPECT_GT(ReadPngSize(Path("demo/saturation.png")).width, 0);
  EXPECT_NE(run.out.find("Listen"), std::string::npos) << run.out;
}

TEST_F(OtherCommandsTest, DemoMixIsTheSameEveryTime) {
  ASSERT_EQ(Spoolex({"demo", Path("one"), "-q"}).status, 0);
  ASSERT_EQ(Spoolex({"demo", Path("two"), "-q"}).status, 0);
  for (const char* name : {"mix.wav", "american-2-30-ips-bias-6db.wav"}) {
    // Equal bytes from two separate runs show that these demo files come out the same every time.
    EXPECT_EQ(Slurp(Path(std::string("one/") + name)), Slurp(Path(std::string("two/") + name))) << name;
  }
}

TEST_F(OtherCommandsTest, EveryCommandHasHelpAndTheProgramItsVersion) {
  for (const char* command : {"render", "params", "snapshot", "editor", "demo"}) {
    const ProgramRun run = Spoolex({command, "--help"});
    EXPECT_EQ(run.status, 0) << command;
    // rfind from position 0 tests the start of the text: the help must begin with the usage line
    // for that command.
    EXPECT_EQ(run.out.rfind(std::string("usage: spoolex ") + command, 0), 0u) << run.out;
  }
  const ProgramRun overview = Spoolex({"--help"});
  EXPECT_EQ(overview.status, 0);
  EXPECT_NE(overview.out.find("demo [DIR]"), std::string::npos);
  EXPECT_EQ(Spoolex({"--version"}).out, "spoolex 1.1.3\n");
  EXPECT_EQ(Spoolex({}).status, 2) << "no command";
}

TEST_F(OtherCommandsTest, ModuleFromOptionOrVariableAndClearFailure) {
  const ProgramRun wrong = Spoolex({"params", "--module", Path("nowhere.aaxplugin")});
  // A module path that cannot be loaded gives exit status 2 and an explanation on standard error.
  EXPECT_EQ(wrong.status, 2);
  EXPECT_NE(wrong.err.find("cannot load the Spoolex module"), std::string::npos) << wrong.err;
  const ProgramRun given = Spoolex({"params", "--module", SPOOLEX_MODULE_PATH});
  EXPECT_EQ(given.status, 0) << given.err;
}

}  // namespace
