/*
 * Stores a state by appending the native bytes of each value and reads it back by copying bytes
 * from a byte position. The static_assert makes native order the same as the stored little-endian
 * order.
 */
#include "core/StateChunk.h"

#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little,
              "state chunks are stored little-endian and copied as native bytes");

void StateChunk::AppendBytes(const void* src, int width) {
  const auto* p = static_cast<const std::uint8_t*>(src);
  bytes.insert(bytes.end(), p, p + width);
}

int StateChunk::ReadBytes(int position, void* dest, int width) const {
  // Widened to long long so that position plus width cannot overflow int; a read past the end
  // fails before any copy.
  if (position < 0 || static_cast<long long>(position) + width > Size()) return -1;
  std::memcpy(dest, bytes.data() + position, static_cast<std::size_t>(width));
  return position + width;
}

void StateChunk::Append(std::int32_t v) { AppendBytes(&v, sizeof v); }
void StateChunk::Append(double v) { AppendBytes(&v, sizeof v); }

int StateChunk::ReadAt(int position, std::int32_t& v) const {
  return ReadBytes(position, &v, sizeof v);
}

int StateChunk::ReadAt(int position, double& v) const {
  return ReadBytes(position, &v, sizeof v);
}

void StateChunk::Assign(const std::uint8_t* data, int size) {
  // A size of zero or less leaves the chunk empty.
  bytes.assign(data, data + (size > 0 ? size : 0));
}
