#pragma once

#include <sndfile.h>

#include <cstdint>
#include <optional>
#include <string>

#include "app/FileDescriptor.h"

// An audio file open for reading through libsndfile, samples as floats. "-"
// reads standard input. Input that cannot seek (a pipe, a FIFO, a terminal)
// is first copied whole into an unnamed temporary file: libsndfile reads
// several types wrongly or not at all from a pipe (FLAC fails, CAF gives no
// audio, RF64 loses frames), and the header check below needs to look back.
class AudioFileReader {
 public:
  // Throws CommandError naming the file and what is wrong with it: missing, a
  // folder, unreadable, not audio, a sample rate outside 1 to 768000 Hz, no channels.
  explicit AudioFileReader(const std::string& path);
  AudioFileReader(const AudioFileReader&) = delete;
  AudioFileReader& operator=(const AudioFileReader&) = delete;
  ~AudioFileReader();

  // The path as given, or "standard input".
  const std::string& Name() const { return name; }
  int Channels() const { return info.channels; }
  int SampleRate() const { return info.samplerate; }
  // -1 when the file does not say (a stream written without its length).
  std::int64_t Frames() const { return frames; }
  // The length the header claims, where it states one; may exceed what the data holds.
  std::optional<std::int64_t> ClaimedFrames() const { return claimedFrames; }
  int Format() const { return info.format; }
  // Reads up to frames frames, interleaved; returns how many were read.
  std::int64_t Read(float* interleaved, std::int64_t frames);
  // Throws CommandError unless the file is mono or stereo; verb says what spoolex would do with it.
  void RequireMonoOrStereo(const char* verb) const;

 private:
  std::string name;
  FileDescriptor descriptor;
  SF_INFO info{};
  SNDFILE* file = nullptr;
  std::int64_t frames = -1;
  std::optional<std::int64_t> claimedFrames;
};

// The sample rates spoolex renders at: beyond them lies a damaged header, not audio.
inline constexpr int kLowestSampleRate = 1;
inline constexpr int kHighestSampleRate = 768000;
