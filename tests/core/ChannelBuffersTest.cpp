/*
 * Tests ChannelBuffers and the render paths built on it. It parses a channel configuration string
 * and keeps a double scratch buffer per channel. It binds host float buffers to the connected
 * channels and converts samples between float and double. The tests follow the order the code
 * needs: Resize, connect, clear scratch, bind, then run or convert.
 */
#include "core/ChannelBuffers.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/core/RecordingPlug.h"

TEST(ChannelConfig, ParsesTokensAndCountsChannels) {
  struct Case { const char* text; int inputs; int outputs; size_t pairs; };
  // Counts are the largest across pairs, so "1-1 2-2" gives 2, not 3. An empty string still yields
  // one configuration while a null one yields none, and the last case fixes what a malformed pair
  // gives.
  const Case cases[] = {
      {"1-1 2-2", 2, 2, 2}, {"2-1", 2, 1, 1}, {"", 0, 0, 1}, {nullptr, 0, 0, 0}, {"x-3 1-x", 1, 0, 2},
  };
  for (const Case& c : cases) {
    ChannelBuffers buffers(c.text);
    EXPECT_EQ(buffers.InputCount(), c.inputs) << (c.text ? c.text : "null");
    EXPECT_EQ(buffers.OutputCount(), c.outputs) << (c.text ? c.text : "null");
    EXPECT_EQ(buffers.Configurations().size(), c.pairs) << (c.text ? c.text : "null");
  }
}

TEST(ChannelBuffers, UnconnectedInputReadsItsSilentScratch) {
  ChannelBuffers buffers("1-1 2-2");
  buffers.Resize(4);
  // Connects inputs 0 and 1, then disconnects input 1 alone.
  buffers.ConnectInputs(0, 2, true);
  buffers.ConnectInputs(1, 1, false);
  buffers.ClearScratch();
  const float host0[] = {0.1f, 0.2f, 0.3f, 0.4f};
  const float* hostInputs[] = {host0};
  buffers.BindInputs(0, 2, hostInputs, 4);
  // Channel 0 holds the float 0.1f widened to double, which is exactly this value rather than 0.1.
  EXPECT_EQ(buffers.InputPointers()[0][0], 0.100000001490116119384765625);
  EXPECT_EQ(buffers.InputPointers()[0][3], static_cast<double>(0.4f));
  // With one host buffer only the connected channel 0 is bound; channel 1 points at its own
  // scratch, zeroed by ClearScratch.
  EXPECT_EQ(buffers.InputPointers()[1], buffers.Input(1).scratch.data());
  for (int f = 0; f < 4; ++f) EXPECT_EQ(buffers.InputPointers()[1][f], 0.0);
}

TEST(ChannelBuffers, PassBlockCopiesInputsAndSilencesTheRest) {
  // One input and two outputs, so output 1 has no input to copy and must come out silent.
  RecordingPlug plug(1, "1-2");
  plug.PrepareBlockSize(3);
  plug.ConnectInputs(0, 1, true);
  plug.ConnectOutputs(0, 2, true);
  const float in[] = {0.1f, -0.5f, 1.0f};
  const float* hostInputs[] = {in};
  float out0[3] = {9, 9, 9};
  float out1[3] = {9, 9, 9};
  float* hostOutputs[] = {out0, out1};
  plug.ClearScratch();
  plug.BindInputs(0, 1, hostInputs, 3);
  plug.BindOutputs(0, 2, hostOutputs);
  plug.PassBlock(3);
  for (int f = 0; f < 3; ++f) {
    EXPECT_EQ(out0[f], in[f]);
    EXPECT_EQ(out1[f], 0.0f);
  }
  // The default ProcessBlock is the same copy-through.
  std::fill_n(out0, 3, 9.0f);
  std::fill_n(out1, 3, 9.0f);
  // Inputs are bound again before the second block, while the output binding from above is kept.
  plug.BindInputs(0, 1, hostInputs, 3);
  plug.RunBlock(3);
  for (int f = 0; f < 3; ++f) {
    EXPECT_EQ(out0[f], in[f]);
    EXPECT_EQ(out1[f], 0.0f);
  }
}

TEST(ChannelBuffers, OutputsSkipUnconnectedChannelsAndRoundToFloat) {
  ChannelBuffers buffers("2-2");
  buffers.Resize(2);
  buffers.ConnectOutputs(0, 2, true);
  // Leaves output 0 disconnected and output 1 connected.
  buffers.ConnectOutputs(0, 1, false);
  float only[2] = {7, 7};
  float* hostOutputs[] = {only};
  buffers.BindOutputs(0, 2, hostOutputs);
  EXPECT_EQ(buffers.Output(1).destination, only) << "the first host buffer goes to the first connected channel";
  // The processing side writes doubles; ConvertOutputs rounds each to float into the host buffer,
  // so 0.1 arrives as 0.1f.
  buffers.OutputPointers()[1][0] = 0.1;
  buffers.OutputPointers()[1][1] = -0.25;
  buffers.ConvertOutputs(2);
  EXPECT_EQ(only[0], 0.1f);
  EXPECT_EQ(only[1], -0.25f);
}

TEST(ChannelBuffers, ResizeOnlyForANewSize) {
  ChannelBuffers buffers("1-1");
  buffers.Resize(8);
  buffers.ConnectInputs(0, 1, false);
  buffers.InputPointers()[0][5] = 0.5;
  // Same size, so nothing is reallocated and the written sample survives.
  buffers.Resize(8);
  EXPECT_EQ(buffers.InputPointers()[0][5], 0.5) << "same size keeps the contents";
  // A new size reallocates zeroed scratch and repoints the pointer table at it.
  buffers.Resize(16);
  EXPECT_EQ(buffers.BlockSize(), 16);
  EXPECT_EQ(buffers.Input(0).scratch.size(), 16u);
  EXPECT_EQ(buffers.InputPointers()[0], buffers.Input(0).scratch.data()) << "no entry left dangling";
  EXPECT_EQ(buffers.InputPointers()[0][5], 0.0);
}
