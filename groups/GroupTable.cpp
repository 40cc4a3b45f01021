/*
 * Fills a newly created group table: no group dirty, every member entry free and in no group, and
 * every value cell -1.0. A null or too small area is left untouched.
 */
#include "groups/GroupTable.h"

void InitialiseGroupTable(void* data, std::uint64_t size) {
  if (data == nullptr || size < sizeof(GroupTable)) return;
  auto* table = static_cast<GroupTable*>(data);
  for (std::uint8_t& dirty : table->groupDirty) StoreShared(dirty, std::uint8_t{0});
  for (MemberEntry& entry : table->members) {
    StoreShared(entry.owner, -1);
    StoreShared(entry.pending, std::uint8_t{0});
    StoreShared(entry.group, -1);
  }
  for (auto& row : table->values) {
    for (double& cell : row) StoreShared(cell, -1.0);
  }
}
