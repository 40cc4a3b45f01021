#pragma once

#include <cstdint>

// One short MIDI message at a frame offset within the block.
struct MidiMessage {
  int offset = 0;
  std::uint8_t status = 0;
  std::uint8_t data1 = 0;
  std::uint8_t data2 = 0;
};
