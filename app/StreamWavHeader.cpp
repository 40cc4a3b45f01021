/*
 * Builds a 44-byte WAV header field by field, little-endian. It holds a RIFF chunk, a 16-byte fmt
 * chunk and a data chunk, both with lengths set to unknown. The subtype picks the bits per sample
 * and the format code; any other subtype falls back to 16-bit integer.
 */
#include "app/StreamWavHeader.h"

#include <sndfile.h>

namespace {

constexpr std::uint32_t kUnknownLength = 0xFFFFFFFFu;
constexpr std::uint16_t kIntegerSamples = 1;
constexpr std::uint16_t kFloatSamples = 3;

// Writes the low size bytes of value, least significant first. For example, 16 with size 4 gives
// 10 00 00 00.
void Append(std::vector<std::uint8_t>& bytes, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void AppendTag(std::vector<std::uint8_t>& bytes, const char* tag) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(tag[i]));
}

}  // namespace

std::vector<std::uint8_t> StreamWavHeader(int subtype, int channels, int sampleRate) {
  int bits = 16;
  std::uint16_t kind = kIntegerSamples;
  switch (subtype) {
    case SF_FORMAT_PCM_24: bits = 24; break;
    case SF_FORMAT_PCM_32: bits = 32; break;
    case SF_FORMAT_FLOAT: bits = 32; kind = kFloatSamples; break;
    case SF_FORMAT_DOUBLE: bits = 64; kind = kFloatSamples; break;
    default: break;
  }
  // Bytes per frame, e.g. stereo 24-bit gives 2 × 24 / 8 = 6. At 48000 Hz the byte rate written
  // below is then 288000.
  const std::uint32_t blockAlign = static_cast<std::uint32_t>(channels * bits / 8);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(44);
  AppendTag(bytes, "RIFF");
  Append(bytes, kUnknownLength, 4);
  AppendTag(bytes, "WAVE");
  AppendTag(bytes, "fmt ");
  Append(bytes, 16, 4);
  Append(bytes, kind, 2);
  Append(bytes, static_cast<std::uint32_t>(channels), 2);
  Append(bytes, static_cast<std::uint32_t>(sampleRate), 4);
  Append(bytes, static_cast<std::uint32_t>(sampleRate) * blockAlign, 4);
  Append(bytes, blockAlign, 2);
  Append(bytes, static_cast<std::uint32_t>(bits), 2);
  AppendTag(bytes, "data");
  Append(bytes, kUnknownLength, 4);
  return bytes;
}
