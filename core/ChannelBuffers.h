#pragma once

#include <cstddef>
#include <vector>

// One token of a channel configuration text such as "1-1 2-2".
struct ChannelPair {
  int inputs = 0;
  int outputs = 0;
};

// Parses "%d-%d" tokens separated by spaces; an unreadable number counts as 0.
std::vector<ChannelPair> ParseChannelConfig(const char* text);

// Double-precision scratch buffers between the host's float buffers and block
// processing. Only Resize allocates; everything else runs on the audio thread
// as straight loops.
class ChannelBuffers {
 public:
  struct InputChannel {
    bool connected = false;
    double** entry = nullptr;  // this channel's slot in the input pointer array
    std::vector<double> scratch;
  };
  struct OutputChannel {
    bool connected = false;
    double** entry = nullptr;
    float* destination = nullptr;
    std::vector<double> scratch;
  };

  explicit ChannelBuffers(const char* configText);
  ChannelBuffers(const ChannelBuffers&) = delete;
  ChannelBuffers& operator=(const ChannelBuffers&) = delete;

  const std::vector<ChannelPair>& Configurations() const { return configurations; }
  int InputCount() const { return static_cast<int>(inputs.size()); }
  int OutputCount() const { return static_cast<int>(outputs.size()); }
  const InputChannel& Input(int i) const { return inputs[static_cast<std::size_t>(i)]; }
  const OutputChannel& Output(int i) const { return outputs[static_cast<std::size_t>(i)]; }
  double** InputPointers() { return inputPointers.data(); }
  double** OutputPointers() { return outputPointers.data(); }
  int BlockSize() const { return blockSize; }

  void ConnectInputs(int start, int count, bool connected);
  void ConnectOutputs(int start, int count, bool connected);
  void BindInputs(int start, int count, const float* const* hostInputs, int frames);
  void BindOutputs(int start, int count, float* const* hostOutputs);
  void ClearScratch();
  // Copies inputs to outputs (silence where there is no input), unprocessed.
  void CopyThrough(int frames);
  // Converts every connected output to floats at its destination.
  void ConvertOutputs(int frames);
  // Resizes and zeroes every scratch; nothing happens for the current size.
  void Resize(int frames);

 private:
  int RangeEnd(int start, int count, int records) const;

  std::vector<ChannelPair> configurations;
  std::vector<double*> inputPointers;
  std::vector<double*> outputPointers;
  std::vector<InputChannel> inputs;
  std::vector<OutputChannel> outputs;
  int blockSize = 0;
};
