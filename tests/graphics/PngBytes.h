/*
 * Builds PNG byte streams in memory for decoder tests. The constructor writes the signature and
 * IHDR, Chunk appends any chunk, Rows appends one zlib-compressed IDAT, and End appends IEND and
 * returns the bytes.
 */
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

// Builds small PNG files in memory, chunk by chunk, so tests can make exactly
// the image (or the damage) they need.
class PngBytes {
 public:
  // colourType: 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA.
  PngBytes(std::uint32_t width, std::uint32_t height, int bitDepth, int colourType) : width(width), height(height) {
    bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> header;
    Put32(header, width);
    Put32(header, height);
    // The three zero bytes are the compression, filter and interlace methods, so these images are
    // never interlaced.
    header.insert(header.end(), {static_cast<unsigned char>(bitDepth), static_cast<unsigned char>(colourType), 0, 0, 0});
    Chunk("IHDR", header);
  }

  PngBytes& Chunk(const char* type, const std::vector<unsigned char>& data) {
    std::vector<unsigned char> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    // The length counts only the data, while the CRC covers the type and the data, as PNG
    // requires.
    Put32(bytes, static_cast<std::uint32_t>(data.size()));
    bytes.insert(bytes.end(), body.begin(), body.end());
    Put32(bytes, static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
    return *this;
  }

  // Rows without the filter byte; each gets filter 0.
  PngBytes& Rows(const std::vector<std::vector<unsigned char>>& rows) {
    std::vector<unsigned char> raw;
    for (const auto& row : rows) {
      raw.push_back(0);
      raw.insert(raw.end(), row.begin(), row.end());
    }
    // compressBound sizes the buffer for the worst case, and the resize trims it to what compress
    // actually wrote.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> packed(size);
    compress(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
    packed.resize(size);
    return Chunk("IDAT", packed);
  }

  std::vector<unsigned char> End() {
    Chunk("IEND", {});
    return bytes;
  }

 private:
  // Writes big-endian, like every integer in a PNG.
  static void Put32(std::vector<unsigned char>& out, std::uint32_t v) {
    out.insert(out.end(), {static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
                           static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)});
  }

  std::uint32_t width;
  std::uint32_t height;
  std::vector<unsigned char> bytes;
};
