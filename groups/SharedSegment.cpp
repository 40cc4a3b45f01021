/*
 * Opens or creates a named shared memory block whose data area follows a 64-byte header, and
 * checks that header on open. Open asks SharedMemory for an object of the data size plus the
 * header bytes. A creator maps it, runs the initialiser on the data area, then writes the size and
 * the magic. An opener maps at most what exists and refuses a block whose magic, recorded size or
 * length differs. Failures return null, with mismatches and a foreign owner reported on standard
 * error; Close deletes the segment along with its mapping.
 */
#include "groups/SharedSegment.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

#include "platform/shm/SharedMemory.h"

static_assert(std::endian::native == std::endian::little, "the segment header is little-endian");

namespace {

// Bytes 0-3 hold this magic, and bytes 8-15 hold the data size as a 64-bit value.
constexpr unsigned char kMagic[4] = {'S', 'M', 'E', 'M'};
constexpr std::size_t kSizeOffset = 8;

void ReportInvalidHeader(const char* name, std::uint64_t size) {
  std::fprintf(stderr, "shmem(\"%s\", %lld) failed: invalid header\n", name, static_cast<long long>(size));
}

// Groups stay off until the object is gone, and only its owner or root can remove it: say so.
void ReportForeignOwner(const char* name, std::uint64_t size) {
  const std::string path = "/dev/shm" + SharedMemory::SystemName(name);
  std::fprintf(stderr,
               "shmem(\"%s\", %lld) failed: %s or %s.lock belongs to another user, so instance groups are "
               "off. Have that user or root remove both files, then start the host again.\n",
               name, static_cast<long long>(size), path.c_str(), path.c_str());
}

void ReportSizeMismatch(const char* name, std::uint64_t size, std::uint64_t found) {
  std::fprintf(stderr, "shmem(\"%s\", %lld) failed: size mismatch (found %lld)\n", name,
               static_cast<long long>(size), static_cast<long long>(found));
}

}  // namespace

SharedSegment::SharedSegment(const char* newName, std::uint64_t newSize) : name(newName), size(newSize) {}

SharedSegment::~SharedSegment() = default;

SharedSegment* SharedSegment::Open(const char* name, std::uint64_t size, DataInitialiser initialise) try {
  // Rejects a size where adding the 64 header bytes would overflow size_t.
  if (name == nullptr || size > std::numeric_limits<std::size_t>::max() - kHeaderBytes) return nullptr;
  SharedSegmentPtr segment(new (std::nothrow) SharedSegment(name, size));
  if (!segment) return nullptr;
  SharedMemory::Outcome outcome = SharedMemory::Outcome::kFailed;
  segment->mapping = SharedMemory::OpenOrCreate(SharedMemory::SystemName(name), size + kHeaderBytes, &outcome);
  switch (outcome) {
    case SharedMemory::Outcome::kOpened:
      return segment->AttachExisting() ? segment.release() : nullptr;
    case SharedMemory::Outcome::kCreated:
      segment->created = true;
      return segment->AttachCreated(initialise) ? segment.release() : nullptr;
    case SharedMemory::Outcome::kForeignOwner:
      ReportForeignOwner(name, size);
      return nullptr;
    case SharedMemory::Outcome::kFailed:
      return nullptr;
  }
  // Reached only by an outcome outside the four listed.
  return nullptr;
} catch (...) {
  return nullptr;
}

bool SharedSegment::AttachCreated(DataInitialiser initialise) {
  view = static_cast<unsigned char*>(mapping->Map(size + kHeaderBytes));
  if (view == nullptr) return false;
  if (initialise != nullptr) initialise(view + kHeaderBytes, size);
  // The header goes last: a creator that dies halfway leaves an invalid header, not a table.
  std::memcpy(view + kSizeOffset, &size, sizeof size);
  std::memcpy(view, kMagic, sizeof kMagic);
  mapping->Ready();
  return true;
}

bool SharedSegment::AttachExisting() {
  // Too short to hold the header, so neither the magic nor the size can be read.
  if (mapping->Bytes() < kHeaderBytes) {
    ReportInvalidHeader(name.c_str(), size);
    return false;
  }
  const std::size_t wanted = static_cast<std::size_t>(size + kHeaderBytes);
  // Maps no more than the object holds. For example, a data size of 1000 wants 1064 bytes; an
  // object of 100 bytes is mapped as 100 and is refused below once the header checks pass.
  const std::size_t mapped = std::min(mapping->Bytes(), wanted);
  view = static_cast<unsigned char*>(mapping->Map(mapped));
  if (view == nullptr) return false;
  if (std::memcmp(view, kMagic, sizeof kMagic) != 0) {
    ReportInvalidHeader(name.c_str(), size);
    return false;
  }
  std::uint64_t found = 0;
  std::memcpy(&found, view + kSizeOffset, sizeof found);
  if (found != size) {
    ReportSizeMismatch(name.c_str(), size, found);
    return false;
  }
  // A header that promises more than the object holds is not ours either.
  if (mapped < wanted) {
    ReportInvalidHeader(name.c_str(), size);
    return false;
  }
  return true;
}

void* SharedSegment::Data(const SharedSegment* segment) {
  return segment != nullptr && segment->view != nullptr ? segment->view + kHeaderBytes : nullptr;
}

bool SharedSegment::WasCreated(const SharedSegment* segment) { return segment != nullptr && segment->created; }

void SharedSegment::Close(SharedSegment* segment) {
  if (segment == nullptr) return;
  segment->created = false;
  delete segment;
}
