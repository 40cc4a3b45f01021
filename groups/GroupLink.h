#pragma once

#include <cstdint>

#include "groups/GroupTable.h"
#include "groups/SharedSegment.h"

class IPlugBase;

// Mirrors an instance's linked parameters with the other members of its group
// through the session's group table. A change is published into the table by
// the instance where it happened; every other member takes it at its next poll.
//
// Without a segment, or without a member entry of its own (all 128 taken),
// the link does nothing and the instance works alone.
class GroupLink {
 public:
  static constexpr std::uint64_t kTableBytes = sizeof(GroupTable);
  static constexpr int kMaxLinked = 128;

  // Constructing thread, under the factory lock: opens or creates the segment
  // and claims a member entry. Starts ungrouped.
  GroupLink(IPlugBase* plug, const char* segmentName);
  // Constructing thread: frees the member entry and lets the segment go.
  ~GroupLink();
  GroupLink(const GroupLink&) = delete;
  GroupLink& operator=(const GroupLink&) = delete;

  // Constructing thread: the parameters the group shares, by index.
  void SetLinkedList(int count, const int* indices);

  // Parameter-change handler's thread, under the plug-in lock: "Group" changed.
  void JoinGroup(int g);
  void LeaveGroup();
  // Parameter-change handler's thread, under the plug-in lock: end of every handled change.
  void Publish();
  // Audio thread at block start, or user-interface thread in the idle pass;
  // takes the plug-in lock. Allocation-free.
  void Poll();

  bool HasSegment() const { return table != nullptr; }
  // Own member entry, -1 when none could be claimed.
  int Slot() const { return slot; }
  bool Ungrouped() const { return ungrouped; }
  int Group() const { return group; }

 private:
  bool CanTakePart() const { return table != nullptr && slot >= 0; }
  int ValueColumnCount() const;
  bool IsLinked(int index) const;
  void ClaimFirstFreeEntry();
  void MarkOtherMembers();
  void TakePublishedRow();
  void ClearGroupDirtyWhenTaken();
  bool AnyMemberPending() const;

  IPlugBase* plug;
  int busy = 0;  // 0 idle, 1 polling, 2 publishing
  int group = -1;
  bool ungrouped = true;
  int slot = -1;
  int linkedCount = 0;
  int linked[kMaxLinked] = {};
  SharedSegment* segment = nullptr;
  GroupTable* table = nullptr;
};
