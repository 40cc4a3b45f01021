/*
 * Covers the parameter table and the state chunk. The tests check each parameter's default name,
 * shown text, label and normalized position, the identity values, the normalized-to-value mappings
 * and the exact bytes of preset 0. The chunk reader is then fed extra, short, cut, out-of-range
 * and non-finite data. ChunkOf builds chunks as a 32-bit count followed by one double per value,
 * and CountingSpoolex records each HandleParamChange so a test can check what a load reported.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "plugin/Spoolex.h"

namespace {

// Records every HandleParamChange before the plug-in handles it.
class CountingSpoolex : public Spoolex {
 public:
  CountingSpoolex() : Spoolex(InstanceInfo{}) {}
  // Each change is recorded first and then passed on, so the plug-in's own handling still runs.
  void HandleParamChange(int index, int source) override {
    changes.emplace_back(index, source);
    Spoolex::HandleParamChange(index, source);
  }
  std::vector<std::pair<int, int>> changes;
};

// Formats the current value through FormatForHost into a 32-byte buffer and returns the text.
std::string Shown(const IPlugBase& plug, int index) {
  const IPlugParam& p = *plug.Param(index);
  char text[32];
  p.FormatForHost(p.Value(), false, true, text);
  return text;
}

// Eleven values give 4 + 88 = 92 bytes; truncateTo copies only the leading bytes, so 95 of twelve
// values' 100 bytes keeps eleven whole values plus 3 bytes.
StateChunk ChunkOf(std::int32_t count, const std::vector<double>& values, int truncateTo = -1) {
  StateChunk chunk;
  chunk.Append(count);
  for (double v : values) chunk.Append(v);
  if (truncateTo >= 0) {
    StateChunk cut;
    cut.Assign(chunk.Data(), truncateTo);
    return cut;
  }
  return chunk;
}

// One value more than the eleven parameters, so a reader can be shown ignoring the extra one.
const std::vector<double> kTwelveValues = {3, 1, 2, -4, 0, 2, 5, 0, 3, 1, -90, 99};

}  // namespace

TEST(SpoolexParams, NewInstanceShowsTheDefaults) {
  std::unique_ptr<IPlugAAX> plug(CreateInstance());
  ASSERT_NE(plug, nullptr);
  struct Case { int index; const char* name; const char* shown; const char* label; double normalized; };
  const Case cases[] = {
      {kInputLevel, "Input level", "0.0", "dB", 0.5},
      {kAutoInput, "Auto input", "off", "", 0.0},
      {kAutoInputLevel, "Auto input Level", "+0 VU", "", 0.0},
      {kOutputLevel, "Output level", "0.0", "dB", 0.5},
      {kOutputCompensation, "Output compensation", "on", "", 1.0},
      {kBiasLevel, "Bias level", "+0 dB", "", 0.0},
      {kDeckType, "Deck type", "Japan 15 IPS", "", 0.0},
      {kHiss, "Hiss", "on", "", 1.0},
      {kGroup, "Group", "No group", "", 0.0},
      {kBypass, "Bypass", "off", "", 0.0},
      {kHissLevel, "Hiss level", "-76", "dB", 0.6},
  };
  ASSERT_EQ(plug->ParamCount(), 11);
  for (const Case& c : cases) {
    const IPlugParam& p = *plug->Param(c.index);
    EXPECT_STREQ(p.name, c.name);
    EXPECT_EQ(Shown(*plug, c.index), c.shown) << c.name;
    EXPECT_STREQ(p.LabelForHost(), c.label) << c.name;
    EXPECT_DOUBLE_EQ(p.Normalized(), c.normalized) << c.name;
    EXPECT_EQ(p.shape, 1.0) << c.name;
    EXPECT_TRUE(p.automatable) << c.name;
    EXPECT_STREQ(p.groupName, "") << c.name;
  }
  // Deck type has eight texts, indexed 0 to 7, and Group has nine: No group plus groups 1 to 8.
  EXPECT_EQ(plug->Param(kDeckType)->ValueTextCount(), 8);
  EXPECT_STREQ(plug->Param(kDeckType)->ValueTextFor(7), "American 2 30 IPS");
  EXPECT_EQ(plug->Param(kGroup)->ValueTextCount(), 9);
  EXPECT_EQ(plug->Param(kHissLevel)->precision, 0);
  EXPECT_EQ(plug->Param(kBypass)->precision, 1);
}

TEST(SpoolexParams, IdentityAndHost) {
  std::unique_ptr<IPlugAAX> plug(CreateInstance());
  EXPECT_STREQ(plug->EffectName(), "Spoolex");
  EXPECT_STREQ(plug->ProductName(), "");
  EXPECT_STREQ(plug->ManufacturerName(), "Velkor");
  EXPECT_EQ(plug->Version(), 65795);
  EXPECT_EQ(plug->UniqueId(), 0x5370786Cu);        // 'Spxl'
  EXPECT_EQ(plug->ManufacturerId(), 0x566C6B72u);  // 'Vlkr'
  EXPECT_EQ(plug->HostId(), 2);
  EXPECT_EQ(plug->HostVersion(), 0x00010103);
  EXPECT_EQ(plug->ApiId(), 4);
  EXPECT_EQ(plug->BlockSize(), 1024);
  EXPECT_EQ(plug->Channels().InputCount(), 2);
  EXPECT_EQ(plug->Channels().OutputCount(), 2);
}

TEST(SpoolexParams, NormalisedMappingsOfTheTable) {
  std::unique_ptr<IPlugAAX> plug(CreateInstance());
  struct Case { int index; double normalized; double value; const char* shown; };
  // Hiss level maps 0..1 linearly onto -100..-60, so 0.6 gives -100 + 0.6 * 40 = -76; Group spans
  // 0..8 and Deck type 0..7, so 5/7 selects index 5.
  const Case cases[] = {
      {kHissLevel, 0.6, -76, "-76"}, {kHissLevel, 0.0, -100, "-100"}, {kHissLevel, 1.0, -60, "-60"},
      {kGroup, 1.0, 8, "Group 8"},   {kGroup, 0.5, 4, "Group 4"},     {kDeckType, 5.0 / 7.0, 5, "Swiss 30 IPS"},
  };
  for (const Case& c : cases) {
    plug->Param(c.index)->SetFromNormalized(c.normalized);
    EXPECT_DOUBLE_EQ(plug->Param(c.index)->Value(), c.value) << plug->Param(c.index)->name << " at " << c.normalized;
    EXPECT_EQ(Shown(*plug, c.index), c.shown);
  }
}

TEST(SpoolexState, DefaultChunkByteForByte) {
  std::unique_ptr<IPlugAAX> plug(CreateInstance());
  const Preset& preset = plug->PresetAt(0);
  EXPECT_TRUE(preset.used);
  EXPECT_EQ(preset.name, "-");
  // The 4-byte count plus eleven 8-byte values.
  ASSERT_EQ(preset.chunk.Size(), 92);
  const StateChunk expected = ChunkOf(11, {0, 0, 0, 0, 1, 0, 0, 1, 0, 0, -76});
  EXPECT_EQ(0, std::memcmp(preset.chunk.Data(), expected.Data(), 92));
  // The head and two value slots are also checked as raw bytes, apart from ChunkOf; parameter i's
  // value sits at 4 + 8 * i.
  const std::uint8_t head[] = {0x0B, 0, 0, 0};
  EXPECT_EQ(0, std::memcmp(preset.chunk.Data(), head, 4));
  const std::uint8_t one[] = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
  EXPECT_EQ(0, std::memcmp(preset.chunk.Data() + 4 + 8 * kOutputCompensation, one, 8));
  const std::uint8_t minus76[] = {0, 0, 0, 0, 0, 0, 0x53, 0xC0};
  EXPECT_EQ(0, std::memcmp(preset.chunk.Data() + 4 + 8 * kHissLevel, minus76, 8));

  StateChunk current;
  // Serializing the live parameters must reproduce preset 0's chunk.
  EXPECT_TRUE(plug->SerializeParams(current));
  EXPECT_TRUE(plug->CompareParams(current, 0));
}

TEST(SpoolexState, ReaderCases) {
  struct Case {
    const char* what;
    StateChunk chunk;
    int answer;
    int firstKept;  // parameters from here on keep their defaults
  };
  // answer is where reading ended: count 12 still stops after eleven values at 92, and count 5
  // ends at 4 + 5 * 8 = 44, leaving parameters 5 to 10 at their defaults.
  const Case cases[] = {
      {"count 12, twelve values", ChunkOf(12, kTwelveValues), 92, 11},
      {"count 5, five values", ChunkOf(5, {3, 1, 2, -4, 0}), 44, 5},
      {"count 11, eleven values and trailing bytes", ChunkOf(11, kTwelveValues, 95), 92, 11},
  };
  for (const Case& c : cases) {
    CountingSpoolex plug;
    const StateChunk defaults = ChunkOf(11, {0, 0, 0, 0, 1, 0, 0, 1, 0, 0, -76});
    EXPECT_EQ(plug.UnserializeParams(c.chunk, 0), c.answer) << c.what;
    for (int i = 0; i < 11; ++i) {
      double expected = 0;
      if (i < c.firstKept) {
        expected = kTwelveValues[static_cast<size_t>(i)];
      } else {
        defaults.ReadAt(4 + 8 * i, expected);
      }
      EXPECT_DOUBLE_EQ(plug.Param(i)->Value(), expected) << c.what << ", parameter " << i;
    }
    // All eleven parameters are reported once, in index order and as coming from state, even when
    // the chunk held only five values.
    ASSERT_EQ(plug.changes.size(), 11u) << c.what;
    for (int i = 0; i < 11; ++i) {
      EXPECT_EQ(plug.changes[static_cast<size_t>(i)], std::make_pair(i, int{kChangeFromState})) << c.what;
    }
  }
}

// A chunk that is not a whole state (its count and every value it announces) used to be applied up
// to where it broke off, the broken value read as 0 and clamped: cut at 90 of 92 bytes, "Hiss level"
// became -60 dB, its loudest. It is refused: nothing changes and nothing is reported.
TEST(SpoolexState, ChunkThatIsNotAWholeStateIsRefusedAndChangesNothing) {
  const StateChunk whole = ChunkOf(11, {1, 1, 1, 1, 0, 2, 5, 0, 3, 1, -90});
  struct Case {
    std::string what;
    StateChunk chunk;
    int start;
  };
  // Bad start offsets, counts that are zero, negative or far beyond the data, and count 12 with
  // only eleven values present.
  std::vector<Case> cases = {
      {"start -1", whole, -1},
      {"start beyond the end", whole, 200},
      {"count 0", ChunkOf(0, {}), 0},
      {"count -1", ChunkOf(-1, kTwelveValues), 0},
      {"count 2^31 - 1", ChunkOf(0x7fffffff, kTwelveValues), 0},
      {"count 12, eleven values", ChunkOf(12, kTwelveValues, 92), 0},
  };
  // Every cut from 0 to 91 bytes of the 92-byte chunk, so that no partial chunk is accepted.
  for (int size = 0; size < whole.Size(); ++size) {
    cases.push_back({"cut at " + std::to_string(size) + " bytes", ChunkOf(11, {1, 1, 1, 1, 0, 2, 5, 0, 3, 1, -90}, size), 0});
  }
  // These differ from the chunk's values in seven of the eleven slots, so a partly applied chunk
  // would show.
  const std::vector<double> before = {-2, 1, 3, 2, 0, 1, 4, 0, 0, 1, -81};
  for (const Case& c : cases) {
    CountingSpoolex plug;
    for (int i = 0; i < 11; ++i) plug.Param(i)->SetValue(before[static_cast<size_t>(i)]);
    EXPECT_EQ(plug.UnserializeParams(c.chunk, c.start), -1) << c.what;
    for (int i = 0; i < 11; ++i) EXPECT_EQ(plug.Param(i)->Value(), before[static_cast<size_t>(i)]) << c.what << ", parameter " << i;
    EXPECT_TRUE(plug.changes.empty()) << c.what;
  }
}

TEST(SpoolexState, StoredValuesAreClampedAndNonFiniteOnesGiveTheDefault) {
  CountingSpoolex plug;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Compensation off, so "Input level" does not move "Output level".
  StateChunk chunk = ChunkOf(11, {25, 1, nan, -inf, 0, 2, 9, 0, inf, 1, -200});
  // Set to a non-default value first, so a 0 after the load shows that the default was written and
  // the old value was not kept.
  plug.Param(kAutoInputLevel)->SetValue(3);
  EXPECT_EQ(plug.UnserializeParams(chunk, 0), 92);
  // 25 is clamped to the +18 maximum; likewise 9 becomes Deck type's last index 7 and -200 becomes
  // Hiss level's floor of -100.
  EXPECT_EQ(plug.Param(kInputLevel)->Value(), 18.0);
  EXPECT_EQ(plug.Param(kAutoInputLevel)->Value(), 0.0) << "NaN gives the default";
  EXPECT_EQ(plug.Param(kOutputLevel)->Value(), 0.0) << "-inf gives the default";
  EXPECT_EQ(plug.Param(kGroup)->Value(), 0.0) << "+inf gives the default";
  EXPECT_EQ(plug.Param(kDeckType)->Value(), 7.0);
  EXPECT_EQ(plug.Param(kHissLevel)->Value(), -100.0);
}

TEST(SpoolexState, RoundTripIntoAFreshInstance) {
  CountingSpoolex source;
  const std::vector<double> values = {-3.5, 1, 2, 3.5, 0, 1, 6, 0, 0, 1, -88};
  for (int i = 0; i < 11; ++i) source.Param(i)->SetValue(values[static_cast<size_t>(i)]);
  StateChunk saved;
  source.SerializeParams(saved);
  ASSERT_EQ(saved.Size(), 92);

  CountingSpoolex fresh;
  // The fresh instance reads all 92 bytes, reports eleven state changes and then compares equal to
  // the saved chunk.
  EXPECT_EQ(fresh.UnserializeParams(saved, 0), 92);
  for (int i = 0; i < 11; ++i) EXPECT_EQ(fresh.Param(i)->Value(), values[static_cast<size_t>(i)]) << i;
  EXPECT_EQ(fresh.changes.size(), 11u);
  for (const auto& change : fresh.changes) EXPECT_EQ(change.second, kChangeFromState);
  EXPECT_TRUE(fresh.CompareParams(saved, 0));
}
