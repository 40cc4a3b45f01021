#pragma once

#include <cstdint>
#include <vector>

// Growable byte buffer holding a saved state: little-endian 32-bit integers
// and IEEE 754 doubles, no header and no padding. Read positions are byte
// offsets; -1 means no more data can be read.
class StateChunk {
 public:
  void Append(std::int32_t v);
  void Append(double v);
  // Copies the value out and returns the position after it, or -1 (value untouched).
  int ReadAt(int position, std::int32_t& v) const;
  int ReadAt(int position, double& v) const;

  void Assign(const std::uint8_t* data, int size);
  void Clear() { bytes.clear(); }
  int Size() const { return static_cast<int>(bytes.size()); }
  const std::uint8_t* Data() const { return bytes.data(); }

 private:
  void AppendBytes(const void* src, int width);
  int ReadBytes(int position, void* dest, int width) const;

  std::vector<std::uint8_t> bytes;
};
