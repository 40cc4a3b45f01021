#pragma once

#include <cstdint>

// A four-character code with its first character in the most significant byte.
constexpr std::uint32_t FourCharCode(const char (&text)[5]) {
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) << 24) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 8) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(text[3]));
}

static_assert(FourCharCode("Spxl") == 0x5370786C);
