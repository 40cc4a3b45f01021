#pragma once

#include <cstdint>
#include <memory>
#include <string>

class SharedMemory;

// A block of memory named within the user's session: the first user creates
// it, later ones open it. A 64-byte header ("SMEM", zero, the data size) lets
// an opener check that the block is what it expects; the data area follows.
//
// Open and Close run on the constructing thread; the data area is guarded by
// its user.
class SharedSegment {
 public:
  static constexpr std::uint64_t kHeaderBytes = 64;

  // Fills a newly created data area before any other user can open it.
  using DataInitialiser = void (*)(void* data, std::uint64_t size);

  // The segment of this name with `size` data bytes, or null on failure.
  // Mismatching segments are reported on standard error.
  static SharedSegment* Open(const char* name, std::uint64_t size, DataInitialiser initialise = nullptr);
  // Start of the data area; null for a null segment.
  static void* Data(const SharedSegment* segment);
  // Whether Open created the mapping; false for a null segment.
  static bool WasCreated(const SharedSegment* segment);
  // Releases the segment; the last user of the name lets the mapping go.
  static void Close(SharedSegment* segment);

  SharedSegment(const SharedSegment&) = delete;
  SharedSegment& operator=(const SharedSegment&) = delete;

 private:
  SharedSegment(const char* name, std::uint64_t size);
  ~SharedSegment();

  bool AttachCreated(DataInitialiser initialise);
  bool AttachExisting();

  std::string name;
  unsigned char* view = nullptr;
  std::unique_ptr<SharedMemory> mapping;
  std::uint64_t size;
  bool created = false;
};

// For owners that want Close to run on scope exit.
struct SharedSegmentCloser {
  void operator()(SharedSegment* segment) const { SharedSegment::Close(segment); }
};
using SharedSegmentPtr = std::unique_ptr<SharedSegment, SharedSegmentCloser>;
