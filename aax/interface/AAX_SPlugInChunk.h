#pragma once

#include <cstddef>
#include <cstdint>

// A saved state as the host keeps it: a fixed header and the data behind it.
// The host allocates offsetof(AAX_SPlugInChunk, data) + size bytes.
struct AAX_SPlugInChunk {
  std::int32_t size;            // bytes of data
  std::int32_t version;
  std::uint32_t manufacturerId;
  std::uint32_t productId;
  std::uint32_t plugInId;
  std::uint32_t chunkId;
  char name[32];
  char data[1];
};

static_assert(offsetof(AAX_SPlugInChunk, size) == 0);
static_assert(offsetof(AAX_SPlugInChunk, chunkId) == 20);
static_assert(offsetof(AAX_SPlugInChunk, data) == 56);

constexpr std::size_t kAAX_ChunkHeaderBytes = offsetof(AAX_SPlugInChunk, data);
