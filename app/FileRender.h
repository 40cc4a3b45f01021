#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/CommandError.h"

class AudioFileReader;
class AudioFileWriter;
class PluginInstance;

struct FileRenderResult {
  std::int64_t frames = 0;
  std::vector<double> inputPeaks;   // per channel, linear
  std::vector<double> outputPeaks;  // per channel, linear, over the finite samples
  std::int64_t nonFiniteSamples = 0;     // NaN or infinite output samples
  std::int64_t firstNonFiniteFrame = -1;
  double seconds = 0.0;             // wall time of reading, rendering and writing
};

// A render stopped by a signal (Ctrl-C, a closed terminal, kill); what was written is discarded.
class RenderInterrupted : public CommandError {
 public:
  RenderInterrupted() : CommandError("interrupted") {}
};

// A render that ran but whose result must not be kept: the plug-in gave
// samples that are not numbers. Exit status 1: nothing the user gave was wrong.
class RenderFailure : public std::runtime_error {
 public:
  explicit RenderFailure(const std::string& message) : std::runtime_error(message) {}
};

// Signal handler: asks running renders to stop at their next chunk.
void RequestRenderStop(int signal);
// Whether a stop was asked for (any thread).
bool RenderStopRequested();
// The signal that asked for the stop; 0 when none did.
int RenderStopSignal();

// Called with the frames done so far, from the render thread.
using RenderProgress = std::function<void(std::int64_t framesDone)>;

// Reads the whole file through the instance in blocks of blockFrames and
// writes the result (writer may be null: the audio is then only rendered).
// Runs on a fresh thread (see FreshThread.h); the transport plays meanwhile.
// Throws RenderInterrupted when a stop is asked for.
FileRenderResult RenderFile(PluginInstance& instance, AudioFileReader& reader, AudioFileWriter* writer,
                            int blockFrames, const RenderProgress& progress);
