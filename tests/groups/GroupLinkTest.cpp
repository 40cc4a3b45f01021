#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "groups/GroupLink.h"
#include "groups/GroupTable.h"
#include "groups/SharedSegment.h"
#include "plugin/SpoolexParams.h"
#include "tests/groups/GroupTestPlug.h"

namespace {

constexpr int kGroup2 = 2;       // "Group 2" as the parameter's value
constexpr int kGroup2Index = 1;  // ... and as the table's group index

bool Reported(const GroupTestPlug& plug, int index) {
  return std::any_of(plug.changes.begin(), plug.changes.end(), [&](const GroupTestPlug::Change& change) {
    return change.index == index && change.source == kChangeFromPlug;
  });
}

int PlugChangeCount(const GroupTestPlug& plug) {
  return static_cast<int>(std::count_if(plug.changes.begin(), plug.changes.end(),
                                        [](const GroupTestPlug::Change& c) { return c.source == kChangeFromPlug; }));
}

const GroupTestPlug::HostValue* HostValueFor(const GroupTestPlug& plug, int index) {
  for (const auto& told : plug.hostValues) {
    if (told.index == index) return &told;
  }
  return nullptr;
}

void ForgetCalls(GroupTestPlug& plug) {
  plug.changes.clear();
  plug.hostValues.clear();
}

class GroupLinkTest : public testing::Test {
 protected:
  static std::unique_ptr<GroupTestPlug> NewPlug() { return std::make_unique<GroupTestPlug>("Spoolex"); }

  // The table as one more user of the segment sees it; open only while an instance holds it.
  GroupTable& Table() {
    if (!observer) observer.reset(SharedSegment::Open("Spoolex", sizeof(GroupTable)));
    return *static_cast<GroupTable*>(SharedSegment::Data(observer.get()));
  }

  std::vector<unsigned char> Snapshot() {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&Table());
    return {bytes, bytes + sizeof(GroupTable)};
  }

  // What another instance's publish leaves behind for the member in `slot`.
  void PublishForeign(int column, double value, int slot) {
    GroupTable& table = Table();
    StoreShared(table.values[kGroup2Index][column], value);
    StoreShared(table.members[slot].pending, std::uint8_t{1});
    StoreShared(table.groupDirty[kGroup2Index], std::uint8_t{1});
  }

  // A grouped instance that has taken everything there was to take.
  static void JoinGroup2(GroupTestPlug& plug) {
    plug.Edit(kGroup, kGroup2);
    plug.Link().Poll();
    ForgetCalls(plug);
  }

  SharedSegmentPtr observer;
};

// An entry is held only while in a group: ungrouped instances, however many, take none.
TEST_F(GroupLinkTest, InstancesHoldAnEntryOnlyWhileGrouped) {
  auto a = NewPlug();
  auto b = NewPlug();
  EXPECT_EQ(a->Link().Slot(), -1);
  EXPECT_EQ(b->Link().Slot(), -1);
  const GroupTable& table = Table();
  for (int k = 0; k < kMemberSlots; ++k) {
    EXPECT_EQ(table.members[k].owner, -1) << "entry " << k;
    EXPECT_EQ(table.members[k].group, -1) << "entry " << k;
    EXPECT_EQ(table.members[k].pending, 0) << "entry " << k;
  }
  EXPECT_TRUE(std::all_of(&table.values[0][0], &table.values[0][0] + kGroupSlots * kValueColumns,
                          [](double v) { return v == -1.0; }));

  JoinGroup2(*b);
  JoinGroup2(*a);
  EXPECT_EQ(b->Link().Slot(), 0);
  EXPECT_EQ(a->Link().Slot(), 1);
  EXPECT_EQ(table.members[1].owner, 1);
  EXPECT_EQ(table.members[1].group, kGroup2Index);

  b->Edit(kGroup, 0);
  EXPECT_EQ(b->Link().Slot(), -1);
  EXPECT_EQ(table.members[0].owner, -1);
  EXPECT_EQ(table.members[0].group, -1);
  auto c = NewPlug();
  JoinGroup2(*c);
  EXPECT_EQ(c->Link().Slot(), 0);

  // Every instance used to take an entry, grouped or not: the 129th of a session never linked.
  std::vector<std::unique_ptr<GroupTestPlug>> ungrouped;
  for (int k = 0; k < kMemberSlots; ++k) ungrouped.push_back(NewPlug());
  auto late = NewPlug();
  JoinGroup2(*late);
  c->Edit(kDeckType, 5);
  late->Link().Poll();
  EXPECT_EQ(late->Value(kDeckType), 5);
}

TEST_F(GroupLinkTest, UngroupedInstancesNeitherWriteNorTake) {
  auto a = NewPlug();
  auto b = NewPlug();
  const std::vector<unsigned char> before = Snapshot();
  a->Edit(kDeckType, 3);
  a->Link().Publish();
  b->Link().Poll();
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(b->Value(kDeckType), 0);
  EXPECT_TRUE(b->changes.empty());
}

TEST_F(GroupLinkTest, JoiningPublishesAndOwnPollClearsTheMarks) {
  auto a = NewPlug();
  a->Edit(kDeckType, 4);
  a->Edit(kGroup, kGroup2);
  const GroupTable& table = Table();
  EXPECT_EQ(table.members[0].group, kGroup2Index);
  EXPECT_EQ(table.members[0].pending, 1);
  EXPECT_EQ(table.groupDirty[kGroup2Index], 1);
  for (int i = 0; i < kNumParams; ++i) EXPECT_EQ(table.values[kGroup2Index][i], a->Value(i)) << "column " << i;

  ForgetCalls(*a);
  a->Link().Poll();
  EXPECT_TRUE(a->changes.empty()) << "its own values are not news to it";
  EXPECT_EQ(table.members[0].pending, 0);
  EXPECT_EQ(table.groupDirty[kGroup2Index], 0);
}

TEST_F(GroupLinkTest, JoiningMemberHandsItsLinkedValuesToTheGroup) {
  struct Case {
    int index;
    double value;
  };
  // "Hiss" keeps its default on both sides, so there is nothing to take.
  const Case linkedValues[] = {{kAutoInput, 1},        {kAutoInputLevel, 2}, {kBiasLevel, 2}, {kDeckType, 5},
                               {kHiss, 1},             {kOutputCompensation, 0}, {kBypass, 1}, {kHissLevel, -70}};
  auto a = NewPlug();
  auto b = NewPlug();
  JoinGroup2(*a);
  for (const Case& c : linkedValues) b->Edit(c.index, c.value);
  b->Edit(kInputLevel, 6);
  b->Edit(kOutputLevel, -3);
  b->Edit(kGroup, kGroup2);
  b->Link().Poll();
  EXPECT_EQ(Table().members[0].pending, 1);

  a->Link().Poll();
  for (const Case& c : linkedValues) {
    SCOPED_TRACE(a->Param(c.index)->name);
    EXPECT_EQ(a->Value(c.index), c.value);
    const bool differed = c.index != kHiss;
    EXPECT_EQ(Reported(*a, c.index), differed);
    const GroupTestPlug::HostValue* told = HostValueFor(*a, c.index);
    ASSERT_EQ(told != nullptr, differed);
    if (told) {
      EXPECT_DOUBLE_EQ(told->normalized, a->Param(c.index)->Normalized());
    }
  }
  EXPECT_EQ(PlugChangeCount(*a), 7);
  EXPECT_EQ(a->Value(kInputLevel), 0);
  EXPECT_EQ(a->Value(kOutputLevel), 0);
  EXPECT_EQ(a->Value(kGroup), kGroup2);

  // A's handler ran while polling: its publish is held back, nothing echoes to B.
  const GroupTable& table = Table();
  EXPECT_EQ(table.members[1].pending, 0);
  EXPECT_EQ(table.groupDirty[kGroup2Index], 0);
  EXPECT_EQ(table.values[kGroup2Index][kInputLevel], 6);
}

TEST_F(GroupLinkTest, PerInstanceColumnsNeverTravel) {
  auto a = NewPlug();
  JoinGroup2(*a);
  PublishForeign(kInputLevel, 12, 0);
  PublishForeign(kOutputLevel, -12, 0);
  PublishForeign(kGroup, 5, 0);
  a->Link().Poll();
  EXPECT_TRUE(a->changes.empty());
  EXPECT_EQ(a->Value(kInputLevel), 0);
  EXPECT_EQ(a->Value(kOutputLevel), 0);
  EXPECT_EQ(a->Value(kGroup), kGroup2);
  EXPECT_EQ(Table().members[0].pending, 0);
}

TEST_F(GroupLinkTest, LevelChangeOfOneMemberPublishesNothing) {
  auto a = NewPlug();
  auto b = NewPlug();
  JoinGroup2(*a);
  JoinGroup2(*b);
  a->Link().Poll();
  const std::vector<unsigned char> before = Snapshot();
  a->Edit(kInputLevel, 4);
  a->Edit(kOutputLevel, -2);
  EXPECT_EQ(Snapshot(), before);
  b->Link().Poll();
  EXPECT_TRUE(b->changes.empty());
  EXPECT_EQ(b->Value(kInputLevel), 0);
}

// A member whose "Input level" moves every block (auto input) used to publish its whole row every
// block: an edit of another member landing between its poll and its publish was overwritten, and
// the editing member then took its old value back. Only changed linked values are published now.
TEST_F(GroupLinkTest, ChangesOfNoConcernDoNotOverwriteAnEditWaitingForUs) {
  auto a = NewPlug();
  auto b = NewPlug();
  JoinGroup2(*a);
  JoinGroup2(*b);
  a->Link().Poll();
  ForgetCalls(*a);
  a->Link().Poll();      // the block starts: nothing to take yet
  b->Edit(kDeckType, 3);  // B's edit lands in the table, marking A
  a->Edit(kInputLevel, -7.5);  // the rest of A's block: auto input moves "Input level"
  b->Link().Poll();
  EXPECT_EQ(b->Value(kDeckType), 3) << "B keeps its edit";
  a->Link().Poll();  // A's next block
  EXPECT_EQ(a->Value(kDeckType), 3) << "A takes B's edit";
  EXPECT_EQ(Table().values[kGroup2Index][kDeckType], 3);

  // A linked change of A's own is published, and only that column.
  a->Edit(kBiasLevel, 2);
  EXPECT_EQ(Table().values[kGroup2Index][kBiasLevel], 2);
  EXPECT_EQ(Table().values[kGroup2Index][kInputLevel], 0) << "not published since the join";
  b->Link().Poll();
  EXPECT_EQ(b->Value(kBiasLevel), 2);
}

TEST_F(GroupLinkTest, MemberThatLeftIsNoLongerMarked) {
  auto a = NewPlug();
  auto b = NewPlug();
  JoinGroup2(*a);
  JoinGroup2(*b);
  b->Edit(kGroup, 0);
  EXPECT_EQ(Table().members[1].group, -1);
  EXPECT_TRUE(b->Link().Ungrouped());
  a->Edit(kDeckType, 6);
  EXPECT_EQ(Table().members[1].pending, 0);
  b->Link().Poll();
  EXPECT_EQ(b->Value(kDeckType), 0);
}

TEST_F(GroupLinkTest, DestroyedInstanceFreesItsEntryForTheNext) {
  auto a = NewPlug();
  auto b = NewPlug();
  JoinGroup2(*a);
  JoinGroup2(*b);
  a.reset();
  const GroupTable& table = Table();
  EXPECT_EQ(table.members[0].owner, -1);
  EXPECT_EQ(table.members[0].group, -1) << "out of the group before it is free";
  EXPECT_EQ(table.members[1].owner, 1);
  b->Edit(kDeckType, 2);
  EXPECT_EQ(table.members[0].pending, 0);
  auto c = NewPlug();
  JoinGroup2(*c);
  EXPECT_EQ(c->Link().Slot(), 0);
}

TEST_F(GroupLinkTest, OutOfRangeValuesAreClampedUnsteppedOnTaking) {
  struct Case {
    int index;
    double published;
    double taken;
  };
  const Case cases[] = {
      {kDeckType, 12, 7},          {kDeckType, -3, 0},          {kHissLevel, -200, -100},
      {kHissLevel, 0, -60},        {kBiasLevel, 2.5, 2},        {kHissLevel, -70.4, -70.4},
      {kAutoInputLevel, 1.5, 1.5},
  };
  auto a = NewPlug();
  JoinGroup2(*a);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << a->Param(c.index)->name << " published as " << c.published);
    ForgetCalls(*a);
    PublishForeign(c.index, c.published, 0);
    a->Link().Poll();
    EXPECT_EQ(a->Value(c.index), c.taken);
    EXPECT_TRUE(Reported(*a, c.index));
    ASSERT_NE(HostValueFor(*a, c.index), nullptr);
    EXPECT_DOUBLE_EQ(HostValueFor(*a, c.index)->normalized, a->Param(c.index)->Normalized());
  }
}

TEST_F(GroupLinkTest, NonFiniteValuesAreNotTaken) {
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  const double kInf = std::numeric_limits<double>::infinity();
  auto a = NewPlug();
  JoinGroup2(*a);
  for (const double bad : {kNaN, kInf, -kInf}) {
    SCOPED_TRACE(bad);
    ForgetCalls(*a);
    const double biasBefore = a->Value(kBiasLevel);
    PublishForeign(kDeckType, bad, 0);
    PublishForeign(kHissLevel, bad, 0);
    PublishForeign(kBiasLevel, biasBefore == 1 ? 2 : 1, 0);
    a->Link().Poll();
    EXPECT_EQ(a->Value(kDeckType), 0);
    EXPECT_EQ(a->Value(kHissLevel), -76);
    EXPECT_NE(a->Value(kBiasLevel), biasBefore) << "the finite rest of the row is still taken";
    EXPECT_EQ(PlugChangeCount(*a), 1);
    EXPECT_EQ(Table().members[0].pending, 0);
  }
}

// With every entry held by a grouped instance, one more that chooses a group runs alone, writes
// nothing, and says so once per choice (the host's echo and states bring the same choice back).
TEST_F(GroupLinkTest, JoinWithoutAFreeEntryIsReportedAndWritesNothing) {
  std::vector<std::unique_ptr<GroupTestPlug>> members;
  for (int k = 0; k < kMemberSlots; ++k) {
    members.push_back(NewPlug());
    JoinGroup2(*members.back());
    ASSERT_EQ(members.back()->Link().Slot(), k);
  }
  auto extra = NewPlug();
  EXPECT_TRUE(extra->Link().HasSegment());

  const std::vector<unsigned char> before = Snapshot();
  testing::internal::CaptureStderr();
  extra->Edit(kGroup, kGroup2);
  extra->Edit(kGroup, kGroup2);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said,
            "Spoolex could not join \"Group 2\": all 128 group places of this session are taken by other "
            "instances, so this one plays on alone. Set an instance you do not need to \"No group\" or "
            "remove it, then choose the group here again.\n");
  EXPECT_TRUE(extra->Link().NoFreeSlot());
  EXPECT_TRUE(extra->Link().Ungrouped());
  EXPECT_EQ(extra->Link().Slot(), -1);
  extra->Edit(kDeckType, 4);
  extra->Link().Poll();
  EXPECT_EQ(Snapshot(), before);

  members[7]->Edit(kGroup, 0);
  testing::internal::CaptureStderr();
  extra->Edit(kGroup, kGroup2);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(extra->Link().NoFreeSlot());
  EXPECT_EQ(extra->Link().Slot(), 7);
  EXPECT_FALSE(extra->Link().Ungrouped());
}

TEST_F(GroupLinkTest, WithoutASegmentEveryInstanceWorksAlone) {
  GroupTestPlug a("no/such");
  GroupTestPlug b("no/such");
  for (GroupTestPlug* plug : {&a, &b}) {
    EXPECT_FALSE(plug->Link().HasSegment());
    EXPECT_EQ(plug->Link().Slot(), -1);
    plug->Edit(kGroup, kGroup2);
    EXPECT_TRUE(plug->Link().Ungrouped());
  }
  a.Edit(kDeckType, 4);
  ForgetCalls(b);
  b.Link().Poll();
  b.Link().LeaveGroup();
  EXPECT_EQ(a.Value(kDeckType), 4);
  EXPECT_EQ(b.Value(kDeckType), 0);
  EXPECT_TRUE(b.changes.empty());
}

}  // namespace
