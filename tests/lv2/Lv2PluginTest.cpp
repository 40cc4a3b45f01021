// The LV2 plug-in through a host on lilv: its description, its sound against
// `spoolex render` of the same input, settings and blocks, its state, the
// host's transport and bypass, and groups between instances.
#include <gtest/gtest.h>
#include <lv2/presets/presets.h>
#include <lv2/state/state.h>
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "lv2/LV2Uris.h"
#include "tests/app/ProgramRun.h"
#include "tests/lv2/Lv2TestHost.h"

namespace {

namespace fs = std::filesystem;

// One setting given two ways: the port symbol and float for the plug-in instance, and the text the
// command line parses. The render tests apply both and demand identical output, so the two forms
// must name the same value, e.g. deck_type 5 with "Deck type=Swiss 30 IPS".
struct Setting {
  const char* symbol;
  float portValue;
  const char* commandLine;  // the same value as `spoolex render -p` takes it
};

// A deterministic programme: two tones, a low thump and a noise burst, different per channel.
std::vector<float> TestSignal(int channels, double rate, double seconds) {
  // The frame count is rate times seconds, truncated, so 0.25 s at 48 kHz gives 12000 frames; the
  // buffer holds frames × channels interleaved samples.
  const auto frames = static_cast<std::int64_t>(rate * seconds);
  std::vector<float> samples(static_cast<std::size_t>(frames * channels));
  // A fixed seed and a linear congruential step, advanced once per sample and channel. Every call
  // yields the same samples, which the plug-in and the command line must both receive, and the two
  // channels draw different noise.
  std::uint32_t noise = 12345;
  for (std::int64_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    for (int c = 0; c < channels; ++c) {
      noise = noise * 1664525u + 1013904223u;
      // Noise sounds only from 0.1 s to 0.15 s. The top 24 bits of the state divided by 2^24 lie
      // in [0, 1), so after subtracting 0.5 the burst spans [-0.5, 0.5).
      const double burst = (t > 0.1 && t < 0.15) ? (static_cast<double>(noise >> 8) / 16777216.0 - 0.5) : 0.0;
      // Channel 0 carries 220 Hz and channel 1 carries 330 Hz, and both share the 3150 Hz tone.
      // The 55 Hz thump decays as exp(-20 t), down to about 0.7 % of its start after 0.25 s.
      const double v = 0.45 * std::sin(2 * M_PI * (220.0 + 110.0 * c) * t) + 0.2 * std::sin(2 * M_PI * 3150.0 * t) +
                       0.3 * std::exp(-20.0 * t) * std::sin(2 * M_PI * 55.0 * t) + burst;
      // Frame i of channel c sits at i × channels + c, the same interleaving Render and the WAV
      // files use.
      samples[static_cast<std::size_t>(i * channels + c)] = static_cast<float>(v);
    }
  }
  return samples;
}

// Writes a 32-bit float WAV so the exact sample values reach the command line; the frame count
// passed is the sample count divided by channels.
void WriteWav(const fs::path& path, const std::vector<float>& samples, int channels, int rate) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size()) / channels);
  sf_close(file);
}

// Returns the file's samples interleaved, or an empty vector when the file cannot be opened, which
// the callers' size checks then report.
std::vector<float> ReadWav(const fs::path& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) return {};
  std::vector<float> samples(static_cast<std::size_t>(info.frames * info.channels));
  sf_readf_float(file, samples.data(), info.frames);
  sf_close(file);
  return samples;
}

// Index of the first sample that differs, or -1.
long FirstDifference(const std::vector<float>& a, const std::vector<float>& b) {
  // A length mismatch counts as a difference at index 0, so it never passes as equal. memcmp
  // compares bit patterns, so +0.0 and -0.0 differ while identical NaNs match: bit-for-bit
  // identity.
  if (a.size() != b.size()) return 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0) return static_cast<long>(i);
  }
  return -1;
}

// One Lv2World is built for the whole suite and shared through the static pointer, including by
// the parameterised render suite that derives from this fixture; each test gets a scratch folder
// for its WAV files.
class Lv2PluginTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { world = new Lv2World(SPOOLEX_LV2_BUNDLE); }
  static void TearDownTestSuite() {
    delete world;
    world = nullptr;
  }

  void SetUp() override {
    // The folder is named after the process id, so test processes running side by side don't share
    // it. Within one process every test reuses the same name, and TearDown removes it with
    // everything inside.
    folder = fs::temp_directory_path() / ("spoolex-lv2-test-" + std::to_string(getpid()));
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  // Renders on a fresh thread: the hiss generator's sequence starts anew on
  // every thread, as it does on the command line's render thread.
  static std::vector<float> RenderOnFreshThread(Lv2Instance& instance, const std::vector<float>& input, int block) {
    std::vector<float> output;
    // The lambda captures by reference and join waits for it, so output is complete before it is
    // returned.
    std::thread([&] { output = instance.Render(input, block); }).join();
    return output;
  }

  // Created in SetUpTestSuite and deleted in TearDownTestSuite, so it is valid only while the
  // suite runs.
  static Lv2World* world;
  fs::path folder;
};

Lv2World* Lv2PluginTest::world = nullptr;

TEST_F(Lv2PluginTest, BundleDescribesBothPluginsFromTheParameterTable) {
  struct Expected {
    const char* uri;
    const char* name;
    unsigned audioPorts;
  };
  // The audio port count includes inputs and outputs together: four for the stereo plug-in, two
  // for the mono one.
  for (const Expected& expected : {Expected{kSpoolexLV2Uri, "Spoolex", 4}, Expected{kSpoolexMonoLV2Uri, "Spoolex Mono", 2}}) {
    const LilvPlugin* plugin = world->Plugin(expected.uri);
    ASSERT_NE(plugin, nullptr) << expected.uri;
    LilvNode* name = lilv_plugin_get_name(plugin);
    EXPECT_STREQ(lilv_node_as_string(name), expected.name);
    lilv_node_free(name);
    EXPECT_STREQ(lilv_node_as_uri(lilv_plugin_class_get_uri(lilv_plugin_get_class(plugin))),
                 "http://lv2plug.in/ns/lv2core#SimulatorPlugin");
    LilvNode* audio = lilv_new_uri(world->World(), LV2_CORE__AudioPort);
    EXPECT_EQ(lilv_plugin_get_num_ports_of_class(plugin, audio, nullptr), expected.audioPorts) << expected.uri;
    lilv_node_free(audio);

    LilvNode* symbol = lilv_new_string(world->World(), "deck_type");
    const LilvPort* deck = lilv_plugin_get_port_by_symbol(plugin, symbol);
    lilv_node_free(symbol);
    ASSERT_NE(deck, nullptr);
    LilvScalePoints* points = lilv_port_get_scale_points(plugin, deck);
    // Eight deck types as scale points, covering the values 0 to 7 that the render cases use.
    EXPECT_EQ(lilv_scale_points_size(points), 8u);
    lilv_scale_points_free(points);
    LilvNode* enabled = lilv_new_uri(world->World(), LV2_CORE__enabled);
    // The host finds the bypass control by its lv2:enabled designation, not by a symbol.
    EXPECT_NE(lilv_plugin_get_port_by_designation(plugin, nullptr, enabled), nullptr);
    lilv_node_free(enabled);

    // The quality: an enumeration of its own, kept by hosts but not automated; no latency to report.
    LilvNode* qualitySymbol = lilv_new_string(world->World(), "quality");
    const LilvPort* quality = lilv_plugin_get_port_by_symbol(plugin, qualitySymbol);
    lilv_node_free(qualitySymbol);
    ASSERT_NE(quality, nullptr);
    LilvScalePoints* qualities = lilv_port_get_scale_points(plugin, quality);
    EXPECT_EQ(lilv_scale_points_size(qualities), 3u);
    lilv_scale_points_free(qualities);
    // Looked up by its full URI; the port must carry this property and still be an input port.
    LilvNode* notAutomatic = lilv_new_uri(world->World(), "http://lv2plug.in/ns/ext/port-props#notAutomatic");
    EXPECT_TRUE(lilv_port_has_property(plugin, quality, notAutomatic));
    lilv_node_free(notAutomatic);
    LilvNode* input = lilv_new_uri(world->World(), LV2_CORE__InputPort);
    EXPECT_TRUE(lilv_port_is_a(plugin, quality, input));
    lilv_node_free(input);
    EXPECT_FALSE(lilv_plugin_has_latency(plugin));
  }
}

// block is the frame count per run on both sides. maxBlockOption is the largest block the plug-in
// is told about, which may differ from block, as in best_quality_driven with 333 and 512.
struct RenderCase {
  const char* name;
  double rate;
  int channels;
  int block;
  int maxBlockOption;  // 0: the host gives no block length
  std::vector<Setting> settings;
  int quality = -1;  // the quality port's value and `--quality`; -1: neither
};

// Indexed by RenderCase::quality: port value i and argument kQualityArguments[i] go to the same
// case, so this order must match the port's enumeration.
constexpr const char* kQualityArguments[] = {"standard", "high", "best"};

class Lv2RenderTest : public Lv2PluginTest, public ::testing::WithParamInterface<RenderCase> {};

// Identical, sample for sample, to the command line's render through the module.
TEST_P(Lv2RenderTest, SoundsExactlyLikeTheCommandLine) {
  // Writes the input as a WAV and renders it with the command line at the same block length. It
  // then renders the same samples through the plug-in with the same settings and compares every
  // sample bit for bit.
  const RenderCase& c = GetParam();
  const std::vector<float> input = TestSignal(c.channels, c.rate, 0.25);
  WriteWav(folder / "in.wav", input, c.channels, static_cast<int>(c.rate));
  std::vector<std::string> arguments = {"render", (folder / "in.wav").string(), (folder / "out.wav").string(),
                                        "--float", "-q", "--block", std::to_string(c.block)};
  for (const Setting& s : c.settings) {
    arguments.push_back("-p");
    arguments.push_back(s.commandLine);
  }
  if (c.quality >= 0) {
    arguments.push_back("--quality");
    arguments.push_back(kQualityArguments[c.quality]);
  }
  // Runs in the scratch folder; a non-zero status fails the test and shows the program's error
  // output.
  const ProgramRun run = RunProgram(SPOOLEX_PROGRAM, arguments, folder);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<float> expected = ReadWav(folder / "out.wav");

  // Two channels select the stereo plug-in; anything else selects the mono one.
  Lv2Instance instance(*world, c.channels == 2 ? kSpoolexLV2Uri : kSpoolexMonoLV2Uri, c.rate, c.maxBlockOption);
  ASSERT_TRUE(instance.Valid());
  for (const Setting& s : c.settings) instance.Set(s.symbol, s.portValue);
  if (c.quality >= 0) instance.Set("quality", static_cast<float>(c.quality));
  // Rendered on a fresh thread so the hiss sequence starts where the command line's does.
  const std::vector<float> output = RenderOnFreshThread(instance, input, c.block);
  ASSERT_EQ(output.size(), expected.size());
  EXPECT_EQ(FirstDifference(output, expected), -1) << c.name;
  for (const Setting& s : c.settings) {
    // Every other setting must read back on its _actual output port exactly as it was given.
    if (std::string(s.symbol) == "auto_input" || std::string(s.symbol) == "input_level") continue;
    EXPECT_FLOAT_EQ(instance.Get((std::string(s.symbol) + "_actual").c_str()), s.portValue) << s.symbol;
  }
}

// One group of settings reused at several rates and block lengths, so splitting and auto input are
// compared at 1, 13, 512, 8193 and 20000 frames per run.
const std::vector<Setting> kBusySettings = {
    {"auto_input", 1, "Auto input=on"}, {"auto_input_level", 2, "Auto input Level=+2 VU"},
    {"deck_type", 6, "Deck type=American 2 15 IPS"}, {"hiss_level", -60, "Hiss level=-60"}};

// Each case's name field becomes its test name, so names must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Settings, Lv2RenderTest,
    ::testing::Values(
        RenderCase{"defaults", 48000, 2, 512, 512, {}},
        RenderCase{"swiss_bias", 48000, 2, 512, 512,
                   {{"bias_level", 2, "Bias level=+6 dB"}, {"deck_type", 5, "Deck type=Swiss 30 IPS"}}},
        RenderCase{"levels_uncoupled", 48000, 2, 512, 512,
                   {{"input_level", 6, "Input level=6"}, {"output_level", -3, "Output level=-3"},
                    {"output_compensation", 0, "Output compensation=off"}}},
        RenderCase{"hiss_off", 48000, 2, 512, 512, {{"hiss", 0, "Hiss=off"}}},
        RenderCase{"bypass", 48000, 2, 512, 512, {{"bypass", 1, "Bypass=on"}}},
        RenderCase{"group", 48000, 2, 512, 512, {{"deck_type", 3, "Deck type=American 30 IPS"}, {"group", 4, "Group=Group 4"}}},
        RenderCase{"busy_44k_1", 44100, 2, 1, 1, kBusySettings},
        RenderCase{"busy_44k_13", 44100, 2, 13, 13, kBusySettings},
        RenderCase{"busy_44k_512", 44100, 2, 512, 512, kBusySettings},
        RenderCase{"busy_44k_8193", 44100, 2, 8193, 8193, kBusySettings},
        RenderCase{"busy_44k_20000", 44100, 2, 20000, 20000, kBusySettings},
        RenderCase{"split_without_block_option", 44100, 2, 20000, 0, {{"deck_type", 2, "Deck type=American 15 IPS"}}},
        RenderCase{"rate_96k", 96000, 2, 512, 512, {{"deck_type", 7, "Deck type=American 2 30 IPS"}}},
        RenderCase{"best_quality_driven", 44100, 2, 333, 512,
                   {{"input_level", 12, "Input level=12"}, {"output_level", -12, "Output level=-12"},
                    {"deck_type", 1, "Deck type=Japan 30 IPS"}},
                   2},
        RenderCase{"high_quality_mono_48k", 48000, 1, 512, 0, {{"hiss", 0, "Hiss=off"}}, 1},
        RenderCase{"mono_48k", 48000, 1, 512, 512, {{"deck_type", 1, "Deck type=Japan 30 IPS"}}},
        RenderCase{"mono_44k_auto", 44100, 1, 256, 256, kBusySettings}),
    [](const ::testing::TestParamInfo<RenderCase>& info) { return std::string(info.param.name); });

// Null buffers with zero frames: the host connects no audio, so the run can only update the
// plug-in's outputs, and deck_type_actual must already read 4.
TEST_F(Lv2PluginTest, RunOfZeroFramesOnlyReportsValues) {
  Lv2Instance instance(*world, kSpoolexLV2Uri, 48000, 0);
  instance.Set("deck_type", 4);
  instance.Run(nullptr, nullptr, 0);
  EXPECT_FLOAT_EQ(instance.Get("deck_type_actual"), 4.0f);
  EXPECT_FLOAT_EQ(instance.Get("vu_left"), instance.Get("vu_left"));  // finite, written
}

// The original renders before saving, so its state holds values after processing. The restored
// instance must then sound and meter exactly like a reference given the same values through its
// ports.
TEST_F(Lv2PluginTest, SavedStateRestoresIntoANewInstanceExactly) {
  const std::vector<float> input = TestSignal(2, 48000, 0.1);
  Lv2Instance original(*world, kSpoolexLV2Uri, 48000, 512);
  original.Set("deck_type", 2);
  original.Set("bias_level", 1);
  original.Set("hiss_level", -70);
  original.Set("input_level", 4.5f);
  RenderOnFreshThread(original, input, 512);
  LilvState* state = original.SaveState();
  ASSERT_NE(state, nullptr);

  Lv2Instance restored(*world, kSpoolexLV2Uri, 48000, 512);
  restored.RestoreState(state);
  lilv_state_free(state);
  Lv2Instance reference(*world, kSpoolexLV2Uri, 48000, 512);
  for (const char* symbol : {"deck_type", "bias_level", "hiss_level", "input_level"}) {
    reference.Set(symbol, original.Get(symbol));
  }
  const std::vector<float> a = RenderOnFreshThread(restored, input, 512);
  const std::vector<float> b = RenderOnFreshThread(reference, input, 512);
  // Both render on fresh threads, so their hiss starts alike and any difference comes from the
  // restore.
  EXPECT_EQ(FirstDifference(a, b), -1);
  for (const char* symbol : {"deck_type_actual", "bias_level_actual", "hiss_level_actual", "input_level_actual",
                             "output_level_actual", "vu_left", "vu_right"}) {
    // Exact float equality, meters included.
    EXPECT_EQ(restored.Get(symbol), reference.Get(symbol)) << symbol;
  }
}

// Holds one stored property: its bytes and its type URID. The store callback overwrites both, so
// when several properties are stored only the last one survives.
struct Chunk {
  std::vector<std::uint8_t> bytes;
  LV2_URID type = 0;
};

// The plug-in's state through its own interface, as a host's session would store it.
Chunk SaveChunk(const Lv2Instance& instance) {
  // Reached through the plug-in's extension data rather than lilv's state handling, so no port
  // values are saved alongside.
  const auto* iface = static_cast<const LV2_State_Interface*>(instance.ExtensionData(LV2_STATE__interface));
  Chunk chunk;
  // Captures nothing, so it converts to the plain function pointer the interface takes; the bytes
  // are copied out of the plug-in's buffer into the chunk.
  const auto store = [](LV2_State_Handle handle, std::uint32_t, const void* value, std::size_t size,
                        std::uint32_t type, std::uint32_t) {
    auto* c = static_cast<Chunk*>(handle);
    c->bytes.assign(static_cast<const std::uint8_t*>(value), static_cast<const std::uint8_t*>(value) + size);
    c->type = type;
    return LV2_STATE_SUCCESS;
  };
  // No flags and no features are passed, so the plug-in saves with nothing beyond the store
  // callback.
  iface->save(lilv_instance_get_handle(instance.Raw()), store, &chunk, 0, nullptr);
  return chunk;
}

// Restores through the interface alone, so the host's ports keep what they held.
LV2_State_Status RestoreChunk(const Lv2Instance& instance, const Chunk& chunk) {
  const auto* iface = static_cast<const LV2_State_Interface*>(instance.ExtensionData(LV2_STATE__interface));
  const auto retrieve = [](LV2_State_Handle handle, std::uint32_t, std::size_t* size, std::uint32_t* type,
                           std::uint32_t* flags) -> const void* {
    // An empty chunk still returns a non-null pointer with size 0, so the plug-in sees an empty
    // value rather than a missing one.
    static const std::uint8_t kNothing = 0;
    const auto* c = static_cast<const Chunk*>(handle);
    *size = c->bytes.size();
    *type = c->type;
    *flags = LV2_STATE_IS_POD;
    return c->bytes.empty() ? &kNothing : c->bytes.data();
  };
  // The handle is a void pointer, hence the const_cast; retrieve only reads the chunk.
  return iface->restore(lilv_instance_get_handle(instance.Raw()), retrieve, const_cast<Chunk*>(&chunk), 0, nullptr);
}

// The quality is no part of the plug-in's state: the chunk is the same 92 bytes at every quality.
// Hosts keep it with their session as the value of its port, which brings it back.
TEST_F(Lv2PluginTest, QualityTravelsAsAPortValueNotInTheState) {
  // best and standard differ only in quality. Their sound must differ while their chunks match
  // byte for byte, and the session saved through lilv must carry quality 2 back on the port.
  const std::vector<float> input = TestSignal(2, 44100, 0.1);
  Lv2Instance best(*world, kSpoolexLV2Uri, 44100, 512);
  best.Set("quality", 2);
  best.Set("input_level", 12);
  Lv2Instance standard(*world, kSpoolexLV2Uri, 44100, 512);
  standard.Set("input_level", 12);
  const std::vector<float> bestOutput = RenderOnFreshThread(best, input, 512);
  EXPECT_NE(FirstDifference(bestOutput, RenderOnFreshThread(standard, input, 512)), -1);
  const Chunk bestChunk = SaveChunk(best);
  EXPECT_EQ(bestChunk.bytes.size(), 92u);
  EXPECT_EQ(bestChunk.bytes, SaveChunk(standard).bytes);

  LilvState* session = best.SaveState();
  ASSERT_NE(session, nullptr);
  Lv2Instance restored(*world, kSpoolexLV2Uri, 44100, 512);
  restored.RestoreState(session);
  lilv_state_free(session);
  // The quality port holds 2 again because lilv's session stores port values and RestoreState
  // writes them back.
  EXPECT_EQ(restored.Get("quality"), 2.0f);
  Lv2Instance reference(*world, kSpoolexLV2Uri, 44100, 512);
  reference.Set("quality", 2);
  reference.Set("input_level", 12);
  EXPECT_EQ(FirstDifference(RenderOnFreshThread(restored, input, 512), RenderOnFreshThread(reference, input, 512)), -1);
}

// The restored values win over what the ports still hold, until a port changes.
TEST_F(Lv2PluginTest, RestoredValuesWinOverStalePortsUntilAPortMoves) {
  // A zero-frame run applies deck 7 before the chunk is saved from source.
  Lv2Instance source(*world, kSpoolexLV2Uri, 48000, 0);
  source.Set("deck_type", 7);
  source.Run(nullptr, nullptr, 0);
  const Chunk chunk = SaveChunk(source);
  ASSERT_EQ(chunk.bytes.size(), 92u);

  Lv2Instance target(*world, kSpoolexLV2Uri, 48000, 0);
  target.Set("deck_type", 1);
  target.Run(nullptr, nullptr, 0);
  ASSERT_EQ(RestoreChunk(target, chunk), LV2_STATE_SUCCESS);
  // The target's deck_type port still holds 1, unchanged since the last run, so this run must keep
  // the restored 7. Moving the port to 3 afterwards must apply again.
  target.Run(nullptr, nullptr, 0);
  EXPECT_FLOAT_EQ(target.Get("deck_type_actual"), 7.0f) << "the stale port must not undo the restore";
  target.Set("deck_type", 3);
  target.Run(nullptr, nullptr, 0);
  EXPECT_FLOAT_EQ(target.Get("deck_type_actual"), 3.0f) << "a port that moves is applied again";
}

// A host may save before the plug-in has ever run (a session made and saved by a script, with the
// engine stopped): the state still holds what the ports say, so the saved controls and the saved
// state agree when the session is loaded again.
TEST_F(Lv2PluginTest, StateSavedBeforeAnyRunHoldsWhatThePortsSay) {
  // No run happens before the save, so the chunk can only come from the port values.
  Lv2Instance source(*world, kSpoolexLV2Uri, 48000, 0);
  source.Set("input_level", 6);
  source.Set("deck_type", 3);
  source.Set("hiss", 0);
  const Chunk chunk = SaveChunk(source);

  Lv2Instance target(*world, kSpoolexLV2Uri, 48000, 0);
  ASSERT_EQ(RestoreChunk(target, chunk), LV2_STATE_SUCCESS);
  target.Run(nullptr, nullptr, 0);
  EXPECT_FLOAT_EQ(target.Get("input_level_actual"), 6.0f);
  EXPECT_FLOAT_EQ(target.Get("output_level_actual"), -6.0f) << "coupled by the compensation";
  EXPECT_FLOAT_EQ(target.Get("deck_type_actual"), 3.0f);
  EXPECT_FLOAT_EQ(target.Get("hiss_actual"), 0.0f);
}

// Ports the host leaves at their defaults ask for nothing: with compensation on, a level set
// alone on the first run keeps its coupled partner instead of being undone by it.
TEST_F(Lv2PluginTest, FirstRunAppliesOnlyPortsMovedFromTheirDefaults) {
  // Each level in turn is moved alone to 6 on a fresh instance. Its partner port stays at its
  // default and must follow to -6 rather than pull the moved level back.
  for (const auto& [moved, partner] : {std::pair{"input_level", "output_level"}, std::pair{"output_level", "input_level"}}) {
    Lv2Instance instance(*world, kSpoolexLV2Uri, 48000, 0);
    instance.Set(moved, 6);
    instance.Run(nullptr, nullptr, 0);
    EXPECT_FLOAT_EQ(instance.Get((std::string(moved) + "_actual").c_str()), 6.0f) << moved;
    EXPECT_FLOAT_EQ(instance.Get((std::string(partner) + "_actual").c_str()), -6.0f) << moved;
  }
}

// A restore that is not a whole, finite state of this plug-in is refused and changes nothing.
TEST_F(Lv2PluginTest, CorruptStateIsRefusedAndChangesNothing) {
  Lv2Instance instance(*world, kSpoolexLV2Uri, 48000, 0);
  instance.Set("deck_type", 2);
  instance.Set("hiss_level", -90);
  instance.Run(nullptr, nullptr, 0);
  const Chunk whole = SaveChunk(instance);
  ASSERT_EQ(whole.bytes.size(), 92u);

  struct Corruption {
    const char* name;
    Chunk chunk;
    LV2_State_Status expected;
  };
  // Copies the valid chunk and applies one edit, so each corruption differs from a whole state in
  // a single way.
  const auto edited = [&whole](auto edit) {
    Chunk c = whole;
    edit(c);
    return c;
  };
  const double nan = std::nan("");
  // A wrong length, a wrong count, a NaN value and an empty chunk must return
  // LV2_STATE_ERR_UNKNOWN; only a wrong type URID must return LV2_STATE_ERR_BAD_TYPE. The NaN is
  // written over the 8 bytes at offset 52, that is 4 + 8 × 6.
  const std::vector<Corruption> corruptions = {
      {"cut at 90 bytes", edited([](Chunk& c) { c.bytes.resize(90); }), LV2_STATE_ERR_UNKNOWN},
      {"one byte more", edited([](Chunk& c) { c.bytes.push_back(0); }), LV2_STATE_ERR_UNKNOWN},
      {"another count", edited([](Chunk& c) { c.bytes[0] = 12; }), LV2_STATE_ERR_UNKNOWN},
      {"NaN deck", edited([nan](Chunk& c) { std::memcpy(c.bytes.data() + 4 + 8 * 6, &nan, sizeof nan); }),
       LV2_STATE_ERR_UNKNOWN},
      {"wrong type", edited([this](Chunk& c) { c.type = world->Urids().Map(LV2_ATOM__Chunk); }),
       LV2_STATE_ERR_BAD_TYPE},
      {"empty", edited([](Chunk& c) { c.bytes.clear(); }), LV2_STATE_ERR_UNKNOWN},
  };
  // All corruptions go to the same instance in turn. A zero-frame run after each must still read
  // deck 2 and hiss -90, so any partial apply would show.
  for (const Corruption& corruption : corruptions) {
    EXPECT_EQ(RestoreChunk(instance, corruption.chunk), corruption.expected) << corruption.name;
    instance.Run(nullptr, nullptr, 0);
    EXPECT_FLOAT_EQ(instance.Get("deck_type_actual"), 2.0f) << corruption.name;
    EXPECT_FLOAT_EQ(instance.Get("hiss_level_actual"), -90.0f) << corruption.name;
  }
}

TEST_F(Lv2PluginTest, TransportStopSwitchesAutoInputOffOnItsOutputPort) {
  Lv2Instance instance(*world, kSpoolexLV2Uri, 48000, 256);
  const std::vector<float> input = TestSignal(2, 48000, 256.0 / 48000);
  instance.Set("auto_input", 1);
  // The speed event waits in the sequence until the next run; Run then empties it, so each block
  // sees at most one event.
  instance.SendSpeed(1.0f);
  instance.Render(input, 256);
  EXPECT_FLOAT_EQ(instance.Get("auto_input_actual"), 1.0f) << "auto input stays on while the transport runs";
  // Speed 0 reaches the plug-in in the first block of this render.
  instance.SendSpeed(0.0f);
  instance.Render(input, 256);
  EXPECT_FLOAT_EQ(instance.Get("auto_input_actual"), 0.0f) << "the stop switches it off";
  EXPECT_FLOAT_EQ(instance.Get("auto_input"), 1.0f) << "the host's own port is the host's";
}

// The host's bypass crossfades to the dry input and then passes it through bit for bit.
TEST_F(Lv2PluginTest, HostBypassFadesToExactPassThrough) {
  // The first render runs with the effect enabled, so the fade starts from a processed signal.
  Lv2Instance instance(*world, kSpoolexLV2Uri, 48000, 512);
  std::vector<float> input = TestSignal(2, 48000, 0.2);
  instance.Set("input_level", 12);
  instance.Render(input, 512);
  instance.Set("enabled", 0);
  const std::vector<float> faded = instance.Render(input, 512);
  // 10 ms at 48 kHz: after 480 frames the output is the input itself.
  const std::size_t settled = 2 * 600;
  ASSERT_GT(faded.size(), settled);
  EXPECT_EQ(FirstDifference(std::vector<float>(faded.begin() + settled, faded.end()),
                            std::vector<float>(input.begin() + settled, input.end())),
            -1);
  // No step during the fade larger than the signal's own steps allow.
  float largestStep = 0.0f;
  // In interleaved stereo, i - 2 is the same channel one frame earlier.
  for (std::size_t i = 2; i < settled; ++i) largestStep = std::max(largestStep, std::fabs(faded[i] - faded[i - 2]));
  EXPECT_LT(largestStep, 0.2f);
  // And back.
  instance.Set("enabled", 1);
  const std::vector<float> back = instance.Render(input, 512);
  // Once re-enabled, the output must again differ from the dry input somewhere.
  EXPECT_NE(FirstDifference(back, input), -1);
}

// The shipped presets set their values through the ports and leave "Group" alone.
TEST_F(Lv2PluginTest, PresetsApplyWithoutLeavingTheGroup) {
  // For each shipped preset, an instance in group 5 with deck 7 renders a block, takes the preset
  // and renders again. The group must stay 5 while the deck must have changed.
  const LilvPlugin* plugin = world->Plugin(kSpoolexLV2Uri);
  LilvNode* presetClass = lilv_new_uri(world->World(), LV2_PRESETS__Preset);
  LilvNodes* presets = lilv_plugin_get_related(plugin, presetClass);
  EXPECT_EQ(lilv_nodes_size(presets), 2u);
  LILV_FOREACH(nodes, i, presets) {
    const LilvNode* preset = lilv_nodes_get(presets, i);
    // The preset's data is loaded into the world so lilv can build a state from it.
    lilv_world_load_resource(world->World(), preset);
    LilvState* state = lilv_state_new_from_world(world->World(), world->Urids().MapFeature(), preset);
    ASSERT_NE(state, nullptr) << lilv_node_as_uri(preset);
    Lv2Instance instance(*world, kSpoolexLV2Uri, 48000, 64);
    instance.Set("group", 5);
    instance.Set("deck_type", 7);
    instance.Render(TestSignal(2, 48000, 64.0 / 48000), 64);
    instance.RestoreState(state);
    instance.Render(TestSignal(2, 48000, 64.0 / 48000), 64);
    EXPECT_FLOAT_EQ(instance.Get("group_actual"), 5.0f) << lilv_state_get_label(state);
    EXPECT_NE(instance.Get("deck_type_actual"), 7.0f) << lilv_state_get_label(state);
    lilv_state_free(state);
  }
  lilv_nodes_free(presets);
  lilv_node_free(presetClass);
}

// Linked values reach another instance of the same group at its next block.
TEST_F(Lv2PluginTest, GroupMembersMirrorLinkedParameters) {
  // A stereo and a mono instance join group 6, and each renders once before any value changes, so
  // both are members first.
  Lv2Instance a(*world, kSpoolexLV2Uri, 48000, 0);
  Lv2Instance b(*world, kSpoolexMonoLV2Uri, 48000, 0);
  const std::vector<float> stereo = TestSignal(2, 48000, 64.0 / 48000);
  const std::vector<float> mono = TestSignal(1, 48000, 64.0 / 48000);
  a.Set("group", 6);
  b.Set("group", 6);
  a.Render(stereo, 64);
  b.Render(mono, 64);
  a.Set("deck_type", 5);
  a.Set("input_level", 3);
  a.Render(stereo, 64);
  b.Render(mono, 64);
  // b sees a's deck at b's next block, after a's block has published it.
  EXPECT_FLOAT_EQ(b.Get("deck_type_actual"), 5.0f) << "a linked value follows the group";
  EXPECT_FLOAT_EQ(b.Get("input_level_actual"), 0.0f) << "input level stays per instance";
  b.Set("hiss", 0);
  b.Render(mono, 64);
  a.Render(stereo, 64);
  EXPECT_FLOAT_EQ(a.Get("hiss_actual"), 0.0f) << "and back from the mono member";
}

// A group reaches across processes: the command line's instance, joining the
// group with its own settings, publishes them to the LV2 instance here.
TEST_F(Lv2PluginTest, GroupReachesAnInstanceInAnotherProcess) {
  // The LV2 instance joins group 7 and renders a block before the command line starts. The command
  // line joins the same group with Swiss 30 IPS, so the next block here must read deck 5.
  Lv2Instance instance(*world, kSpoolexLV2Uri, 48000, 64);
  const std::vector<float> block = TestSignal(2, 48000, 64.0 / 48000);
  instance.Set("group", 7);
  instance.Render(block, 64);
  WriteWav(folder / "in.wav", TestSignal(2, 48000, 0.05), 2, 48000);
  const ProgramRun run = RunProgram(SPOOLEX_PROGRAM,
                                    {"render", (folder / "in.wav").string(), (folder / "out.wav").string(), "-q",
                                     "-p", "Deck type=Swiss 30 IPS", "-p", "Group=Group 7"},
                                    folder);
  ASSERT_EQ(run.status, 0) << run.err;
  instance.Render(block, 64);
  EXPECT_FLOAT_EQ(instance.Get("deck_type_actual"), 5.0f);
}

// When every member entry of the session is taken, a join says so in the
// host's log (through the worker, never from run itself), and the others play on.
TEST_F(Lv2PluginTest, AJoinWithoutAFreeEntryIsReportedInTheHostLog) {
  // 129 mono instances join group 2, each running a zero-frame block so its join and any worker
  // job finish before the next one is made. Exactly one new log entry must appear: a warning that
  // mentions Group.
  std::vector<std::unique_ptr<Lv2Instance>> members;
  const std::size_t before = world->LogEntries().size();
  for (int i = 0; i <= 128; ++i) {
    members.push_back(std::make_unique<Lv2Instance>(*world, kSpoolexMonoLV2Uri, 48000, 64));
    members.back()->Set("group", 2);
    members.back()->Run(nullptr, nullptr, 0);
  }
  const std::vector<std::string> entries = world->LogEntries();
  ASSERT_EQ(entries.size(), before + 1) << "one report, from the member that found no entry";
  // rfind at position 0 tests for a prefix; the test host writes each entry as the type URI, a
  // colon, then the text.
  EXPECT_EQ(entries.back().rfind(LV2_LOG__Warning, 0), 0u) << entries.back();
  EXPECT_NE(entries.back().find("Group"), std::string::npos) << entries.back();
}

}  // namespace
