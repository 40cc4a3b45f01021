/*
 * Checks the render path of the test plug-in, which halves its input while not bypassed.
 * RenderFixture builds and initialises an instance on the stereo or mono component at 48000 and
 * sizes input and output buffers to its channel counts. Render hands those buffers to the instance
 * for one block. Further tests cover the bypass, block-size resets, transport figures, private
 * data, and one callback over several contexts.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "aax/interface/AAX_RenderContext.h"
#include "host/AudioBuffers.h"
#include "tests/aax/StdoutCapture.h"
#include "tests/aax/TestPlug.h"

namespace {

// An initialised test plug-in on one component, with input and output buffers for it.
class RenderFixture {
 public:
  RenderFixture(bool stereo, int frames)
      : instance(described.Effect(), stereo ? described.Stereo() : described.Mono(), {48000.0f}),
        input(instance.InputChannels(), frames),
        output(instance.OutputChannels(), frames) {
    EXPECT_EQ(instance.Initialize(), kAAX_Success);
    for (int c = 0; c < input.Channels(); ++c) {
      // Each sample is distinct, (c + 1) × 0.25 + i × 0.001; channel 1 frame 3, for example, is
      // 0.503. Swapped channels or frames therefore show.
      for (int i = 0; i < frames; ++i) input.Channel(c)[i] = static_cast<float>((c + 1) * 0.25 + i * 1e-3);
    }
    // -9 marks every output sample the render does not write.
    output.Fill(-9.0f);
  }

  void Render(int frames) { instance.Render(input.ConstPointers(), output.Pointers(), frames); }
  TestPlug& plug() { return PlugOf(instance); }

  DescribedTestEffect described;
  PluginInstance instance;
  AudioBuffers input;
  AudioBuffers output;
};

TEST(RenderCallback, StereoRunsTheBlockOnBothChannels) {
  RenderFixture f(true, 64);
  StdoutCapture capture;
  f.Render(64);
  // Rendering prints exactly this line once, and it is the same for mono.
  EXPECT_EQ(capture.Text(), "attach input buffers: 0 - 2\n");
  EXPECT_EQ(f.plug().processed.load(), 1);
  for (int c = 0; c < 2; ++c) {
    for (int i = 0; i < 64; ++i) {
      EXPECT_FLOAT_EQ(f.output.Channel(c)[i], f.input.Channel(c)[i] * 0.5f) << "channel " << c << " frame " << i;
    }
  }
}

TEST(RenderCallback, MonoBindsOneChannelAndDeclaresTwo) {
  RenderFixture f(false, 32);
  ASSERT_EQ(f.instance.InputChannels(), 1);
  StdoutCapture capture;
  f.Render(32);
  EXPECT_EQ(capture.Text(), "attach input buffers: 0 - 2\n");
  // The second channel is zeroed scratch; only the first output goes to the host.
  EXPECT_DOUBLE_EQ(f.plug().firstInput[0], static_cast<double>(f.input.Channel(0)[0]));
  EXPECT_DOUBLE_EQ(f.plug().firstInput[1], 0.0);
  for (int i = 0; i < 32; ++i) EXPECT_FLOAT_EQ(f.output.Channel(0)[i], f.input.Channel(0)[i] * 0.5f);
}

TEST(RenderCallback, MasterBypassPassesAudioWithoutProcessing) {
  RenderFixture f(true, 128);
  // 0.7 switches the bypass on, so the output is the input bit for bit and the plug-in is not
  // called; 0.0 turns processing back on.
  EXPECT_EQ(f.instance.Automate("", 0.7), kAAX_Success);
  f.Render(128);
  EXPECT_EQ(f.plug().processed.load(), 0);
  for (int c = 0; c < 2; ++c) {
    for (int i = 0; i < 128; ++i) EXPECT_EQ(f.output.Channel(c)[i], f.input.Channel(c)[i]);
  }
  f.instance.Automate("", 0.0);
  f.Render(128);
  EXPECT_EQ(f.plug().processed.load(), 1);
}

TEST(RenderCallback, NewBlockSizeResetsOnceBeforeBinding) {
  RenderFixture f(true, 1024);
  const int resetsAfterInit = f.plug().resets.load();
  EXPECT_EQ(f.plug().BlockSize(), 1024);
  // Initialize leaves a block size of 1024. Each render with a different count, smaller or larger,
  // resets once and rebinds, while repeating the same count does not.
  f.Render(512);
  EXPECT_EQ(f.plug().resets.load(), resetsAfterInit + 1);
  EXPECT_EQ(f.plug().BlockSize(), 512);
  EXPECT_EQ(f.plug().framesSeen, 512);
  // The first block after the reset is processed with its real input.
  EXPECT_DOUBLE_EQ(f.plug().firstInput[1], static_cast<double>(f.input.Channel(1)[0]));
  f.Render(512);
  EXPECT_EQ(f.plug().resets.load(), resetsAfterInit + 1);
  f.Render(1000);
  EXPECT_EQ(f.plug().resets.load(), resetsAfterInit + 2);
  f.Render(1024);
  EXPECT_EQ(f.plug().resets.load(), resetsAfterInit + 3);
}

TEST(RenderCallback, NegativeCountRendersNothing) {
  RenderFixture f(true, 16);
  // A negative count leaves the -9 marks in place and shows the plug-in no frames.
  f.Render(-5);
  EXPECT_EQ(f.output.Channel(0)[0], -9.0f);
  EXPECT_EQ(f.plug().framesSeen, 0);
}

TEST(RenderCallback, TransportFiguresReachTheBlock) {
  RenderFixture f(true, 64);
  HostTransport& transport = f.instance.Transport();
  transport.SetTempo(93.5);
  transport.SetPlaying(true);
  transport.SetMeter(7, 8);
  transport.SetTickPosition(1920000);
  transport.SetSampleLocation((std::int64_t{1} << 32) + 5);
  transport.SetLoop(true, 480000, 3840000);
  f.plug().timeInfo.lastBarPosition = 12.0;
  f.Render(64);
  const TimeInfo& info = f.plug().timeInfo;
  EXPECT_DOUBLE_EQ(info.tempo, 93.5);
  EXPECT_TRUE(info.playing);
  EXPECT_EQ(info.numerator, 7);
  EXPECT_EQ(info.denominator, 8);
  // 1920000 ticks give 2 quarters, so there are 960000 ticks per quarter; the loop's 480000 and
  // 3840000 therefore become 0.5 and 4.0.
  EXPECT_DOUBLE_EQ(info.ppqPosition, 2.0);
  EXPECT_DOUBLE_EQ(info.samplePosition, 4294967301.0);
  EXPECT_TRUE(info.looping);
  EXPECT_DOUBLE_EQ(info.cycleStart, 0.5);
  EXPECT_DOUBLE_EQ(info.cycleEnd, 4.0);
  // The preset 12 survives the render.
  EXPECT_DOUBLE_EQ(info.lastBarPosition, 12.0);
  // The full 2^32 + 5 reaches the record, while the plug-in's own field keeps only 5.
  EXPECT_EQ(f.plug().samplePosition, 5);
  EXPECT_DOUBLE_EQ(f.plug().tempo, 93.5);
  int numerator = 0;
  int denominator = 0;
  f.plug().HostTimeSignature(&numerator, &denominator);
  EXPECT_EQ(numerator, 7);
  EXPECT_EQ(denominator, 8);
}

TEST(RenderCallback, TransportQueriesBeforeAnyRenderLeaveTheRecord) {
  RenderFixture f(true, 16);
  TimeInfo info;
  info.ppqPosition = 3.25;
  info.tempo = 99.0;
  // Before any render, the query leaves the caller's record as it was, and the sample position
  // reads 0.
  f.plug().HostTimeInfo(info);
  EXPECT_DOUBLE_EQ(info.ppqPosition, 3.25);
  EXPECT_DOUBLE_EQ(info.tempo, 99.0);
  EXPECT_EQ(f.plug().HostSamplePosition(), 0);
}

TEST(RenderCallback, FillPrivateDataWritesAddressOrZeros) {
  DescribedTestEffect described;
  PluginInstance instance(described.Effect(), described.Stereo());
  std::uint8_t block[8];
  std::memset(block, 0xFF, sizeof block);
  // Only the four bytes given are zeroed; the rest keep 0xFF.
  EXPECT_EQ(instance.Parameters().FillPrivateData(6, block, 4), kAAX_Success);
  EXPECT_EQ(std::vector<std::uint8_t>(block, block + 8),
            (std::vector<std::uint8_t>{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
  void* holder = nullptr;
  EXPECT_EQ(instance.Parameters().FillPrivateData(8, &holder, sizeof holder), kAAX_Success);
  // Field 8 receives the address of the plug-in as AAX_CIPlugParameters.
  EXPECT_EQ(holder, static_cast<AAX_CIPlugParameters*>(&PlugOf(instance)));
}

TEST(RenderCallback, ContextsOfSeveralInstancesInOneCallAndEmptyHoldersSkipped) {
  RenderFixture first(true, 16);
  RenderFixture second(false, 16);
  void* emptyHolder = nullptr;
  AAX_RenderContext skipped = {};
  // A context whose private-params slot points at a null holder, and one with no holder at all,
  // are passed over without stopping the instances around them.
  skipped[kAAX_FieldPrivateParams] = &emptyHolder;
  AAX_RenderContext noHolder = {};
  void* const contexts[4] = {
      first.instance.PrepareContext(first.input.ConstPointers(), first.output.Pointers(), 16),
      static_cast<void*>(skipped), static_cast<void*>(noHolder),
      second.instance.PrepareContext(second.input.ConstPointers(), second.output.Pointers(), 16)};
  AlgorithmCallback(contexts, contexts + 4);
  EXPECT_EQ(first.plug().processed.load(), 1);
  EXPECT_EQ(second.plug().processed.load(), 1);
  EXPECT_FLOAT_EQ(first.output.Channel(1)[3], first.input.Channel(1)[3] * 0.5f);
  EXPECT_FLOAT_EQ(second.output.Channel(0)[3], second.input.Channel(0)[3] * 0.5f);
}

}  // namespace
