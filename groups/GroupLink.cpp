#include "groups/GroupLink.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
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
}

GroupLink::~GroupLink() {
  std::lock_guard guard(plug->PlugLock());
  if (CanTakePart()) ReleaseEntry();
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

// Out of every group before the entry is free, so no later publish marks an entry another
// instance may be claiming.
void GroupLink::ReleaseEntry() {
  StoreShared(table->members[slot].group, -1);
  StoreShared(table->members[slot].pending, std::uint8_t{0});
  StoreShared(table->members[slot].owner, -1);
  slot = -1;
}

void GroupLink::SetLinkedList(int count, const int* indices) {
  linkedCount = indices == nullptr ? 0 : std::clamp(count, 0, kMaxLinked);
  std::copy_n(indices, linkedCount, linked);
}

void GroupLink::JoinGroup(int g) {
  std::lock_guard guard(plug->PlugLock());
  if (table == nullptr || g < 0 || g >= kGroupSlots) return;
  // The host echoing a choice, or a state holding the same group: already there.
  if (!ungrouped && g == group) return;
  if (slot < 0) ClaimFirstFreeEntry();
  if (slot < 0) {
    ReportNoFreeSlot(g);
    return;
  }
  noFreeSlot = false;
  refusedGroup = -1;
  StoreShared(table->members[slot].group, g);
  StoreShared(table->members[slot].pending, std::uint8_t{1});
  group = g;
  ungrouped = false;
  wholeRowDue = true;
}

// Once per group asked for: the same choice comes back from the host's echo and from states.
void GroupLink::ReportNoFreeSlot(int g) {
  noFreeSlot = true;
  if (g == refusedGroup) return;
  refusedGroup = g;
  char message[512];
  std::snprintf(message, sizeof message,
                "%s could not join \"Group %d\": all %d group places of this session are taken by other "
                "instances, so this one plays on alone. Set an instance you do not need to \"No group\" "
                "or remove it, then choose the group here again.",
                plug->EffectName(), g + 1, kMemberSlots);
  plug->ReportToUser(message);
}

void GroupLink::LeaveGroup() {
  std::lock_guard guard(plug->PlugLock());
  noFreeSlot = false;
  refusedGroup = -1;
  if (!CanTakePart()) return;
  ReleaseEntry();
  ungrouped = true;
}

// The row is written before anyone is marked, so a member that sees its mark
// finds the whole change.
void GroupLink::Publish() {
  std::lock_guard guard(plug->PlugLock());
  if (!CanTakePart() || ungrouped || busy != kIdle) return;
  busy = kPublishing;
  if (WriteChangedColumns()) {
    MarkOtherMembers();
    StoreShared(table->groupDirty[group], std::uint8_t{1});
  }
  busy = kIdle;
}

bool GroupLink::WriteChangedColumns() {
  bool wrote = false;
  for (int i = 0; i < ValueColumnCount(); ++i) {
    const double v = plug->Param(i)->Value();
    if (!wholeRowDue && (!IsLinked(i) || v == known[i])) continue;
    StoreShared(table->values[group][i], v);
    known[i] = v;
    wrote = true;
  }
  wholeRowDue = false;
  return wrote;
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
  RememberLinkedValues();
  ClearGroupDirtyWhenTaken();
  busy = kIdle;
}

void GroupLink::TakePublishedRow() {
  for (int i = 0; i < ValueColumnCount(); ++i) {
    const double published = LoadShared(table->values[group][i]);
    IPlugParam* param = plug->Param(i);
    if (!IsLinked(i) || published == param->Value()) continue;
    // A non-finite value is nobody's setting: it is left in the table, not taken. One outside
    // the range is taken clamped, which may be what we hold already.
    const double before = param->Value();
    if (!param->SetValue(published) || param->Value() == before) continue;
    // Our own publish is skipped while busy, so the change is not echoed back.
    plug->HandleParamChange(i, kChangeFromPlug);
    plug->NotifyHostValue(i, param->Normalized());
  }
}

// What we hold now is what the group gave us, or what we refused and keep to ourselves.
void GroupLink::RememberLinkedValues() {
  for (int i = 0; i < ValueColumnCount(); ++i) {
    if (IsLinked(i)) known[i] = plug->Param(i)->Value();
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
