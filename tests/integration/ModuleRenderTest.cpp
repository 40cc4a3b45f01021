/*
 * Renders audio through the loaded module's mono and stereo components and checks the output
 * buffers. The checks cover which buffers get written, the text printed on each render, and that
 * render calls query the transport. Block sizes can change from call to call, including 0 frames
 * and more than 8192 frames. FillSine supplies the input, and AllFinite checks the output.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "host/AudioBuffers.h"
#include "tests/integration/ModuleFixture.h"

namespace {

constexpr int kFrames = 512;

void FillSine(AudioBuffers& buffers, double phase) {
  for (int c = 0; c < buffers.Channels(); ++c) {
    for (int i = 0; i < buffers.Frames(); ++i) {
      // The phase advances 0.031 per frame, so a block phase of block × 0.031 × 512 continues the
      // previous block. Channel c is shifted by 0.5c radians.
      buffers.Channel(c)[i] = 0.3f * static_cast<float>(std::sin(phase + 0.031 * i + 0.5 * c));
    }
  }
}

bool AllFinite(const AudioBuffers& buffers) {
  for (int c = 0; c < buffers.Channels(); ++c) {
    for (int i = 0; i < buffers.Frames(); ++i) {
      if (!std::isfinite(buffers.Channel(c)[i])) return false;
    }
  }
  return true;
}

class ModuleRenderTest : public ModuleFixture {};

TEST_F(ModuleRenderTest, MonoAndStereoComponentsRenderTheirChannels) {
  for (bool stereo : {false, true}) {
    auto instance = NewInstance(stereo);
    const int channels = stereo ? 2 : 1;
    ASSERT_EQ(instance->InputChannels(), channels);
    AudioBuffers input(channels, kFrames);
    // One extra output the component does not have must stay untouched.
    AudioBuffers output(channels + 1, kFrames);
    output.Fill(-7.0f);
    StdoutCapture capture;
    for (int block = 0; block < 4; ++block) {
      FillSine(input, block * 0.031 * kFrames);
      instance->Render(input.ConstPointers(), output.Pointers(), kFrames);
    }
    std::string expected;
    // Each of the four renders prints one line.
    for (int block = 0; block < 4; ++block) expected += "attach input buffers: 0 - 2\n";
    EXPECT_EQ(capture.Text(), expected) << (stereo ? "stereo" : "mono");
    double energy = 0.0;
    for (int c = 0; c < channels; ++c) {
      for (int i = 0; i < kFrames; ++i) {
        ASSERT_TRUE(std::isfinite(output.Channel(c)[i]));
        energy += output.Channel(c)[i] * output.Channel(c)[i];
      }
    }
    // The input alone carries about 0.3² × 0.5 × 512 ≈ 23 per channel; the threshold only rules
    // out near-silent output.
    EXPECT_GT(energy, 1.0) << (stereo ? "stereo" : "mono");
    EXPECT_EQ(output.Channel(channels)[0], -7.0f);
    EXPECT_EQ(output.Channel(channels)[kFrames - 1], -7.0f);
  }
}

TEST_F(ModuleRenderTest, RenderCallsReadTheTransportOfTheirContext) {
  auto instance = NewInstance(true);
  AudioBuffers input(2, kFrames);
  AudioBuffers output(2, kFrames);
  FillSine(input, 0.0);
  instance->Transport().SetPlaying(true);
  const int before = instance->Transport().Queries();
  StdoutCapture quiet;
  instance->Render(input.ConstPointers(), output.Pointers(), kFrames);
  EXPECT_GT(instance->Transport().Queries(), before);
  EXPECT_TRUE(AllFinite(output));
}

TEST_F(ModuleRenderTest, BlockSizesChangeFreelyBetweenCalls) {
  auto instance = NewInstance(true);
  constexpr int kLongest = 10000;  // longer than one processing piece of 8192 frames
  AudioBuffers input(2, kLongest);
  AudioBuffers output(2, kLongest);
  FillSine(input, 0.0);
  StdoutCapture quiet;
  // The sizes include 1 frame, 0 frames and 10000 frames, more than one 8192-frame piece, to show
  // that sizes change freely between calls.
  for (int frames : {512, 512, 1, 64, 4096, 0, kLongest, 333}) {
    output.Fill(-7.0f);
    instance->Render(input.ConstPointers(), output.Pointers(), frames);
    EXPECT_TRUE(AllFinite(output)) << frames;
    // The last frame written must differ from -7, and the first frame past the block must still be
    // -7. With 0 frames, only frame 0 is checked, and it must stay untouched.
    if (frames > 0) {
      EXPECT_NE(output.Channel(1)[frames - 1], -7.0f) << frames;
    }
    if (frames < kLongest) {
      EXPECT_EQ(output.Channel(1)[frames], -7.0f) << frames;
    }
  }
}

}  // namespace
