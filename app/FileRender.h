#pragma once

#include <cstdint>
#include <vector>

#include "app/CommandError.h"

class AudioFileReader;
class AudioFileWriter;
class PluginInstance;
class ProgressBar;

struct FileRenderResult {
  std::int64_t frames = 0;
  std::vector<double> inputPeaks;   // per channel, linear
  std::vector<double> outputPeaks;
  double seconds = 0.0;             // wall time of reading, rendering and writing
};

// A render stopped by the user (Ctrl-C); what was written is discarded.
class RenderInterrupted : public CommandError {
 public:
  RenderInterrupted() : CommandError("interrupted") {}
};

// Signal handler: asks a running render to stop at its next chunk.
void RequestRenderStop();
// Whether the user asked to stop (any thread).
bool RenderStopRequested();

// Reads the whole file through the instance in blocks of blockFrames and
// writes the result (writer may be null: the audio is then only rendered).
// Runs on a fresh thread (see FreshThread.h); the transport plays meanwhile.
FileRenderResult RenderFile(PluginInstance& instance, AudioFileReader& reader, AudioFileWriter* writer,
                            int blockFrames, ProgressBar& progress);
