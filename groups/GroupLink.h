#pragma once

#include <cstdint>

#include "groups/GroupTable.h"
#include "groups/SharedSegment.h"

class IPlugBase;

// Mirrors an instance's linked parameters with the other members of its group
// through the session's group table. A change is published into the table by
// the instance where it happened; every other member takes it at its next poll.
//
// A link holds a member entry only while its instance is in a group. Without a
// segment, or without a free entry when it joins (all 128 taken), the link does
// nothing and the instance works alone; a join that finds no free entry is
// reported to the user through the plug-in (IPlugBase::ReportToUser).
class GroupLink {
 public:
  static constexpr std::uint64_t kTableBytes = sizeof(GroupTable);
  static constexpr int kMaxLinked = 128;

  // Constructing thread, under the factory lock: opens or creates the segment.
  // Starts ungrouped, without a member entry.
  GroupLink(IPlugBase* plug, const char* segmentName);
  // Destroying thread: frees the member entry and lets the segment go.
  ~GroupLink();
  GroupLink(const GroupLink&) = delete;
  GroupLink& operator=(const GroupLink&) = delete;

  // Constructing thread: the parameters the group shares, by index.
  void SetLinkedList(int count, const int* indices);

  // Parameter-change handler's thread, under the plug-in lock: "Group" changed.
  // Joining claims a member entry if the link has none; leaving frees it.
  void JoinGroup(int g);
  void LeaveGroup();
  // Parameter-change handler's thread, under the plug-in lock: end of every handled change.
  // Writes the linked values that changed since the group last had them from us or we took
  // them (all values right after joining), and marks the other members; nothing else is
  // written, so edits of others waiting in the table are not overwritten by changes of ours
  // that concern no one ("Input level" moved by auto input every block).
  void Publish();
  // Audio thread at block start, or user-interface thread in the idle pass;
  // takes the plug-in lock. Allocation-free.
  void Poll();

  bool HasSegment() const { return table != nullptr; }
  // Own member entry while grouped, -1 otherwise.
  int Slot() const { return slot; }
  // The last join found every member entry taken; cleared by the next join or leave.
  bool NoFreeSlot() const { return noFreeSlot; }
  bool Ungrouped() const { return ungrouped; }
  int Group() const { return group; }

 private:
  bool CanTakePart() const { return table != nullptr && slot >= 0; }
  void ReportNoFreeSlot(int g);
  void ReleaseEntry();
  bool WriteChangedColumns();
  void RememberLinkedValues();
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
  bool noFreeSlot = false;
  int refusedGroup = -1;  // the group the last refused join asked for
  bool wholeRowDue = false;  // joined: our values become the group's
  double known[kValueColumns] = {};  // each linked value as the group last had it from us or gave it
  int linkedCount = 0;
  int linked[kMaxLinked] = {};
  SharedSegment* segment = nullptr;
  GroupTable* table = nullptr;
};
