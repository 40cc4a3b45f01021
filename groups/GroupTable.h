#pragma once

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>

// The group table: the data area of the "Spoolex" segment, shared by every
// instance of the user's session, little-endian, 34336 bytes.
//
// Instances touch it without a lock between them, so every field is read and
// written as one aligned whole value through the helpers below.

inline constexpr int kGroupSlots = 32;
inline constexpr int kMemberSlots = 128;
inline constexpr int kValueColumns = 128;

struct MemberEntry {
  std::int32_t owner;    // -1 free, else the entry's own index
  std::uint8_t pending;  // 1: a change published in this member's group waits for it
  std::uint8_t reserved[3];
  std::int32_t group;  // 0..31, -1 for none
};

struct GroupTable {
  std::uint8_t groupDirty[kGroupSlots];  // 1 while a group's change is not taken by every member
  MemberEntry members[kMemberSlots];
  double values[kGroupSlots][kValueColumns];  // last published value per group and parameter
};

static_assert(std::endian::native == std::endian::little, "the group table is little-endian");
static_assert(sizeof(MemberEntry) == 12);
static_assert(offsetof(MemberEntry, pending) == 4 && offsetof(MemberEntry, group) == 8);
static_assert(offsetof(GroupTable, members) == 32);
static_assert(offsetof(GroupTable, values) == 1568);
static_assert(sizeof(GroupTable) == 34336);

// Initial contents of a newly created table: no dirty group, every entry free,
// every value -1.0. Fits SharedSegment's DataInitialiser.
void InitialiseGroupTable(void* data, std::uint64_t size);

template <typename T>
T LoadShared(const T& field) {
  static_assert(std::atomic_ref<T>::is_always_lock_free, "shared across processes");
  return std::atomic_ref<T>(const_cast<T&>(field)).load();
}

template <typename T>
void StoreShared(T& field, T value) {
  std::atomic_ref<T>(field).store(value);
}

// Sets field to desired if it still holds expected.
template <typename T>
bool ExchangeShared(T& field, T expected, T desired) {
  return std::atomic_ref<T>(field).compare_exchange_strong(expected, desired);
}
