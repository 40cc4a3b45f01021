/*
 * Runs the spoolex program on single files and checks its output. The areas covered are kept
 * formats and channels, the printed summary, block-size independence, saved states and edits,
 * output and sample types, dither, standard output and pipes, FIFOs and devices, links and file
 * modes, short input data, non-finite output, and a table of bad command lines. Each test writes
 * sine inputs with the fixture's WriteSine, runs the program through Spoolex, Shell or
 * StartedProgram, and reads results back with ReadAudio, Slurp or FolderEntries. Parameterised
 * suites feed cases from structs.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <thread>

#include "app/OutputType.h"
#include "tests/app/SpoolexFixture.h"

namespace {

// Compares only the common prefix of the two vectors, so a difference in length is not caught
// here; callers that care assert the sizes first.
double MaxDifference(const std::vector<float>& a, const std::vector<float>& b) {
  double largest = 0.0;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) largest = std::max(largest, std::fabs(double{a[i]} - b[i]));
  return largest;
}

class RenderCommandTest : public SpoolexFixture {};

TEST_F(RenderCommandTest, StereoAt44100KeepsFormatAndSummarises) {
  // A 1 s stereo sine at amplitude 0.5, whose peak is about -6.0 dBFS, as the summary must print.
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
  // A difference above 0.001 shows the processing changed the signal and did not pass it through.
  EXPECT_GT(MaxDifference(input.samples, output.samples), 0.001) << "the tape model changes the sound";
  EXPECT_GT(*std::max_element(output.samples.begin(), output.samples.end()), 0.1f);
  for (const char* part : {"stereo, 44100 Hz", "input peak   L -6.0", "output peak  L", "VU needles   L", "clip lights L",
                           "real time"}) {
    EXPECT_NE(run.out.find(part), std::string::npos) << part << " missing from:\n" << run.out;
  }
  // The module's diagnostics are shown only with --verbose, as VerboseShowsTheModuleDiagnostics
  // checks.
  EXPECT_EQ(run.out.find("attach input buffers"), std::string::npos) << "module diagnostics stay off the terminal";
  EXPECT_EQ(FolderEntries(), (std::set<std::string>{"in.wav", "out.wav"})) << "no temporary file left";
}

TEST_F(RenderCommandTest, MonoAt96000StaysMono) {
  // 0.5 s at 96000 Hz is 48000 mono frames, the count checked below, and 24-bit input stays
  // 24-bit.
  const std::string in = WriteSine("mono.wav", 1, 96000, 0.5, 0.5, SF_FORMAT_WAV | SF_FORMAT_PCM_24);
  const ProgramRun run = Spoolex({"render", in, Path("out.wav")});
  ASSERT_EQ(run.status, 0) << run.err;
  const Audio output = ReadAudio(Path("out.wav"));
  EXPECT_EQ(output.channels, 1);
  EXPECT_EQ(output.sampleRate, 96000);
  EXPECT_EQ(output.format, SF_FORMAT_WAV | SF_FORMAT_PCM_24);
  EXPECT_EQ(output.samples.size(), 48000u);
  EXPECT_NE(run.out.find("mono, 96000 Hz"), std::string::npos) << run.out;
  // The singular "VU needle " with its trailing space is the mono wording, where stereo prints "VU
  // needles".
  EXPECT_NE(run.out.find("VU needle "), std::string::npos) << run.out;
}

// The last block is padded rather than sent short, and every render starts
// the hiss sequence afresh, so the block size does not change the audio.
TEST_F(RenderCommandTest, BlockSizesGiveTheSameAudio) {
  const std::string in = WriteSine("in.wav", 2, 44100, 0.6, 0.7);
  std::vector<std::vector<float>> renders;
  // The input is 0.6 s at 44100 Hz, 26460 frames, so 512-frame blocks end with a 348-frame
  // remainder and 20000 with 6460, both padded.
  for (const char* block : {"1", "512", "20000"}) {
    const std::string out = Path(std::string("out-") + block + ".wav");
    // Float output has no dither, so the three renders can be compared bit for bit.
    const ProgramRun run = Spoolex({"render", in, out, "--block", block, "--float", "-q"});
    ASSERT_EQ(run.status, 0) << block << ": " << run.err;
    EXPECT_EQ(run.out, "") << "-q prints nothing";
    renders.push_back(ReadAudio(out).samples);
  }
  // 2 channels times 26460 frames.
  ASSERT_EQ(renders[0].size(), 2u * 26460u);
  EXPECT_EQ(renders[0], renders[1]) << "block 1 against 512";
  EXPECT_EQ(renders[1], renders[2]) << "block 512 against 20000";
}

TEST_F(RenderCommandTest, SavedStateReproducesTheEditedRender) {
  const std::string in = WriteSine("in.wav", 2, 48000, 0.5, 0.5);
  // Edits are given by name, with units in the value, and by index ("11=-62"), and all go into the
  // saved state.
  const ProgramRun edited = Spoolex({"render", in, Path("edited.wav"), "--float", "-p", "Deck type=Swiss 30 IPS",
                                     "-p", "input level=+9 dB", "-p", "11=-62", "--save-state", Path("state.bin")});
  ASSERT_EQ(edited.status, 0) << edited.err;
  EXPECT_EQ(std::filesystem::file_size(Path("state.bin")), 92u);
  const ProgramRun restored = Spoolex({"render", in, Path("restored.wav"), "--float", "--state", Path("state.bin")});
  ASSERT_EQ(restored.status, 0) << restored.err;
  const ProgramRun plain = Spoolex({"render", in, Path("plain.wav"), "--float"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  // Loading the state must reproduce the edited render exactly, and the plain render must differ,
  // so the state really carries the edits.
  EXPECT_EQ(ReadAudio(Path("edited.wav")).samples, ReadAudio(Path("restored.wav")).samples);
  EXPECT_GT(MaxDifference(ReadAudio(Path("edited.wav")).samples, ReadAudio(Path("plain.wav")).samples), 0.01)
      << "the edits reach the processing";
}

TEST_F(RenderCommandTest, EditsAfterStateWin) {
  const std::string in = WriteSine("in.wav", 1, 48000, 0.3, 0.5);
  // Saves a state whose deck type is Japan 30 IPS.
  ASSERT_EQ(Spoolex({"render", in, Path("a.wav"), "-p", "Deck type=Japan 30 IPS", "--save-state", Path("japan.bin")}).status, 0);
  // Loads the Japan state, then sets the deck type by index 5; the later -p must override the
  // loaded state.
  ASSERT_EQ(Spoolex({"render", in, Path("b.wav"), "--float", "--state", Path("japan.bin"), "-p", "Deck type=5"}).status, 0);
  // Names and choice values are matched without regard to case; b equals c only if index 5 is
  // Swiss 30 IPS and the edit after --state took effect.
  ASSERT_EQ(Spoolex({"render", in, Path("c.wav"), "--float", "-p", "deck TYPE=swiss 30 ips"}).status, 0);
  EXPECT_EQ(ReadAudio(Path("b.wav")).samples, ReadAudio(Path("c.wav")).samples);
}

TEST_F(RenderCommandTest, FlacComesBackAsFlac) {
  const std::string in = WriteSine("in.flac", 2, 44100, 0.4, 0.5, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
  const ProgramRun run = Spoolex({"render", in, Path("out.flac")});
  ASSERT_EQ(run.status, 0) << run.err;
  const Audio output = ReadAudio(Path("out.flac"));
  EXPECT_EQ(output.format, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
  // 0.4 s at 44100 Hz is 17640 frames per channel.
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
  // With compensation off and output level 18, the 0.9-amplitude sine is driven past full scale
  // into the 16-bit file.
  ASSERT_EQ(Spoolex({"render", in, Path("out.wav"), "-p", "Output compensation=off", "-p", "Output level=18"}).status, 0);
  const Audio output = ReadAudio(Path("out.wav"));
  const auto [low, high] = std::minmax_element(output.samples.begin(), output.samples.end());
  EXPECT_GT(*high, 0.99f);
  EXPECT_LT(*low, -0.99f);
  // A wrapped sample would jump from near full scale to the other sign.
  for (std::size_t i = 1; i < output.samples.size(); ++i) {
    // Neighbouring samples of this sine change by far less than 1.0, while a wrapped sample jumps
    // by nearly 2.
    ASSERT_LT(std::fabs(output.samples[i] - output.samples[i - 1]), 1.0f) << "at " << i;
  }
}

// The quality goes through the module's quality chunk: each one sounds different when driven, none
// of them enters a saved state, and each keeps the render independent of the block size.
TEST_F(RenderCommandTest, QualityReachesTheModuleAndStaysOutOfTheState) {
  const std::string in = WriteSine("in.wav", 2, 44100, 0.3, 0.5);
  std::vector<std::vector<float>> renders;
  // "Best" is capitalised to check quality names ignore case; each quality renders at two block
  // sizes, so renders holds standard at 0 and 1, high at 2 and 3, and best at 4 and 5.
  for (const char* quality : {"standard", "high", "Best"}) {
    for (const char* block : {"512", "77"}) {
      const std::string out = Path(std::string("out-") + quality + "-" + block + ".wav");
      const std::string state = Path(std::string("state-") + quality + ".bin");
      // Input level 12 drives the module hard enough for the qualities to differ audibly.
      const ProgramRun run = Spoolex({"render", in, out, "--float", "-q", "--quality", quality, "-p", "Input level=12",
                                      "--block", block, "--save-state", state});
      ASSERT_EQ(run.status, 0) << quality << ": " << run.err;
      renders.push_back(ReadAudio(out).samples);
    }
    // The two renders just added, at 512 and 77 frames, must be identical.
    EXPECT_EQ(renders[renders.size() - 2], renders.back()) << quality << ": blocks of 512 against 77";
  }
  const ProgramRun plain = Spoolex({"render", in, Path("plain.wav"), "--float", "-q", "-p", "Input level=12"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  // renders[0] is standard at block 512, the same as this run without --quality.
  EXPECT_EQ(ReadAudio(Path("plain.wav")).samples, renders[0]) << "standard is the default";
  EXPECT_GT(MaxDifference(renders[0], renders[2]), 1e-3) << "high differs from standard when driven";
  EXPECT_GT(MaxDifference(renders[2], renders[4]), 1e-5) << "best differs from high";
  std::ifstream standardState(Path("state-standard.bin"), std::ios::binary);
  std::ifstream bestState(Path("state-Best.bin"), std::ios::binary);
  // The standard and best state files must be byte for byte equal, so the quality is not saved in
  // the state.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(standardState), {}),
            std::string(std::istreambuf_iterator<char>(bestState), {}));
}

TEST_F(RenderCommandTest, VerboseShowsTheModuleDiagnostics) {
  const std::string in = WriteSine("in.wav", 2, 44100, 0.1, 0.5);
  const ProgramRun run = Spoolex({"render", in, Path("out.wav"), "--verbose", "--block", "4410"});
  ASSERT_EQ(run.status, 0) << run.err;
  // A block of 4410 is used here and in StandardOutputCarriesOnlyAudio; --verbose must print this
  // module line, newline included, on standard output.
  EXPECT_NE(run.out.find("attach input buffers: 0 - 2\n"), std::string::npos);
}

// extension is the name's suffix as written, and lossy relaxes the length check.
struct TypeCase {
  const char* extension;
  int format;  // what libsndfile reads back
  bool lossy;
};

class RenderTypeTest : public SpoolexFixture, public ::testing::WithParamInterface<TypeCase> {};

// OUT's extension gives its type, as sox takes it; a type the installed
// libsndfile does not write is refused with the list of those it does.
TEST_P(RenderTypeTest, ExtensionGivesTheType) {
  const TypeCase& type = GetParam();
  const std::string in = WriteSine("in.wav", 2, 48000, 0.5, 0.5);
  const std::string out = Path(std::string("out.") + type.extension);
  const ProgramRun run = Spoolex({"render", in, out, "-q"});
  // LibraryWrites depends on the libsndfile present, so a type it cannot write must fail with
  // status 2 and list what it can; every table extension must be known to FindOutputType.
  if (!LibraryWrites(*FindOutputType(type.extension))) {
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("it writes wav"), std::string::npos) << run.err;
    return;
  }
  ASSERT_EQ(run.status, 0) << run.err;
  const Audio output = ReadAudio(out);
  EXPECT_EQ(output.format, type.format) << std::hex << output.format;
  EXPECT_EQ(output.channels, 2);
  EXPECT_EQ(output.sampleRate, 48000);
  // 0.5 s at 48000 Hz is 24000 frames; lossy outputs may be off by up to 2400 frames, a tenth.
  if (type.lossy) {
    // Encoders pad the ends; the length stays within a few blocks.
    EXPECT_NEAR(static_cast<double>(output.samples.size()), 2.0 * 24000, 2.0 * 2400);
  } else {
    EXPECT_EQ(output.samples.size(), 2u * 24000u);
  }
  EXPECT_GT(*std::max_element(output.samples.begin(), output.samples.end()), 0.2f);
  // Only the input and the output remain, so no temporary file is left behind.
  EXPECT_EQ(FolderEntries(), (std::set<std::string>{"in.wav", std::string("out.") + type.extension}));
}

INSTANTIATE_TEST_SUITE_P(
    Types, RenderTypeTest,
    ::testing::Values(TypeCase{"wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, false},
                      TypeCase{"flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, false},
                      TypeCase{"ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, true},
                      TypeCase{"opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, true},
                      TypeCase{"mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, true},
                      TypeCase{"aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, false},
                      TypeCase{"AIF", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, false},
                      TypeCase{"caf", SF_FORMAT_CAF | SF_FORMAT_PCM_16, false},
                      TypeCase{"w64", SF_FORMAT_W64 | SF_FORMAT_PCM_16, false},
                      TypeCase{"rf64", SF_FORMAT_RF64 | SF_FORMAT_PCM_16, false},
                      TypeCase{"au", SF_FORMAT_AU | SF_FORMAT_PCM_16, false}),
    [](const ::testing::TestParamInfo<TypeCase>& info) { return std::string(info.param.extension); });

// name labels the case, inputFormat is what WriteSine writes, output is OUT's name, options are
// extra arguments, and format is what libsndfile must read back.
struct SampleTypeCase {
  const char* name;
  int inputFormat;
  const char* output;
  std::vector<std::string> options;
  int format;
};

class RenderSampleTypeTest : public SpoolexFixture, public ::testing::WithParamInterface<SampleTypeCase> {};

// By default OUT keeps IN's sample type where its type holds it, else the nearest.
TEST_P(RenderSampleTypeTest, ChoosesTheSampleType) {
  const SampleTypeCase& type = GetParam();
  // A 0.2 s mono sine at 44100 Hz in the case's input format.
  const std::string in = WriteSine("in.wav", 1, 44100, 0.2, 0.5, type.inputFormat);
  std::vector<std::string> arguments = {"render", in, Path(type.output), "-q"};
  // The case's options go after -q so --bits and --type apply to this render.
  arguments.insert(arguments.end(), type.options.begin(), type.options.end());
  const ProgramRun run = Spoolex(arguments);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadAudio(Path(type.output)).format, type.format) << std::hex << ReadAudio(Path(type.output)).format;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RenderSampleTypeTest,
    ::testing::Values(
        SampleTypeCase{"FloatStaysFloat", SF_FORMAT_WAV | SF_FORMAT_FLOAT, "out.wav", {}, SF_FORMAT_WAV | SF_FORMAT_FLOAT},
        SampleTypeCase{"FloatIntoFlacIs24", SF_FORMAT_WAV | SF_FORMAT_FLOAT, "out.flac", {}, SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
        SampleTypeCase{"DoubleIntoCaf", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, "out.caf", {}, SF_FORMAT_CAF | SF_FORMAT_DOUBLE},
        SampleTypeCase{"Pcm32IntoFlacIs24", SF_FORMAT_WAV | SF_FORMAT_PCM_32, "out.flac", {}, SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
        SampleTypeCase{"EightBitBecomes16", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, "out.wav", {}, SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        SampleTypeCase{"Bits24", SF_FORMAT_WAV | SF_FORMAT_PCM_16, "out.aiff", {"--bits", "24"}, SF_FORMAT_AIFF | SF_FORMAT_PCM_24},
        SampleTypeCase{"Bits32", SF_FORMAT_WAV | SF_FORMAT_PCM_16, "out.wav", {"--bits", "32"}, SF_FORMAT_WAV | SF_FORMAT_PCM_32},
        SampleTypeCase{"BitsDouble", SF_FORMAT_WAV | SF_FORMAT_PCM_16, "out.w64", {"--bits=double"}, SF_FORMAT_W64 | SF_FORMAT_DOUBLE},
        SampleTypeCase{"NoExtensionKeepsTheInputsType", SF_FORMAT_WAV | SF_FORMAT_PCM_24, "out", {}, SF_FORMAT_WAV | SF_FORMAT_PCM_24},
        SampleTypeCase{"TypeOverridesTheName", SF_FORMAT_WAV | SF_FORMAT_PCM_16, "out.wav", {"--type", "flac"}, SF_FORMAT_FLAC | SF_FORMAT_PCM_16}),
    [](const ::testing::TestParamInfo<SampleTypeCase>& info) { return std::string(info.param.name); });

// All three figures are in steps of the integer type, where one step is 1/2^(bits-1) in float
// terms.
struct QuantisationError {
  double rmsSteps = 0.0;
  double largestSteps = 0.0;
  double meanSteps = 0.0;
};

// How far integer samples (read back as floats) lie from the float render, in steps of the integer type.
QuantisationError Compare(const std::vector<float>& integers, const std::vector<float>& reference, int bits) {
  // 2^(bits-1): 32768 for 16 bits and 8388608 for 24, so a float difference of 1/32768 counts as
  // one step at 16 bits.
  const double scale = std::ldexp(1.0, bits - 1);
  QuantisationError error;
  double sumSquares = 0.0;
  double sum = 0.0;
  for (std::size_t i = 0; i < reference.size(); ++i) {
    const double steps = integers[i] * scale - reference[i] * scale;
    sumSquares += steps * steps;
    sum += steps;
    error.largestSteps = std::max(error.largestSteps, std::fabs(steps));
  }
  // Root mean square over every sample of every channel, and below the signed mean, which shows
  // any bias.
  error.rmsSteps = std::sqrt(sumSquares / static_cast<double>(reference.size()));
  error.meanSteps = sum / static_cast<double>(reference.size());
  return error;
}

// Reducing to 16 or 24 bits adds TPDF dither: the error against the float
// render is white noise of 0.5 step rms (rounding's 1/12 plus the dither's 1/6
// step squared), never beyond 1.5 steps; --no-dither is plain rounding to the
// nearest step, bit for bit.
TEST_F(RenderCommandTest, BitsWithAndWithoutDither) {
  // 1 s stereo at 48000 Hz and amplitude 0.3, long enough for the statistics to settle within the
  // tolerances.
  const std::string in = WriteSine("in.wav", 2, 48000, 1.0, 0.3);
  // The float render has no dither and serves as the exact reference.
  ASSERT_EQ(Spoolex({"render", in, Path("float.wav"), "--float", "-q"}).status, 0);
  const std::vector<float> reference = ReadAudio(Path("float.wav")).samples;
  for (int bits : {16, 24}) {
    const std::string plain = Path("plain" + std::to_string(bits) + ".wav");
    const std::string dithered = Path("dithered" + std::to_string(bits) + ".wav");
    ASSERT_EQ(Spoolex({"render", in, plain, "--bits", std::to_string(bits), "--no-dither", "-q"}).status, 0);
    ASSERT_EQ(Spoolex({"render", in, dithered, "--bits", std::to_string(bits), "-q"}).status, 0);
    const std::vector<float> rounded = ReadAudio(plain).samples;
    ASSERT_EQ(rounded.size(), reference.size());
    const double scale = std::ldexp(1.0, bits - 1);
    for (std::size_t i = 0; i < reference.size(); ++i) {
      // Rounds to the nearest step and clamps to the integer range, -32768 to 32767 at 16 bits;
      // for example 0.5 becomes exactly 16384.
      const double expected = std::clamp(std::nearbyint(reference[i] * scale), -scale, scale - 1.0);
      // --no-dither output must equal that rounding exactly for every sample.
      ASSERT_EQ(static_cast<double>(rounded[i]) * scale, expected) << bits << " bits, sample " << i;
    }
    const QuantisationError plainError = Compare(rounded, reference, bits);
    const QuantisationError ditherError = Compare(ReadAudio(dithered).samples, reference, bits);
    // Used only in the message; 0.5 step at 16 bits is about -96.3 dBFS.
    const double floorDbfs = 20.0 * std::log10(ditherError.rmsSteps / scale);
    // Plain rounding error is uniform over one step, so its rms is sqrt(1/12), about 0.289.
    EXPECT_NEAR(plainError.rmsSteps, std::sqrt(1.0 / 12.0), 0.03) << bits << " bits";
    EXPECT_NEAR(ditherError.rmsSteps, 0.5, 0.03) << bits << " bits: dither floor " << floorDbfs << " dBFS";
    // The dither spans plus or minus one step and rounding adds up to half a step, so no error
    // reaches 1.5.
    EXPECT_LT(ditherError.largestSteps, 1.5) << bits << " bits";
    // A mean near zero shows the dither adds no offset.
    EXPECT_LT(std::fabs(ditherError.meanSteps), 0.02) << bits << " bits";
  }
}

// "-" as OUT is standard output: WAV by default, nothing else on it, every message on standard error.
TEST_F(RenderCommandTest, StandardOutputCarriesOnlyAudio) {
  const std::string in = WriteSine("in.wav", 2, 44100, 0.5, 0.5);
  // "-" as OUT sends audio to standard output; --verbose is given so the test can check that
  // module lines go elsewhere.
  const ProgramRun run = Spoolex({"render", in, "-", "--verbose", "--block", "4410"});
  ASSERT_EQ(run.status, 0) << run.err;
  // rfind at position 0 tests that the output begins with "RIFF", so nothing is printed before the
  // audio.
  EXPECT_EQ(run.out.rfind("RIFF", 0), 0u) << "audio first";
  std::ofstream(Path("captured.wav"), std::ios::binary) << run.out;
  const Audio captured = ReadAudio(Path("captured.wav"));
  EXPECT_EQ(captured.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  // 0.5 s at 44100 Hz is 22050 frames per channel.
  EXPECT_EQ(captured.samples.size(), 2u * 22050u);
  EXPECT_NE(run.err.find("-> standard output: stereo"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("attach input buffers"), std::string::npos) << "the module's lines go to standard error";
  EXPECT_EQ(run.out.find("attach input buffers"), std::string::npos);
}

// A pipe both ways; through a pipe WAV gets a header that leaves its length open.
TEST_F(RenderCommandTest, PipesBothWays) {
  const std::string in = WriteSine("in.wav", 2, 44100, 0.5, 0.5);
  // Shell gives the program's path as $1; the first render writes WAV to the pipe, and the second
  // reads "-" as standard input and writes FLAC.
  const ProgramRun piped = Shell(R"("$1" render "$2" - -q | "$1" render - "$3" -q)", {in, Path("out.flac")});
  ASSERT_EQ(piped.status, 0) << piped.err;
  const Audio flac = ReadAudio(Path("out.flac"));
  EXPECT_EQ(flac.format, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
  EXPECT_EQ(flac.samples.size(), 2u * 22050u);

  const ProgramRun streamed = Shell(R"("$1" render "$2" - --float -q | cat > "$3")", {in, Path("streamed.wav")});
  ASSERT_EQ(streamed.status, 0) << streamed.err;
  ASSERT_EQ(Spoolex({"render", in, Path("direct.wav"), "--float", "-q"}).status, 0);
  const std::string bytes = Slurp(Path("streamed.wav"));
  // Bytes 4 to 7 of a RIFF file hold its size; a pipe cannot be rewound to fill them in, so they
  // must be all 0xff.
  EXPECT_EQ(bytes.substr(4, 4), std::string(4, '\xff')) << "length left open";
  // The streamed file must hold the same samples as a direct render.
  EXPECT_EQ(ReadAudio(Path("streamed.wav")).samples, ReadAudio(Path("direct.wav")).samples);

  // AIFF cannot go to a pipe; the refusal is status 2 with the list of types that can.
  const ProgramRun aiff = Shell(R"("$1" render "$2" - --type aiff | cat > /dev/null)", {in});
  EXPECT_EQ(aiff.status, 2);
  EXPECT_NE(aiff.err.find("to a pipe or a device spoolex writes wav, flac"), std::string::npos) << aiff.err;
}

// A FIFO or a device is written directly, not replaced by a file.
TEST_F(RenderCommandTest, FifoAndDeviceAreWrittenDirectly) {
  const std::string in = WriteSine("in.wav", 1, 48000, 0.25, 0.5);
  const std::string fifo = Path("fifo.wav");
  // The FIFO must stay a FIFO after the render, which shows the program wrote into it instead of
  // replacing it.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  // Opening a FIFO blocks until both ends are open, so the reader runs in its own thread while the
  // program writes.
  std::thread reader([&] { received = Slurp(fifo); });
  const ProgramRun run = Spoolex({"render", in, fifo, "-q"});
  // Should the program not have opened the FIFO, the reader still waits for a writer.
  if (const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK); writer >= 0) close(writer);
  reader.join();
  ASSERT_EQ(run.status, 0) << run.err;
  struct stat status {};
  ASSERT_EQ(lstat(fifo.c_str(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode)) << "still a FIFO";
  // 0.25 s at 48000 Hz is 12000 frames of 2 bytes, after a 44-byte WAV header.
  EXPECT_EQ(received.size(), 44u + 12000u * 2u) << "a WAV header and 16-bit mono samples";
  EXPECT_EQ(received.rfind("RIFF", 0), 0u);

  // /dev/null must still be a character device afterwards.
  EXPECT_EQ(Spoolex({"render", in, "/dev/null", "-q"}).status, 0);
  ASSERT_EQ(stat("/dev/null", &status), 0);
  EXPECT_TRUE(S_ISCHR(status.st_mode));
}

// A symbolic link is followed and its target replaced; a replaced file keeps
// its permissions; a new file gets those the umask allows.
TEST_F(RenderCommandTest, LinksFollowedAndModesKept) {
  const std::string in = WriteSine("in.wav", 1, 48000, 0.25, 0.5);
  // The target starts with mode 0600 and is reached only through link.wav.
  std::ofstream(Path("target.wav")) << "old";
  chmod(Path("target.wav").c_str(), 0600);
  std::filesystem::create_symlink("target.wav", Path("link.wav"));
  const ProgramRun run = Spoolex({"render", in, Path("link.wav"), "-q"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The link itself survives, and the audio lands in its target with the target's 0600 mode kept.
  EXPECT_TRUE(std::filesystem::is_symlink(Path("link.wav")));
  EXPECT_EQ(ReadAudio(Path("target.wav")).samples.size(), 12000u);
  struct stat status {};
  ASSERT_EQ(stat(Path("target.wav").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0600u);

  ASSERT_EQ(Spoolex({"render", in, Path("new.wav"), "-q"}).status, 0);
  // umask can only be read by setting it, so it is set to 0 and the old mask is restored at once.
  const mode_t mask = umask(0);
  umask(mask);
  ASSERT_EQ(stat(Path("new.wav").c_str(), &status), 0);
  // A new file gets 0666 less the umask bits, such as 0644 under a 022 mask.
  EXPECT_EQ(status.st_mode & 07777, 0666u & ~mask);

  // Gives new.wav a second name, so rendering over it must warn about the two hard links and still
  // exit 0.
  std::filesystem::create_hard_link(Path("new.wav"), Path("other-name.wav"));
  const ProgramRun linked = Spoolex({"render", in, Path("new.wav"), "-q"});
  ASSERT_EQ(linked.status, 0);
  EXPECT_NE(linked.err.find("has 2 hard links"), std::string::npos) << linked.err;
  EXPECT_EQ(FolderEntries(), (std::set<std::string>{"in.wav", "target.wav", "link.wav", "new.wav", "other-name.wav"}));
}

// A file whose data ends before its header says renders what is there, with a word.
TEST_F(RenderCommandTest, ShortDataIsRenderedWithAWarning) {
  // The header claims 48000 frames at 48000 Hz, but the data holds only 12000, so 1.000 s against
  // 0.250 s.
  const std::string in = WriteRawWav("short.wav", 48000, 48000, 12000);
  const ProgramRun run = Spoolex({"render", in, Path("out.wav"), "-q"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("short.wav: its header claims 1.000 s (48000 frames) but its data ends at 0.250 s (12000 frames)"),
            std::string::npos)
      << run.err;
  // Only the 12000 frames present are rendered, and the output is stereo.
  EXPECT_EQ(ReadAudio(Path("out.wav")).samples.size(), 2u * 12000u);
}

// Output that is not numbers fails the render, exit 1: a file is not written
// (the old one stays), standard output gets silence in place of the bad samples.
TEST_F(RenderCommandTest, NonFiniteOutputFails) {
  const std::string in = WriteSine("in.wav", 2, 48000, 0.25, 0.5);
  std::ofstream(Path("out.wav")) << "old";
  // Fault=on makes the faulty module produce NaN or infinite samples.
  const std::vector<std::string> faulty = {"--module", FAULTY_MODULE_PATH, "-p", "Fault=on"};
  std::vector<std::string> arguments = {"render", in, Path("out.wav")};
  arguments.insert(arguments.end(), faulty.begin(), faulty.end());
  const ProgramRun run = Spoolex(arguments);
  EXPECT_EQ(run.status, 1);
  // 0.25 s of stereo at 48000 Hz is 24000 output samples, of which 234 are not numbers, the first
  // 0.002 s in.
  EXPECT_NE(run.err.find("out.wav not written: 234 of 24000 output samples were not numbers (NaN or infinite), the first at 0.002 s"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.out, "") << "no summary of a failed render";
  // The earlier out.wav keeps its "old" content and no other file appears.
  EXPECT_EQ(Slurp(Path("out.wav")), "old");
  EXPECT_EQ(FolderEntries(), (std::set<std::string>{"in.wav", "out.wav"}));

  arguments = {"render", in, "-", "--float"};
  arguments.insert(arguments.end(), faulty.begin(), faulty.end());
  const ProgramRun streamed = Spoolex(arguments);
  EXPECT_EQ(streamed.status, 1);
  EXPECT_NE(streamed.err.find("went out as silence"), std::string::npos) << streamed.err;
  std::ofstream(Path("streamed.wav"), std::ios::binary) << streamed.out;
  const Audio audio = ReadAudio(Path("streamed.wav"));
  EXPECT_EQ(std::count_if(audio.samples.begin(), audio.samples.end(), [](float x) { return !std::isfinite(x); }), 0);
  // Frame 99, about 0.00206 s in, lies past the first bad sample, and its left channel must read
  // as exact silence.
  EXPECT_EQ(audio.samples[2 * 99], 0.0f);
}

// arguments may hold "@name" entries, which the test turns into paths; message is text the error
// must contain.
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
  WriteRawWav("rate0.wav", 0, 100, 100);
  // 1u << 31 is 2147483648 Hz, which must be reported as given and not wrapped to a negative
  // number.
  WriteRawWav("rate2g.wav", 1u << 31, 100, 100);
  WriteRawWav("rate768001.wav", 768001, 100, 100);
  std::filesystem::create_directory(Path("folder"));
  {
    // A 92-byte file, the size of a saved state, with first byte 12 and zeros after; the program
    // must refuse it as another product's state.
    std::vector<char> otherProduct(92, 0);
    otherProduct[0] = 12;
    std::ofstream(Path("other.bin"), std::ios::binary).write(otherProduct.data(), 92);
  }
  // Taken before the run so that any file left behind shows up in the comparison at the end.
  const std::set<std::string> before = FolderEntries();
  std::vector<std::string> arguments;
  for (const std::string& argument : GetParam().arguments) {
    std::string expanded = argument;
    for (const char* name : {"in.wav", "quad.wav", "text.wav", "short.bin", "other.bin", "out.wav", "missing.wav",
                             "state.bin", "rate0.wav", "rate2g.wav", "rate768001.wav", "folder", "out.xyz", "out.flac",
                             "out.mp3", "out.opus", "out"}) {
      // An argument equal to "@" plus a listed name becomes that file's path in the fixture
      // folder; every other argument, such as "-p", passes unchanged.
      if (argument == std::string("@") + name) expanded = Path(name);
    }
    arguments.push_back(expanded);
  }
  const ProgramRun run = Spoolex(arguments);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
  // Exactly one newline on standard error means one error message and nothing else.
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << "one message: " << run.err;
  EXPECT_EQ(FolderEntries(), before) << "nothing left behind";
}

// Each case's name becomes its test name; the table covers render, snapshot, params and demo
// commands.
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
        BadInput{"UnknownQuality", {"render", "@in.wav", "@out.wav", "--quality", "ultra"}, "standard, high or best"},
        BadInput{"NoOutput", {"render", "@in.wav"}, "needs IN and OUT"},
        BadInput{"OutputIntoMissingFolder", {"render", "@in.wav", "/nonexistent-spoolex/out.wav"}, "cannot write"},
        BadInput{"UnknownCommand", {"mix", "@in.wav"}, "unknown command \"mix\""},
        BadInput{"SampleRate0", {"render", "@rate0.wav", "@out.wav"}, "rate0.wav: its header gives a sample rate of 0 Hz; spoolex takes 1 to 768000 Hz"},
        BadInput{"SampleRate2To31", {"render", "@rate2g.wav", "@out.wav"}, "rate2g.wav: its header gives a sample rate of 2147483648 Hz"},
        BadInput{"SampleRateAboveTheTop", {"render", "@rate768001.wav", "@out.wav"}, "a sample rate of 768001 Hz"},
        BadInput{"InputIsAFolder", {"render", "@folder", "@out.wav"}, "folder: it is a folder"},
        BadInput{"StateIsAFolder", {"render", "@in.wav", "@out.wav", "--state", "@folder"}, "cannot read the state file " },
        BadInput{"SaveStateIsAFolder", {"render", "@in.wav", "@out.wav", "--save-state", "@folder"}, "state file"},
        BadInput{"OutputIsAFolder", {"render", "@in.wav", "@folder"}, "it is a folder (to render into it, give --out-dir"},
        BadInput{"OutputOverItsInput", {"render", "@in.wav", "@in.wav"}, "will not write over the input"},
        BadInput{"UnknownExtension", {"render", "@in.wav", "@out.xyz"}, "\".xyz\"; it writes wav, flac, ogg"},
        BadInput{"UnknownType", {"render", "@in.wav", "@out", "--type", "tape"}, "--type takes one of wav, flac"},
        BadInput{"FlacHoldsNoFloat", {"render", "@in.wav", "@out.flac", "--bits", "float"}, "FLAC holds 16, 24"},
        BadInput{"LossyTakesNoBits", {"render", "@in.wav", "@out.mp3", "--bits", "24"}, "lossy encoding"},
        BadInput{"BadBits", {"render", "@in.wav", "@out.wav", "--bits", "12"}, "--bits takes 16, 24, 32, float or double"},
        BadInput{"OpusRates", {"render", "@in.wav", "@out.opus"}, "Ogg Opus takes 8000, 12000, 16000, 24000 or 48000 Hz, and the input is 44100 Hz"},
        BadInput{"ExtWithoutOutDir", {"render", "@in.wav", "@out.wav", "--ext", "flac"}, "go with --out-dir"},
        BadInput{"TypeWithOutDir", {"render", "@in.wav", "--out-dir", "@folder", "--type", "flac"}, "give --ext"},
        BadInput{"JobsZero", {"render", "@in.wav", "--out-dir", "@folder", "--jobs", "0"}, "whole number from 1 to 256"},
        BadInput{"SnapshotAfterMissingFile", {"snapshot", "@out.wav", "--after", "@missing.wav"}, "no such file"},
        BadInput{"SnapshotUnknownParameter", {"snapshot", "@out.wav", "-p", "Tape=on"}, "unknown parameter"},
        BadInput{"SnapshotIntoMissingFolder", {"snapshot", "/nonexistent-spoolex/e.png"}, "cannot write"},
        BadInput{"ParamsTakesNoOperands", {"params", "extra"}, "unexpected argument"},
        BadInput{"DemoTwoFolders", {"demo", "a", "b"}, "at most one folder"}),
    [](const ::testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

}  // namespace
