/*
 * Renders a whole file on a fresh thread: chunks are read, processed by BlockRenderer, measured
 * for peaks and non-finite samples, and written when a writer is given. One atomic stop flag is
 * shared by every render; the signal handler sets it and the render loop checks it between chunks.
 * The result is filled in on the render thread and read only after the thread has joined.
 */
#include "app/FileRender.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>

#include "app/AudioFileReader.h"
#include "app/AudioFileWriter.h"
#include "app/BlockRenderer.h"
#include "app/FreshThread.h"
#include "host/PluginInstance.h"

namespace {

// 0 when no stop was asked; otherwise the signal number, or -1 for a stop asked with no positive
// signal.
std::atomic<int> stopSignal{0};

// About 64k frames per read, a whole number of blocks.
std::int64_t ChunkFrames(int blockFrames) { return static_cast<std::int64_t>(blockFrames) * std::max(1, 65536 / blockFrames); }

// Only the end of the file may give a short chunk: a short one in the middle
// would be padded with silence.
std::int64_t ReadFull(AudioFileReader& reader, float* interleaved, std::int64_t frames) {
  std::int64_t done = 0;
  while (done < frames) {
    const std::int64_t read = reader.Read(interleaved + done * reader.Channels(), frames - done);
    // A zero or negative read means the end of the file or an error, and both stop the loop.
    if (read <= 0) break;
    done += read;
  }
  return done;
}

void CountNonFinite(const float* interleaved, std::int64_t frames, int channels, std::int64_t firstFrame,
                    FileRenderResult& result) {
  for (std::int64_t i = 0; i < frames * channels; ++i) {
    if (std::isfinite(interleaved[i])) continue;
    // The post-increment tests the count before it rises, so only the first non-finite sample
    // records its frame; i / channels turns an interleaved index into a frame.
    if (result.nonFiniteSamples++ == 0) result.firstNonFiniteFrame = firstFrame + i / channels;
  }
}

}  // namespace

// Values of 0 or below store -1, so the stop is still seen while RenderStopSignal reports 0.
void RequestRenderStop(int signal) { stopSignal.store(signal > 0 ? signal : -1); }

bool RenderStopRequested() { return stopSignal.load() != 0; }

int RenderStopSignal() { return std::max(0, stopSignal.load()); }

FileRenderResult RenderFile(PluginInstance& instance, AudioFileReader& reader, AudioFileWriter* writer,
                            int blockFrames, const RenderProgress& progress) {
  const int channels = reader.Channels();
  FileRenderResult result;
  result.inputPeaks.assign(static_cast<std::size_t>(channels), 0.0);
  result.outputPeaks.assign(static_cast<std::size_t>(channels), 0.0);
  const auto start = std::chrono::steady_clock::now();
  // The lambda captures by reference, so result and reader are used on the render thread while
  // this thread waits in the join.
  RunOnFreshThread([&] {
    const std::int64_t chunk = ChunkFrames(blockFrames);
    std::vector<float> in(static_cast<std::size_t>(chunk * channels));
    std::vector<float> out(in.size());
    BlockRenderer renderer(instance, channels, blockFrames);
    instance.Transport().SetPlaying(true);
    for (;;) {
      // Tested before each chunk is read, so a stop ends the render within one chunk of frames.
      if (RenderStopRequested()) throw RenderInterrupted();
      const std::int64_t read = ReadFull(reader, in.data(), chunk);
      if (read <= 0) break;
      renderer.Render(in.data(), out.data(), read);
      TrackPeaks(in.data(), read, result.inputPeaks);
      TrackPeaks(out.data(), read, result.outputPeaks);
      // result.frames still counts only the earlier chunks here, so it gives the file frame where
      // this chunk begins.
      CountNonFinite(out.data(), read, channels, result.frames, result);
      if (writer) writer->Write(out.data(), read);
      result.frames += read;
      if (progress) progress(result.frames);
    }
    instance.Transport().SetPlaying(false);
  });
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return result;
}
