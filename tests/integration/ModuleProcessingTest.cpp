/*
 * Compares the module's rendered output with the same plug-in code compiled into the test and
 * driven directly. DirectSpoolex loads a saved state, prepares itself for 48 kHz and 512-frame
 * blocks, and runs ProcessBlock on double buffers, converting the result to float. Each test
 * programs one state into the rendered instance and into the direct copy. Both are then fed the
 * same three consecutive blocks and must match byte for byte.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "core/StateChunk.h"
#include "host/AudioBuffers.h"
#include "plugin/Spoolex.h"
#include "tests/integration/ModuleFixture.h"

namespace {

constexpr int kFrames = 512;
constexpr int kBlocks = 3;
constexpr float kRate = 48000.0f;

// The same plug-in built into this test: ProcessBlock called directly on
// double buffers, set up the way the adapter sets up an instance that is
// initialised at 48 kHz and first rendered with 512 frames.
class DirectSpoolex {
 public:
  explicit DirectSpoolex(const ChunkRecord& state) : plug(CreateInstance()) {
    StateChunk chunk;
    const std::vector<std::uint8_t> data = state.Data();
    // The state bytes are copied into a StateChunk so that the plug-in can unserialize them from
    // offset 0.
    chunk.Assign(data.data(), static_cast<int>(data.size()));
    std::lock_guard guard(plug->PlugLock());
    plug->UnserializeParams(chunk, 0);
    // Rate, reset, block size and a second reset run under the plug lock, in the order the
    // existing comment describes; matching output depends on both copies starting from the same
    // internal state.
    plug->StoreSampleRate(kRate);
    plug->ResetState();
    plug->PrepareBlockSize(kFrames);
    plug->ResetState();
  }

  // Both channels in, both out, converted to float the way the host receives them.
  void Process(const float* left, const float* right, float* outLeft, float* outRight) {
    // Without a right input, the second channel is silence, and the right output is discarded when
    // outRight is null.
    std::vector<double> in[2] = {std::vector<double>(left, left + kFrames), std::vector<double>(kFrames, 0.0)};
    if (right) in[1].assign(right, right + kFrames);
    std::vector<double> out[2] = {std::vector<double>(kFrames), std::vector<double>(kFrames)};
    double* inputs[2] = {in[0].data(), in[1].data()};
    double* outputs[2] = {out[0].data(), out[1].data()};
    {
      std::lock_guard guard(plug->PlugLock());
      plug->ProcessBlock(inputs, outputs, kFrames);
    }
    // Results are narrowed to float, the same type the rendered instance produces, so memcmp
    // compares like with like.
    for (int i = 0; i < kFrames; ++i) {
      outLeft[i] = static_cast<float>(out[0][i]);
      if (outRight) outRight[i] = static_cast<float>(out[1][i]);
    }
  }

 private:
  std::unique_ptr<IPlugAAX> plug;
};

class ModuleProcessingTest : public ModuleFixture {
 protected:
  // A state the processing hears: a warm input, bias, another deck, and no hiss
  // (its noise comes from the process-wide random generator both copies share).
  ChunkRecord ProgrammedState(PluginInstance& instance) {
    // Values are written into the saved chunk at byte 4 + 8 × index: index 0 (input level) gets
    // 7.5, index 5 gets 2.0, index 6 (deck) gets 3.0, and index 7 gets 0.0.
    ChunkRecord state = instance.SaveChunk();
    const std::pair<int, double> values[] = {{0, 7.5}, {5, 2.0}, {6, 3.0}, {7, 0.0}};
    for (const auto& [index, value] : values) std::memcpy(state.Get()->data + 4 + 8 * index, &value, sizeof value);
    // The restore makes the rendered instance hold the same state the direct copy will load.
    EXPECT_EQ(instance.RestoreChunk(state), 0);
    return state;
  }

  static void FillInput(AudioBuffers& input, int block) {
    for (int c = 0; c < input.Channels(); ++c) {
      for (int i = 0; i < kFrames; ++i) {
        // Time runs from the absolute frame, block × 512 + i, so the sine continues across blocks.
        // Channel c plays 220 + 110c Hz: 220 Hz on the left and 330 Hz on the right.
        const double t = (block * kFrames + i) / static_cast<double>(kRate);
        input.Channel(c)[i] = static_cast<float>(0.6 * std::sin(2.0 * 3.141592653589793 * (220.0 + 110.0 * c) * t));
      }
    }
  }
};

TEST_F(ModuleProcessingTest, StereoRenderMatchesProcessBlockBitForBit) {
  // The options set the sample rate to 48 kHz to match DirectSpoolex.
  auto instance = NewInstance(true, {kRate});
  const ChunkRecord state = ProgrammedState(*instance);
  DirectSpoolex direct(state);
  AudioBuffers input(2, kFrames);
  AudioBuffers output(2, kFrames);
  AudioBuffers expected(2, kFrames);
  StdoutCapture quiet;
  for (int block = 0; block < kBlocks; ++block) {
    FillInput(input, block);
    instance->Render(input.ConstPointers(), output.Pointers(), kFrames);
    direct.Process(input.Channel(0), input.Channel(1), expected.Channel(0), expected.Channel(1));
    for (int c = 0; c < 2; ++c) {
      // The check is fatal, so the first differing block or channel ends the test.
      ASSERT_EQ(0, std::memcmp(output.Channel(c), expected.Channel(c), kFrames * sizeof(float)))
          << "block " << block << " channel " << c;
    }
  }
}

TEST_F(ModuleProcessingTest, MonoRenderIsTheLeftChannelOverSilence) {
  auto instance = NewInstance(false, {kRate});
  const ChunkRecord state = ProgrammedState(*instance);
  DirectSpoolex direct(state);
  AudioBuffers input(1, kFrames);
  AudioBuffers output(1, kFrames);
  AudioBuffers expected(1, kFrames);
  StdoutCapture quiet;
  for (int block = 0; block < kBlocks; ++block) {
    FillInput(input, block);
    instance->Render(input.ConstPointers(), output.Pointers(), kFrames);
    // The mono component is compared with the direct copy fed the left channel and a silent right
    // channel.
    direct.Process(input.Channel(0), nullptr, expected.Channel(0), nullptr);
    ASSERT_EQ(0, std::memcmp(output.Channel(0), expected.Channel(0), kFrames * sizeof(float))) << "block " << block;
  }
}

}  // namespace
