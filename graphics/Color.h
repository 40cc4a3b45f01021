#pragma once

#include <cstdint>

// An editor colour, each component 0..255.
struct Color {
  std::int32_t a = 255;
  std::int32_t r = 0;
  std::int32_t g = 0;
  std::int32_t b = 0;

  // The raster layer's pixel: A in the top byte, then R, G, B.
  std::uint32_t Packed() const {
    return (static_cast<std::uint32_t>(a) << 24) | (static_cast<std::uint32_t>(r) << 16) |
           (static_cast<std::uint32_t>(g) << 8) | static_cast<std::uint32_t>(b);
  }

  bool operator==(const Color&) const = default;
};
