#include "groups/GroupLink.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "core/ChangeSource.h"
#include "core/IPlugBase.h"

namespace {

constexpr int kIdle = 0;
constexpr int kPolling = 1;
constexpr int kPublishing = 2;

}  // namespace

GroupLink::GroupLink(IPlugBase* owner, const char* segmentName) : plug(owner) {
  std::lock_guard guard(plug->PlugLock());
  segment = SharedSegment::Open(segmentName, kTableBytes, InitialiseGroupTable);
  table = static_cast<GroupTable*>(SharedSegment::Data(segment));
  if (table != nullptr) ClaimFirstFreeEntry();
}

GroupLink::~GroupLink() {
  std::lock_guard guard(plug->PlugLock());
  // The entry keeps its group and pending: later publishes still mark it, harmlessly.
  if (CanTakePart()) StoreShared(table->members[slot].owner, -1);
  // Every instance lets its view go; the mapping lives on while any other holds it.
  table = nullptr;
  SharedSegment::Close(segment);
  segment = nullptr;
}

void GroupLink::ClaimFirstFreeEntry() {
  // Another process may claim at the same moment: an entry is ours only if we swapped it.
  for (int k = 0; k < kMemberSlots; ++k) {
    if (ExchangeShared(table->members[k].owner, -1, k)) {
      slot = k;
      return;
    }
  }
}

void GroupLink::SetLinkedList(int count, const int* indices) {
  linkedCount = indices == nullptr ? 0 : std::clamp(count, 0, kMaxLinked);
  std::copy_n(indices, linkedCount, linked);
}

void GroupLink::JoinGroup(int g) {
  std::lock_guard guard(plug->PlugLock());
  if (!CanTakePart() || g < 0 || g >= kGroupSlots) return;
  StoreShared(table->members[slot].group, g);
  StoreShared(table->members[slot].pending, std::uint8_t{1});
  group = g;
  ungrouped = false;
}

void GroupLink::LeaveGroup() {
  std::lock_guard guard(plug->PlugLock());
  if (!CanTakePart()) return;
  StoreShared(table->members[slot].group, -1);
  ungrouped = true;
}

// The row is written before anyone is marked, so a member that sees its mark
// finds the whole row.
void GroupLink::Publish() {
  std::lock_guard guard(plug->PlugLock());
  if (!CanTakePart() || ungrouped || busy != kIdle) return;
  busy = kPublishing;
  for (int i = 0; i < ValueColumnCount(); ++i) StoreShared(table->values[group][i], plug->Param(i)->Value());
  MarkOtherMembers();
  StoreShared(table->groupDirty[group], std::uint8_t{1});
  busy = kIdle;
}

void GroupLink::MarkOtherMembers() {
  for (int k = 0; k < kMemberSlots; ++k) {
    if (k != slot && LoadShared(table->members[k].group) == group) {
      StoreShared(table->members[k].pending, std::uint8_t{1});
    }
  }
}

void GroupLink::Poll() {
  std::lock_guard guard(plug->PlugLock());
  if (!CanTakePart() || ungrouped || busy != kIdle) return;
  if (LoadShared(table->groupDirty[group]) != 1) return;
  if (LoadShared(table->members[slot].pending) != 1) return;
  busy = kPolling;
  // Cleared before reading: a publish landing while we read marks us again.
  StoreShared(table->members[slot].pending, std::uint8_t{0});
  TakePublishedRow();
  ClearGroupDirtyWhenTaken();
  busy = kIdle;
}

void GroupLink::TakePublishedRow() {
  for (int i = 0; i < ValueColumnCount(); ++i) {
    const double published = LoadShared(table->values[group][i]);
    IPlugParam* param = plug->Param(i);
    // A non-finite value is nobody's setting: it is left in the table, not taken.
    if (published == param->Value() || !IsLinked(i) || !param->SetValue(published)) continue;
    // Our own publish is skipped while busy, so the change is not echoed back.
    plug->HandleParamChange(i, kChangeFromPlug);
    plug->NotifyHostValue(i, param->Normalized());
  }
}

// A publish may mark a member between our look and our clear; looking again
// after the clear puts the flag back rather than strand that member.
void GroupLink::ClearGroupDirtyWhenTaken() {
  if (AnyMemberPending()) return;
  StoreShared(table->groupDirty[group], std::uint8_t{0});
  if (AnyMemberPending()) StoreShared(table->groupDirty[group], std::uint8_t{1});
}

bool GroupLink::AnyMemberPending() const {
  for (const MemberEntry& entry : table->members) {
    if (LoadShared(entry.group) == group && LoadShared(entry.pending) == 1) return true;
  }
  return false;
}

int GroupLink::ValueColumnCount() const { return std::min(plug->ParamCount(), kValueColumns); }

bool GroupLink::IsLinked(int index) const {
  return std::find(linked, linked + linkedCount, index) != linked + linkedCount;
}
