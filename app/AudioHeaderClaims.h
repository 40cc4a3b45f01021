#pragma once

#include <cstdint>
#include <optional>

// What an audio file's header says about itself, read from the bytes rather
// than through libsndfile: libsndfile refuses a header with a sample rate of
// 0 without saying why, and quietly shortens a file whose data ends before
// the header says, so neither fault could be reported otherwise. Knows the
// RIFF family (WAV, RF64, BW64, RIFX), Wave64, AIFF and AIFF-C, AU and CAF;
// other types give no claims.
struct AudioHeaderClaims {
  std::optional<double> sampleRate;  // as stored: may be 0, negative, huge or not a number
  std::optional<std::int64_t> channels;
  std::optional<std::int64_t> frames;  // none when the header leaves the length open (a stream)
};

// Reads the header at the start of a seekable file descriptor without moving its position.
AudioHeaderClaims ReadAudioHeaderClaims(int descriptor);
