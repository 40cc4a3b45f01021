#pragma once

#include <sndfile.h>

#include <cstdint>
#include <string>
#include <vector>

// An audio file open for reading through libsndfile, samples as floats.
class AudioFileReader {
 public:
  // Throws CommandError when the file is missing or unreadable.
  explicit AudioFileReader(const std::string& path);
  AudioFileReader(const AudioFileReader&) = delete;
  AudioFileReader& operator=(const AudioFileReader&) = delete;
  ~AudioFileReader();

  int Channels() const { return info.channels; }
  int SampleRate() const { return info.samplerate; }
  std::int64_t Frames() const { return info.frames; }
  int Format() const { return info.format; }
  // Reads up to frames frames, interleaved; returns how many were read.
  std::int64_t Read(float* interleaved, std::int64_t frames);
  // Throws CommandError unless the file is mono or stereo; verb says what spoolex would do with it.
  void RequireMonoOrStereo(const char* verb) const;

 private:
  std::string path;
  SF_INFO info{};
  SNDFILE* file = nullptr;
};

// An audio file written beside its destination under a temporary name and
// moved into place only by Commit, so no half-written file is ever left at
// the destination. Dropped without Commit, the temporary file is removed.
class AudioFileWriter {
 public:
  // Throws CommandError when the format cannot be written or the folder is not writable.
  AudioFileWriter(const std::string& path, int format, int channels, int sampleRate);
  AudioFileWriter(const AudioFileWriter&) = delete;
  AudioFileWriter& operator=(const AudioFileWriter&) = delete;
  ~AudioFileWriter();

  // Interleaved floats; samples beyond full scale are clipped when the format holds integers.
  void Write(const float* interleaved, std::int64_t frames);
  void Commit();

 private:
  std::string path;
  std::string temporaryPath;
  SNDFILE* file = nullptr;
};

// The format of a 32-bit float WAV file.
inline constexpr int kFloatWavFormat = SF_FORMAT_WAV | SF_FORMAT_FLOAT;

// A whole file in memory, for the demo and the tests.
void WriteAudioFile(const std::string& path, int format, int channels, int sampleRate,
                    const std::vector<float>& interleaved);
