#pragma once

#include <cstdint>
#include <vector>

#include "aax/interface/AAX_SPlugInChunk.h"
#include "aax/interface/AAX_Types.h"

// A saved state as the host keeps it: the chunk header and room for its data.
class ChunkRecord {
 public:
  explicit ChunkRecord(std::uint32_t dataBytes = 0);
  // A record holding the given bytes under chunkId.
  static ChunkRecord WithData(AAX_CTypeID chunkId, const std::vector<std::uint8_t>& data);

  AAX_SPlugInChunk* Get() { return reinterpret_cast<AAX_SPlugInChunk*>(storage.data()); }
  const AAX_SPlugInChunk* Get() const { return reinterpret_cast<const AAX_SPlugInChunk*>(storage.data()); }
  std::uint32_t Capacity() const { return capacity; }
  // The data bytes the header counts (at most the capacity).
  std::vector<std::uint8_t> Data() const;

 private:
  std::uint32_t capacity;
  std::vector<std::uint64_t> storage;  // 8-byte aligned
};
