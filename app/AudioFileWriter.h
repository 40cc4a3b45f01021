#pragma once

#include <sndfile.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/OutputEncoding.h"
#include "app/OutputFile.h"
#include "app/SampleQuantizer.h"

struct ForwardSink;

// An audio file written through libsndfile to an OutputFile: complete at
// Commit and not before. Integer samples are made by SampleQuantizer
// (rounded, clipped, dithered when the encoding says so); non-finite
// samples are written as silence. To a pipe or device, WAV gets a header
// that leaves its length open; types that must go back to finish their
// header are refused there. Render thread, one at a time.
class AudioFileWriter {
 public:
  // Throws CommandError when the place or the type cannot take the file.
  AudioFileWriter(const std::string& path, const OutputEncoding& encoding, int channels, int sampleRate);
  AudioFileWriter(const AudioFileWriter&) = delete;
  AudioFileWriter& operator=(const AudioFileWriter&) = delete;
  ~AudioFileWriter();

  void Write(const float* interleaved, std::int64_t frames);
  void Commit();

  const std::string& Name() const { return output.Name(); }
  const OutputFile& Output() const { return output; }

 private:
  void OpenStream(const OutputEncoding& encoding, SF_INFO& info);

  OutputFile output;
  int channels;
  std::unique_ptr<ForwardSink> sink;
  SNDFILE* file = nullptr;
  std::optional<SampleQuantizer> quantizer;
  std::vector<std::int32_t> integers;
  std::vector<float> finite;
};

// The libsndfile format of a 32-bit float WAV file.
inline constexpr int kFloatWavFormat = SF_FORMAT_WAV | SF_FORMAT_FLOAT;

// A whole file in memory, without dither, for the demo and the tests.
void WriteAudioFile(const std::string& path, int format, int channels, int sampleRate,
                    const std::vector<float>& interleaved);
