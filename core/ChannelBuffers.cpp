/*
 * Keeps one double scratch vector per channel, sized for the largest input and output counts found
 * among the configuration pairs. Two pointer arrays sit between these buffers and block
 * processing. Each channel's entry is its own slot in those arrays, so the Connect and Bind calls
 * change what processing reads and writes without processing knowing. A block runs Resize
 * beforehand, Connect to mark the channels the host feeds, BindInputs to convert host floats into
 * scratch, then processing or CopyThrough on the pointer arrays, and finally ConvertOutputs to
 * write floats to each connected output's destination.
 */
#include "core/ChannelBuffers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// "1-1 2-2" gives (1,1) and (2,2): each pass reads one token, then moves past the next space, and
// stops when no space is left. A null text gives no pairs, and a trailing space adds a 0-0 pair.
std::vector<ChannelPair> ParseChannelConfig(const char* text) {
  std::vector<ChannelPair> pairs;
  if (!text) return pairs;
  const char* position = text;
  for (;;) {
    ChannelPair pair;
    // A number that cannot be read stays 0.
    std::sscanf(position, "%d-%d", &pair.inputs, &pair.outputs);
    pairs.push_back(pair);
    const char* space = std::strchr(position, ' ');
    if (!space) break;
    position = space + 1;
  }
  return pairs;
}

ChannelBuffers::ChannelBuffers(const char* configText)
    : configurations(ParseChannelConfig(configText)) {
  // The channel counts are the maxima over all pairs: "1-2 2-1" gives two inputs and two outputs.
  // Negative numbers leave the 0 start in place.
  int maxInputs = 0;
  int maxOutputs = 0;
  for (const ChannelPair& pair : configurations) {
    maxInputs = std::max(maxInputs, pair.inputs);
    maxOutputs = std::max(maxOutputs, pair.outputs);
  }
  inputPointers.assign(static_cast<std::size_t>(maxInputs), nullptr);
  outputPointers.assign(static_cast<std::size_t>(maxOutputs), nullptr);
  inputs.resize(static_cast<std::size_t>(maxInputs));
  outputs.resize(static_cast<std::size_t>(maxOutputs));
  // The pointer vectors are never resized after this and copying is deleted, so these slot
  // addresses hold for the object's life.
  for (int i = 0; i < maxInputs; ++i) inputs[static_cast<std::size_t>(i)].entry = &inputPointers[static_cast<std::size_t>(i)];
  for (int i = 0; i < maxOutputs; ++i) outputs[static_cast<std::size_t>(i)].entry = &outputPointers[static_cast<std::size_t>(i)];
}

// Clamps the end of a start and count range to the number of channels. For example, start 2 and
// count 4 with 4 channels ends at 4. The callers also raise a negative start to 0.
int ChannelBuffers::RangeEnd(int start, int count, int records) const {
  return std::min(start + count, records);
}

namespace {

// Host floats to scratch doubles and back, eight at a time where the block allows (each value
// converts exactly as alone; the compiler does not vectorise loops of unknown length at -O2).
template <class From, class To>
void ConvertSamples(const From* source, To* destination, int frames) {
  // Eight-lane vector types. The memcpy calls move data in and out, so host buffers need no vector
  // alignment.
  typedef From FromEight __attribute__((vector_size(8 * sizeof(From))));
  typedef To ToEight __attribute__((vector_size(8 * sizeof(To))));
  int f = 0;
  for (; f + 8 <= frames; f += 8) {
    FromEight in;
    std::memcpy(&in, source + f, sizeof in);
    const ToEight out = __builtin_convertvector(in, ToEight);
    std::memcpy(destination + f, &out, sizeof out);
  }
  // The remainder is converted one by one: 13 frames give one eight-wide batch and five single
  // conversions.
  for (; f < frames; ++f) destination[f] = static_cast<To>(source[f]);
}

}  // namespace

// A disconnected channel's slot is pointed at its own scratch, so processing still reads a buffer
// of blockSize doubles.
void ChannelBuffers::ConnectInputs(int start, int count, bool connected) {
  for (int i = std::max(start, 0); i < RangeEnd(start, count, InputCount()); ++i) {
    InputChannel& channel = inputs[static_cast<std::size_t>(i)];
    channel.connected = connected;
    if (!connected) *channel.entry = channel.scratch.data();
  }
}

void ChannelBuffers::ConnectOutputs(int start, int count, bool connected) {
  for (int i = std::max(start, 0); i < RangeEnd(start, count, OutputCount()); ++i) {
    OutputChannel& channel = outputs[static_cast<std::size_t>(i)];
    channel.connected = connected;
    if (!connected) *channel.entry = channel.scratch.data();
  }
}

void ChannelBuffers::BindInputs(int start, int count, const float* const* hostInputs, int frames) {
  int next = 0;
  for (int i = std::max(start, 0); i < RangeEnd(start, count, InputCount()); ++i) {
    InputChannel& channel = inputs[static_cast<std::size_t>(i)];
    if (!channel.connected) continue;
    // Host arrays hold only the connected channels, in order. With channels 0 and 2 connected and
    // 1 not, hostInputs[0] goes to channel 0 and hostInputs[1] to channel 2.
    const float* source = hostInputs[next++];
    double* scratch = channel.scratch.data();
    // frames values are written into a scratch of blockSize doubles, so frames must not exceed the
    // size last given to Resize.
    ConvertSamples(source, scratch, frames);
    *channel.entry = scratch;
  }
}

void ChannelBuffers::BindOutputs(int start, int count, float* const* hostOutputs) {
  int next = 0;
  for (int i = std::max(start, 0); i < RangeEnd(start, count, OutputCount()); ++i) {
    OutputChannel& channel = outputs[static_cast<std::size_t>(i)];
    if (!channel.connected) continue;
    *channel.entry = channel.scratch.data();
    // Processing writes into scratch; the host buffer is only remembered here for ConvertOutputs.
    channel.destination = hostOutputs[next++];
  }
}

void ChannelBuffers::ClearScratch() {
  // Zeroes blockSize values in every channel, connected or not.
  for (InputChannel& channel : inputs) std::fill_n(channel.scratch.data(), blockSize, 0.0);
  for (OutputChannel& channel : outputs) std::fill_n(channel.scratch.data(), blockSize, 0.0);
}

void ChannelBuffers::CopyThrough(int frames) {
  for (int i = 0; i < OutputCount(); ++i) {
    // Reads and writes through the pointer arrays, so it copies whatever buffers the slots point
    // at, by matching channel index.
    double* out = outputPointers[static_cast<std::size_t>(i)];
    if (i < InputCount()) {
      std::copy_n(inputPointers[static_cast<std::size_t>(i)], frames, out);
    } else {
      std::fill_n(out, frames, 0.0);
    }
  }
}

void ChannelBuffers::ConvertOutputs(int frames) {
  for (OutputChannel& channel : outputs) {
    if (!channel.connected) continue;
    // Reads through the slot rather than the scratch directly, so it converts whichever buffer the
    // slot points at when called.
    const double* source = *channel.entry;
    ConvertSamples(source, channel.destination, frames);
  }
}

void ChannelBuffers::Resize(int frames) {
  frames = std::max(frames, 0);
  if (frames == blockSize) return;
  // Entries are pointed at the new storage so none is left dangling before the next bind.
  for (InputChannel& channel : inputs) {
    // assign may reallocate, which is why each slot is pointed at the new data straight away.
    channel.scratch.assign(static_cast<std::size_t>(frames), 0.0);
    *channel.entry = channel.scratch.data();
  }
  for (OutputChannel& channel : outputs) {
    channel.scratch.assign(static_cast<std::size_t>(frames), 0.0);
    *channel.entry = channel.scratch.data();
  }
  blockSize = frames;
}
