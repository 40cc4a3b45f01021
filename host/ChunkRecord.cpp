/*
 * Keeps a chunk header and its data in a vector of 64-bit words, so the header is 8-byte aligned
 * and Data() reads no further than the capacity.
 */
#include "host/ChunkRecord.h"

#include <algorithm>
#include <cstring>

ChunkRecord::ChunkRecord(std::uint32_t dataBytes)
    : capacity(dataBytes), storage((kAAX_ChunkHeaderBytes + dataBytes + 7) / 8 + 1, 0) {}

ChunkRecord ChunkRecord::WithData(AAX_CTypeID chunkId, const std::vector<std::uint8_t>& data) {
  ChunkRecord record(static_cast<std::uint32_t>(data.size()));
  record.Get()->chunkId = chunkId;
  record.Get()->size = static_cast<std::int32_t>(data.size());
  if (!data.empty()) std::memcpy(record.Get()->data, data.data(), data.size());
  return record;
}

std::vector<std::uint8_t> ChunkRecord::Data() const {
  const auto bytes = static_cast<std::uint32_t>(std::max(Get()->size, 0));
  const auto* begin = reinterpret_cast<const std::uint8_t*>(Get()->data);
  // A negative size reads as zero and a size above the capacity is cut to the capacity, so the
  // copy stays inside the allocated data.
  return std::vector<std::uint8_t>(begin, begin + std::min(bytes, capacity));
}
