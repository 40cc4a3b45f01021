/*
 * Checks, through the loaded module, the twelve host parameters of the plug-in: ids, names, step
 * counts, types, text and value conversion, and how the master bypass passes audio through. The
 * plug-in state travels as a 92-byte chunk of an int32 count and eleven doubles, and SavedValue
 * reads it. The quality setting travels in a chunk of its own. Restoring a chunk sends one set
 * request per parameter to the host, and these are checked with a host that applies them only on
 * demand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "aax/interface/AAX_CString.h"
#include "aax/interface/AAX_QualityChunk.h"
#include "host/AudioBuffers.h"
#include "tests/integration/ModuleFixture.h"

namespace {

using Kind = HostAutomation::Kind;

// The plug-in's value of parameter index, read from a saved chunk: a count, then one double each.
double SavedValue(const ChunkRecord& record, int index) {
  const std::vector<std::uint8_t> data = record.Data();
  double value = 0.0;
  // The first 4 bytes hold the count, and each value takes 8 bytes, so index 6, the deck type,
  // starts at byte 52. Index i belongs to host id i + 1.
  std::memcpy(&value, data.data() + 4 + 8 * index, sizeof value);
  return value;
}

class ModuleParametersTest : public ModuleFixture {};

TEST_F(ModuleParametersTest, TwelveHostParametersInOrder) {
  auto instance = NewInstance(true);
  struct Expected {
    const char* id;
    const char* name;
    std::int32_t steps;
    std::int32_t type;
  };
  // The master bypass has the empty id. The three levels have 128 steps and type 1; every other
  // parameter has type 0.
  const Expected table[] = {{"", "Master Bypass", 2, 0},          {"1", "Input level", 128, 1},
                            {"2", "Auto input", 2, 0},            {"3", "Auto input Level", 4, 0},
                            {"4", "Output level", 128, 1},        {"5", "Output compensation", 2, 0},
                            {"6", "Bias level", 3, 0},            {"7", "Deck type", 8, 0},
                            {"8", "Hiss", 2, 0},                  {"9", "Group", 9, 0},
                            {"10", "Bypass", 2, 0},               {"11", "Hiss level", 128, 1}};
  ASSERT_EQ(instance->ParameterCount(), 12);
  EXPECT_EQ(instance->MasterBypassId(), "");
  for (int i = 0; i < 12; ++i) {
    const Expected& e = table[i];
    EXPECT_EQ(instance->ParameterId(i), e.id) << "index " << i;
    EXPECT_EQ(instance->ParameterName(e.id), e.name) << "index " << i;
    // The value is preset to -1 so that an out parameter left unwritten fails the check.
    std::int32_t value = -1;
    instance->Parameters().GetParameterNumberOfSteps(e.id, &value);
    EXPECT_EQ(value, e.steps) << e.name;
    instance->Parameters().GetParameterType(e.id, &value);
    EXPECT_EQ(value, e.type) << e.name;
  }
  EXPECT_EQ(instance->ValueString("2"), "off");
  EXPECT_EQ(instance->ValueString("5"), "on");
  EXPECT_EQ(instance->ValueString("7"), "Japan 15 IPS");
  EXPECT_EQ(instance->ValueString("11"), "-76.00dB");
}

TEST_F(ModuleParametersTest, LevelTextsBothWays) {
  auto instance = NewInstance(true);
  EXPECT_EQ(instance->ValueString("1"), "0.00dB");
  // The second argument shortens the text: 4 keeps "0.00", and 2 keeps "0".
  EXPECT_EQ(instance->ValueString("1", 4), "0.00");
  EXPECT_EQ(instance->ValueString("1", 2), "0");
  double normalized = -1.0;
  auto& params = instance->Parameters();
  EXPECT_EQ(params.GetParameterValueFromString("1", &normalized, "-6.5dB"), 0);
  EXPECT_DOUBLE_EQ(normalized, 11.5 / 36.0);
  EXPECT_EQ(params.GetParameterValueFromString("1", &normalized, "-6.5"), 0);
  // The "dB" suffix is optional when parsing.
  EXPECT_DOUBLE_EQ(normalized, 11.5 / 36.0);
  EXPECT_EQ(params.GetParameterValueFromString("1", &normalized, "abc"), kAAX_ErrorInvalidStringConversion);
  EXPECT_EQ(params.GetParameterValueFromString("7", &normalized, "Swiss 30 IPS"), 0);
  // The deck name maps to step 5 of 0 to 7, which is 5/7.
  EXPECT_DOUBLE_EQ(normalized, 5.0 / 7.0);
}

TEST_F(ModuleParametersTest, HostSetsDeckTypeToItsMaximum) {
  auto instance = NewInstance(true);
  EXPECT_EQ(instance->Parameters().ApplyHostValue("7", 1.0, 0), 0);
  EXPECT_EQ(instance->ValueString("7"), "American 2 30 IPS");
  // The chunk stores the step index, 7 for the top deck, and not the normalized 1.0.
  EXPECT_DOUBLE_EQ(SavedValue(instance->SaveChunk(), 6), 7.0);
  // Ids "12" and "0" lie outside "1" to "11", so both are rejected.
  for (const char* id : {"12", "0"}) {
    EXPECT_EQ(instance->Parameters().ApplyHostValue(id, 1.0, 0), kAAX_ErrorInvalidParameterId) << id;
  }
}

TEST_F(ModuleParametersTest, MasterBypassPassesAudioThrough) {
  auto instance = NewInstance(true);
  constexpr int kFrames = 512;
  AudioBuffers input(2, kFrames);
  AudioBuffers output(2, kFrames);
  for (int c = 0; c < 2; ++c) {
    for (int i = 0; i < kFrames; ++i) input.Channel(c)[i] = 0.5f * static_cast<float>(std::sin(0.05 * i + c));
  }
  StdoutCapture quiet;
  instance->Render(input.ConstPointers(), output.Pointers(), kFrames);
  bool processedDiffers = false;
  for (int i = 0; i < kFrames; ++i) processedDiffers |= output.Channel(0)[i] != input.Channel(0)[i];
  EXPECT_TRUE(processedDiffers);

  // A value of 0.7 on a two-step parameter reads as "on". With bypass on, every output sample must
  // equal its input exactly.
  EXPECT_EQ(instance->Parameters().ApplyHostValue("", 0.7, 0), 0);
  EXPECT_EQ(instance->ValueString(""), "on");
  instance->Render(input.ConstPointers(), output.Pointers(), kFrames);
  for (int c = 0; c < 2; ++c) {
    for (int i = 0; i < kFrames; ++i) ASSERT_EQ(output.Channel(c)[i], input.Channel(c)[i]) << c << "/" << i;
  }
}

TEST_F(ModuleParametersTest, ChunkOf92BytesReadAndCompared) {
  auto instance = NewInstance(true);
  auto& params = instance->Parameters();
  AAX_CTypeID id = 0;
  EXPECT_EQ(params.ChunkIdAt(0, &id), 0);
  EXPECT_EQ(id, AAX_FourCharCode("Spxl"));
  // There are two chunks, at index 0 (state) and index 1 (quality), so index 2 is out of range.
  EXPECT_EQ(params.ChunkIdAt(2, &id), kAAX_ErrorInvalidChunkIndex);
  std::uint32_t size = 0;
  EXPECT_EQ(params.ChunkSize(AAX_FourCharCode("Spxl"), &size), 0);
  EXPECT_EQ(size, 92u);
  EXPECT_EQ(params.ChunkSize(AAX_FourCharCode("Othr"), &size), kAAX_ErrorInvalidChunkId);
  EXPECT_EQ(size, 0u);
  ChunkRecord other(92);
  EXPECT_EQ(params.ReadChunk(AAX_FourCharCode("Othr"), other.Get()), kAAX_ErrorInvalidChunkId);
  EXPECT_EQ(params.WriteChunk(AAX_FourCharCode("Othr"), other.Get()), kAAX_ErrorInvalidChunkId);

  const ChunkRecord saved = instance->SaveChunk();
  // 92 bytes = 4 for the count + 11 values × 8 bytes.
  ASSERT_EQ(saved.Get()->size, 92);
  std::int32_t count = 0;
  std::memcpy(&count, saved.Data().data(), sizeof count);
  EXPECT_EQ(count, 11);
  EXPECT_DOUBLE_EQ(SavedValue(saved, 10), -76.0);
  EXPECT_TRUE(instance->CompareChunk(saved));

  params.ApplyHostValue("11", 1.0, 0);
  EXPECT_FALSE(instance->CompareChunk(saved));
  ChunkRecord foreign = saved;
  foreign.Get()->chunkId = AAX_FourCharCode("Othr");
  // A chunk whose id the plug-in does not own is not reported as different.
  EXPECT_TRUE(instance->CompareChunk(foreign));
}

// Writes the low bytes of quality little-endian into a zero-filled buffer of the given size:
// quality 2 gives {2, 0, 0, 0}, and -1 gives four 0xFF bytes. With a size of 3, only three bytes
// are written.
ChunkRecord QualityChunk(std::int32_t quality, int bytes = kAAX_QualityChunkBytes) {
  std::vector<std::uint8_t> data(static_cast<std::size_t>(bytes), 0);
  for (int i = 0; i < std::min(bytes, 4); ++i) data[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(quality >> (8 * i));
  return ChunkRecord::WithData(kAAX_QualityChunkId, data);
}

// The quality travels in a chunk of its own beside the 92-byte state, which it never enters.
TEST_F(ModuleParametersTest, QualityHasAChunkOfItsOwn) {
  auto instance = NewInstance(true);
  auto& params = instance->Parameters();
  std::int32_t count = 0;
  EXPECT_EQ(params.GetNumberOfChunks(&count), 0);
  EXPECT_EQ(count, 2);
  AAX_CTypeID id = 0;
  EXPECT_EQ(params.ChunkIdAt(1, &id), 0);
  EXPECT_EQ(id, kAAX_QualityChunkId);
  std::uint32_t size = 0;
  EXPECT_EQ(params.ChunkSize(kAAX_QualityChunkId, &size), 0);
  EXPECT_EQ(size, 4u);

  const ChunkRecord state = instance->SaveChunk();
  const int changesBefore = [&] {
    std::int32_t changes = 0;
    params.GetNumberOfChanges(&changes);
    return changes;
  }();
  // The default quality is 0.
  EXPECT_TRUE(instance->CompareChunk(QualityChunk(0)));
  EXPECT_EQ(instance->RestoreChunk(QualityChunk(2)), 0);
  EXPECT_TRUE(instance->CompareChunk(QualityChunk(2)));
  EXPECT_FALSE(instance->CompareChunk(QualityChunk(1)));
  std::int32_t changes = 0;
  params.GetNumberOfChanges(&changes);
  // Restoring the quality counts as exactly one change.
  EXPECT_EQ(changes, changesBefore + 1);
  ChunkRecord read(4);
  read.Get()->chunkId = kAAX_QualityChunkId;
  EXPECT_EQ(params.ReadChunk(kAAX_QualityChunkId, read.Get()), 0);
  EXPECT_EQ(read.Data(), (std::vector<std::uint8_t>{2, 0, 0, 0}));
  EXPECT_TRUE(instance->CompareChunk(state)) << "the state does not hold the quality";

  // Anything but a known quality is refused and changes nothing.
  for (const ChunkRecord& bad : {QualityChunk(3), QualityChunk(-1), QualityChunk(1, 3), QualityChunk(1, 8)}) {
    // Qualities 3 and -1 are out of range, and buffers of 3 and 8 bytes have the wrong size; each
    // is refused, and the quality stays at 2.
    EXPECT_EQ(instance->RestoreChunk(bad), kAAX_ErrorInvalidArgument);
  }
  EXPECT_TRUE(instance->CompareChunk(QualityChunk(2)));
}

// A host that answers set requests only when it gets round to them.
TEST_F(ModuleParametersTest, WrittenChunkEndsWithElevenSetRequestsAndOneChange) {
  auto source = NewInstance(true);
  // 3/7 is deck step 3 ("American 30 IPS"); 0.25 on hiss level reads "-90.00dB" once applied.
  source->Parameters().ApplyHostValue("7", 3.0 / 7.0, 0);
  source->Parameters().ApplyHostValue("11", 0.25, 0);
  const ChunkRecord saved = source->SaveChunk();

  PluginInstance::Options options;
  options.automation = HostAutomation::Mode::Deferred;
  auto target = NewInstance(true, options);
  std::int32_t before = 0;
  target->Parameters().GetNumberOfChanges(&before);
  // Earlier events are cleared so that only the restore's requests are counted.
  target->Automation().ClearEvents();
  EXPECT_EQ(target->RestoreChunk(saved), 0);

  std::int32_t after = 0;
  target->Parameters().GetNumberOfChanges(&after);
  EXPECT_EQ(after, before + 1);
  const auto requests = target->Automation().EventsOf(Kind::Request);
  ASSERT_EQ(requests.size(), 11u);
  // One request for each saved value, in id order "1" to "11", so requests[6] belongs to id "7".
  for (int i = 0; i < 11; ++i) EXPECT_EQ(requests[static_cast<std::size_t>(i)].id, std::to_string(i + 1));
  EXPECT_DOUBLE_EQ(requests[6].value, 3.0 / 7.0);
  EXPECT_DOUBLE_EQ(requests[10].value, 0.25);
  // The plug-in holds the restored state; the host parameters follow once the host answers.
  EXPECT_TRUE(target->CompareChunk(saved));
  // Before ApplyPending the host side still shows the default deck.
  EXPECT_EQ(target->ValueString("7"), "Japan 15 IPS");
  target->Automation().ApplyPending();
  EXPECT_EQ(target->ValueString("7"), "American 30 IPS");
  EXPECT_EQ(target->ValueString("11"), "-90.00dB");
}

}  // namespace
