#include <fstream>

#include "tests/app/SpoolexFixture.h"

namespace {

double MaxDifference(const std::vector<float>& a, const std::vector<float>& b) {
  double largest = 0.0;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) largest = std::max(largest, std::fabs(double{a[i]} - b[i]));
  return largest;
}

class RenderCommandTest : public SpoolexFixture {};

TEST_F(RenderCommandTest, StereoAt44100KeepsFormatAndSummarises) {
  const std::string in = WriteSine("in.wav", 2, 44100, 1.0, 0.5);
  const ProgramRun run = Spoolex({"render", in, Path("out.wav")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const Audio input = ReadAudio(in);
  const Audio output = ReadAudio(Path("out.wav"));
  EXPECT_EQ(output.channels, 2);
  EXPECT_EQ(output.sampleRate, 44100);
  EXPECT_EQ(output.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  ASSERT_EQ(output.samples.size(), input.samples.size());
  EXPECT_GT(MaxDifference(input.samples, output.samples), 0.001) << "the tape model changes the sound";
  EXPECT_GT(*std::max_element(output.samples.begin(), output.samples.end()), 0.1f);
  for (const char* part : {"stereo, 44100 Hz", "input peak   L -6.0", "output peak  L", "VU needles   L", "clip lights L",
                           "real time"}) {
    EXPECT_NE(run.out.find(part), std::string::npos) << part << " missing from:\n" << run.out;
  }
  EXPECT_EQ(run.out.find("attach input buffers"), std::string::npos) << "module diagnostics stay off the terminal";
  EXPECT_EQ(FolderEntries(), (std::set<std::string>{"in.wav", "out.wav"})) << "no temporary file left";
}

TEST_F(RenderCommandTest, MonoAt96000StaysMono) {
  const std::string in = WriteSine("mono.wav", 1, 96000, 0.5, 0.5, SF_FORMAT_WAV | SF_FORMAT_PCM_24);
  const ProgramRun run = Spoolex({"render", in, Path("out.wav")});
  ASSERT_EQ(run.status, 0) << run.err;
  const Audio output = ReadAudio(Path("out.wav"));
  EXPECT_EQ(output.channels, 1);
  EXPECT_EQ(output.sampleRate, 96000);
  EXPECT_EQ(output.format, SF_FORMAT_WAV | SF_FORMAT_PCM_24);
  EXPECT_EQ(output.samples.size(), 48000u);
  EXPECT_NE(run.out.find("mono, 96000 Hz"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("VU needle "), std::string::npos) << run.out;
}

// The last block is padded rather than sent short, and every render starts
// the hiss sequence afresh, so the block size does not change the audio.
TEST_F(RenderCommandTest, BlockSizesGiveTheSameAudio) {
  const std::string in = WriteSine("in.wav", 2, 44100, 0.6, 0.7);
  std::vector<std::vector<float>> renders;
  for (const char* block : {"1", "512", "20000"}) {
    const std::string out = Path(std::string("out-") + block + ".wav");
    const ProgramRun run = Spoolex({"render", in, out, "--block", block, "--float", "-q"});
    ASSERT_EQ(run.status, 0) << block << ": " << run.err;
    EXPECT_EQ(run.out, "") << "-q prints nothing";
    renders.push_back(ReadAudio(out).samples);
  }
  ASSERT_EQ(renders[0].size(), 2u * 26460u);
  EXPECT_EQ(renders[0], renders[1]) << "block 1 against 512";
  EXPECT_EQ(renders[1], renders[2]) << "block 512 against 20000";
}

TEST_F(RenderCommandTest, SavedStateReproducesTheEditedRender) {
  const std::string in = WriteSine("in.wav", 2, 48000, 0.5, 0.5);
  const ProgramRun edited = Spoolex({"render", in, Path("edited.wav"), "--float", "-p", "Deck type=Swiss 30 IPS",
                                     "-p", "input level=+9 dB", "-p", "11=-62", "--save-state", Path("state.bin")});
  ASSERT_EQ(edited.status, 0) << edited.err;
  EXPECT_EQ(std::filesystem::file_size(Path("state.bin")), 92u);
  const ProgramRun restored = Spoolex({"render", in, Path("restored.wav"), "--float", "--state", Path("state.bin")});
  ASSERT_EQ(restored.status, 0) << restored.err;
  const ProgramRun plain = Spoolex({"render", in, Path("plain.wav"), "--float"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(ReadAudio(Path("edited.wav")).samples, ReadAudio(Path("restored.wav")).samples);
  EXPECT_GT(MaxDifference(ReadAudio(Path("edited.wav")).samples, ReadAudio(Path("plain.wav")).samples), 0.01)
      << "the edits reach the processing";
}

TEST_F(RenderCommandTest, EditsAfterStateWin) {
  const std::string in = WriteSine("in.wav", 1, 48000, 0.3, 0.5);
  ASSERT_EQ(Spoolex({"render", in, Path("a.wav"), "-p", "Deck type=Japan 30 IPS", "--save-state", Path("japan.bin")}).status, 0);
  ASSERT_EQ(Spoolex({"render", in, Path("b.wav"), "--float", "--state", Path("japan.bin"), "-p", "Deck type=5"}).status, 0);
  ASSERT_EQ(Spoolex({"render", in, Path("c.wav"), "--float", "-p", "deck TYPE=swiss 30 ips"}).status, 0);
  EXPECT_EQ(ReadAudio(Path("b.wav")).samples, ReadAudio(Path("c.wav")).samples);
}

TEST_F(RenderCommandTest, FlacComesBackAsFlac) {
  const std::string in = WriteSine("in.flac", 2, 44100, 0.4, 0.5, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
  const ProgramRun run = Spoolex({"render", in, Path("out.flac")});
  ASSERT_EQ(run.status, 0) << run.err;
  const Audio output = ReadAudio(Path("out.flac"));
  EXPECT_EQ(output.format, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
  EXPECT_EQ(output.samples.size(), 2u * 17640u);
}

TEST_F(RenderCommandTest, FloatAsksForFloatWav) {
  const std::string in = WriteSine("in.wav", 2, 44100, 0.2, 0.5);
  ASSERT_EQ(Spoolex({"render", in, Path("out.wav"), "--float"}).status, 0);
  EXPECT_EQ(ReadAudio(Path("out.wav")).format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
}

// Loud output into a 16-bit file is clipped, not wrapped around.
TEST_F(RenderCommandTest, HotOutputClipsInIntegerFiles) {
  const std::string in = WriteSine("in.wav", 1, 48000, 0.3, 0.9);
  ASSERT_EQ(Spoolex({"render", in, Path("out.wav"), "-p", "Output compensation=off", "-p", "Output level=18"}).status, 0);
  const Audio output = ReadAudio(Path("out.wav"));
  const auto [low, high] = std::minmax_element(output.samples.begin(), output.samples.end());
  EXPECT_GT(*high, 0.99f);
  EXPECT_LT(*low, -0.99f);
  // A wrapped sample would jump from near full scale to the other sign.
  for (std::size_t i = 1; i < output.samples.size(); ++i) {
    ASSERT_LT(std::fabs(output.samples[i] - output.samples[i - 1]), 1.0f) << "at " << i;
  }
}

TEST_F(RenderCommandTest, VerboseShowsTheModuleDiagnostics) {
  const std::string in = WriteSine("in.wav", 2, 44100, 0.1, 0.5);
  const ProgramRun run = Spoolex({"render", in, Path("out.wav"), "--verbose", "--block", "4410"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("attach input buffers: 0 - 2\n"), std::string::npos);
}

struct BadInput {
  const char* name;
  std::vector<std::string> arguments;  // {IN} and {OUT} stand for the prepared files
  const char* message;
};

class RenderBadInputTest : public SpoolexFixture, public ::testing::WithParamInterface<BadInput> {};

TEST_P(RenderBadInputTest, ExitsWithStatus2AndLeavesNothing) {
  WriteSine("in.wav", 2, 44100, 0.2, 0.5);
  WriteSine("quad.wav", 4, 44100, 0.1, 0.5);
  std::ofstream(Path("text.wav")) << "not audio at all\n";
  std::ofstream(Path("short.bin")) << "0123456789";
  {
    std::vector<char> otherProduct(92, 0);
    otherProduct[0] = 12;
    std::ofstream(Path("other.bin"), std::ios::binary).write(otherProduct.data(), 92);
  }
  const std::set<std::string> before = FolderEntries();
  std::vector<std::string> arguments;
  for (const std::string& argument : GetParam().arguments) {
    std::string expanded = argument;
    for (const char* name : {"in.wav", "quad.wav", "text.wav", "short.bin", "other.bin", "out.wav", "missing.wav", "state.bin"}) {
      if (argument == std::string("@") + name) expanded = Path(name);
    }
    arguments.push_back(expanded);
  }
  const ProgramRun run = Spoolex(arguments);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << "one message: " << run.err;
  EXPECT_EQ(FolderEntries(), before) << "nothing left behind";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RenderBadInputTest,
    ::testing::Values(
        BadInput{"MissingInput", {"render", "@missing.wav", "@out.wav"}, "missing.wav: no such file"},
        BadInput{"NotAudio", {"render", "@text.wav", "@out.wav"}, "cannot read"},
        BadInput{"FourChannels", {"render", "@quad.wav", "@out.wav"}, "has 4 channels"},
        BadInput{"UnknownParameter", {"render", "@in.wav", "@out.wav", "-p", "Deck=3"}, "7 \"Deck type\""},
        BadInput{"UnknownValueText", {"render", "@in.wav", "@out.wav", "-p", "Deck type=Swiss 99"}, "Swiss 30 IPS"},
        BadInput{"ChoiceIndexTooHigh", {"render", "@in.wav", "@out.wav", "-p", "7=8"}, "American 2 30 IPS"},
        BadInput{"LevelOutOfRange", {"render", "@in.wav", "@out.wav", "-p", "Input level=40 dB"}, "-18 to 18 dB"},
        BadInput{"NotANumber", {"render", "@in.wav", "@out.wav", "-p", "Hiss level=loud"}, "-100 to -60 dB"},
        BadInput{"NoEquals", {"render", "@in.wav", "@out.wav", "-p", "Hiss"}, "NAME=VALUE"},
        BadInput{"MasterBypassIsNotOurs", {"render", "@in.wav", "@out.wav", "-p", "Master Bypass=on"}, "unknown parameter"},
        BadInput{"StateTooShort", {"render", "@in.wav", "@out.wav", "--state", "@short.bin"}, "has 10 bytes"},
        BadInput{"StateOfAnotherProduct", {"render", "@in.wav", "@out.wav", "--state", "@other.bin"}, "another product"},
        BadInput{"StateMissing", {"render", "@in.wav", "@out.wav", "--state", "@missing.wav"}, "cannot read the state"},
        BadInput{"SaveStateIntoMissingFolder", {"render", "@in.wav", "@out.wav", "--save-state", "/nonexistent-spoolex/s.bin"},
                 "cannot write the state file"},
        BadInput{"BlockZero", {"render", "@in.wav", "@out.wav", "--block", "0"}, "whole number from 1 to 1048576"},
        BadInput{"BlockTooLarge", {"render", "@in.wav", "@out.wav", "--block", "2000000"}, "not \"2000000\""},
        BadInput{"UnknownOption", {"render", "@in.wav", "@out.wav", "--fast"}, "unknown option \"--fast\""},
        BadInput{"NoOutput", {"render", "@in.wav"}, "needs IN and OUT"},
        BadInput{"OutputIntoMissingFolder", {"render", "@in.wav", "/nonexistent-spoolex/out.wav"}, "cannot write"},
        BadInput{"UnknownCommand", {"mix", "@in.wav"}, "unknown command \"mix\""},
        BadInput{"SnapshotAfterMissingFile", {"snapshot", "@out.wav", "--after", "@missing.wav"}, "no such file"},
        BadInput{"SnapshotUnknownParameter", {"snapshot", "@out.wav", "-p", "Tape=on"}, "unknown parameter"},
        BadInput{"SnapshotIntoMissingFolder", {"snapshot", "/nonexistent-spoolex/e.png"}, "cannot write"},
        BadInput{"ParamsTakesNoOperands", {"params", "extra"}, "unexpected argument"},
        BadInput{"DemoTwoFolders", {"demo", "a", "b"}, "at most one folder"}),
    [](const ::testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

}  // namespace
