// The state chunk fuzzer: every truncation of a real state, random chunks and mutated ones, restored
// through the host's chunk call. A chunk that is not a whole state is refused and changes nothing; a
// whole one gives every parameter a finite value in its range, and the audio stays finite.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <vector>

#include "host/ChunkRecord.h"
#include "tests/integration/ModuleFixture.h"
#include "tests/support/SilencedStdout.h"
#include "tests/torture/TortureSupport.h"

namespace {

using torture::FirstNonFinite;
using torture::ParameterFaults;

class ChunkFuzz : public ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    instance = NewInstance(true);
    // Away from the defaults, so a partly applied chunk would show.
    for (const auto& [id, value] : {std::pair{"1", 0.8}, {"4", 0.1}, {"6", 1.0}, {"7", 0.5}, {"11", 0.9}}) {
      instance->Automate(id, value);
    }
    chunkId = instance->SaveChunk().Get()->chunkId;
    whole = instance->SaveChunk().Data();
  }

  void TearDown() override { instance.reset(); }

  // A whole state: a count of at least 1 and every value it announces.
  static bool IsWholeState(const std::vector<std::uint8_t>& bytes) {
    std::int32_t count = 0;
    if (bytes.size() < sizeof count) return false;
    std::memcpy(&count, bytes.data(), sizeof count);
    return count >= 1 && bytes.size() >= sizeof count + sizeof(double) * static_cast<std::size_t>(count);
  }

  // Restores `bytes` and checks the outcome; false when the test should stop.
  bool Restore(const std::vector<std::uint8_t>& bytes) {
    const std::vector<std::uint8_t> before = instance->SaveChunk().Data();
    const AAX_Result result = instance->RestoreChunk(ChunkRecord::WithData(chunkId, bytes));
    ++fuzzed;
    if (!IsWholeState(bytes)) {
      EXPECT_EQ(result, kAAX_ErrorInvalidArgument) << Describe(bytes);
      EXPECT_EQ(instance->SaveChunk().Data(), before) << "a refused chunk changed the state: " << Describe(bytes);
      ++refused;
    } else {
      EXPECT_EQ(result, kAAX_Success) << Describe(bytes);
      EXPECT_EQ(ParameterFaults(*instance), "") << Describe(bytes);
    }
    AudioBuffers input(2, 256);
    AudioBuffers output(2, 256);
    torture::FillTones(input, 0, 48000.0);
    {
      SilencedStdout quiet;
      instance->Render(input.ConstPointers(), output.Pointers(), 256);
    }
    EXPECT_EQ(FirstNonFinite(output, 256), -1) << Describe(bytes);
    return !testing::Test::HasFailure();
  }

  static std::string Describe(const std::vector<std::uint8_t>& bytes) {
    std::string text = std::to_string(bytes.size()) + " bytes:";
    for (std::size_t i = 0; i < std::min<std::size_t>(bytes.size(), 24); ++i) text += " " + std::to_string(bytes[i]);
    return text;
  }

  std::unique_ptr<PluginInstance> instance;
  AAX_CTypeID chunkId = 0;
  std::vector<std::uint8_t> whole;
  int fuzzed = 0;
  int refused = 0;
};

// Cut at 90 of 92 bytes, "Hiss level" used to become -60 dB, its loudest, and the restore was
// reported as a success.
TEST_F(ChunkFuzz, EveryTruncationIsRefused) {
  ASSERT_EQ(whole.size(), 92u);
  for (std::size_t size = 0; size < whole.size(); ++size) {
    if (!Restore({whole.begin(), whole.begin() + static_cast<long>(size)})) return;
  }
  EXPECT_EQ(refused, 92);
}

TEST_F(ChunkFuzz, RandomAndMutatedChunks) {
  const std::uint32_t seed = torture::Seed();
  std::mt19937 random(seed);
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const int rounds = torture::Iterations(1500);
  for (int round = 0; round < rounds; ++round) {
    std::vector<std::uint8_t> bytes;
    switch (round % 4) {
      case 0: {  // random bytes of a random length
        bytes.resize(static_cast<std::size_t>(below(200)));
        for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
        break;
      }
      case 1: {  // a whole chunk with a few bytes changed
        bytes = whole;
        for (int n = 1 + below(4); n > 0; --n) bytes[static_cast<std::size_t>(below(92))] = static_cast<std::uint8_t>(random());
        break;
      }
      case 2: {  // a whole chunk with an evil value
        bytes = whole;
        const double v = below(2) ? torture::kEvilReal[static_cast<std::size_t>(below(static_cast<int>(torture::kEvilReal.size())))]
                                  : std::uniform_real_distribution<double>(-1e4, 1e4)(random);
        std::memcpy(bytes.data() + 4 + 8 * below(kNumParams), &v, sizeof v);
        break;
      }
      case 3: {  // another count, with as many values as a whole chunk holds or a few more
        bytes = whole;
        const std::int32_t counts[] = {0, -1, 1, 5, 10, 12, 13, 100, std::numeric_limits<std::int32_t>::max(),
                                       std::numeric_limits<std::int32_t>::min()};
        const std::int32_t count = counts[below(static_cast<int>(std::size(counts)))];
        std::memcpy(bytes.data(), &count, sizeof count);
        for (int extra = below(3) * 8; extra > 0; --extra) bytes.push_back(static_cast<std::uint8_t>(random()));
        break;
      }
    }
    if (!Restore(bytes)) {
      ADD_FAILURE() << "seed " << seed << ", round " << round;
      return;
    }
  }
  std::fprintf(stderr, "chunk fuzzer: %d chunks (seed %u), %d refused\n", fuzzed, seed, refused);
}

}  // namespace
