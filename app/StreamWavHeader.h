#pragma once

#include <cstdint>
#include <vector>

// The header of a WAV file written where there is no going back to fill in
// its length (a pipe, a device): the RIFF and data sizes are 0xFFFFFFFF,
// "unknown, read to the end", as readers of streamed WAV take it. subtype is
// libsndfile's PCM_16, PCM_24, PCM_32, FLOAT or DOUBLE; the little-endian
// samples follow the header.
std::vector<std::uint8_t> StreamWavHeader(int subtype, int channels, int sampleRate);
