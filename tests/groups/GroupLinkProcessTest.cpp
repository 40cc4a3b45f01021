/*
 * Runs grouped linking across two processes. Instance A is a GroupTestPlug in this process, and
 * instance B lives in a HelperProcess driven by text commands whose replies are checked. The
 * fixture puts both in Group 2, polls each once and clears A's records, so each test starts from
 * agreement and sees only what its own steps cause. Tests then have B edit, or store raw values
 * and publish. After that they poll A and check its values, its change and host-value records, or
 * the shared table.
 */
#include <gtest/gtest.h>

#include <string>

#include "groups/GroupTable.h"
#include "groups/SharedSegment.h"
#include "plugin/SpoolexParams.h"
#include "tests/groups/GroupTestPlug.h"
#include "tests/groups/HelperProcess.h"

namespace {

// Builds a helper line such as "edit <index> 2". An empty value leaves a trailing space, which get
// ignores because it reads only the index.
std::string Command(const char* verb, int index, const char* value) {
  return std::string(verb) + " " + std::to_string(index) + " " + value;
}

// Instance A lives here, instance B in the helper process; both in "Group 2".
class TwoProcessGroup : public testing::Test {
 protected:
  void SetUp() override {
    a.Edit(kGroup, 2);
    // B answers with its link's slot, and -1 means it holds no member entry while ungrouped.
    ASSERT_EQ(b.Ask("plug Spoolex"), "slot -1");
    ASSERT_EQ(b.Ask(Command("edit", kGroup, "2")), "ok");
    // A joined first and took entry 0, so B gets entry 1.
    ASSERT_EQ(b.Ask("slot"), "slot 1");
    a.Link().Poll();
    ASSERT_EQ(b.Ask("poll"), "ok");
    ForgetCalls();
  }

  void ForgetCalls() {
    a.changes.clear();
    a.hostValues.clear();
  }

  // raw stores the value under the plug lock without HandleParamChange, so nothing is published
  // until the explicit publish. This lets a test push values an edit would not produce.
  void BPublishesRaw(int index, const char* value) {
    ASSERT_EQ(b.Ask(Command("raw", index, value)), "ok");
    ASSERT_EQ(b.Ask("publish"), "ok");
  }

  GroupTestPlug a{"Spoolex"};
  HelperProcess b;
};

TEST_F(TwoProcessGroup, DeckChangeTravelsBothWays) {
  EXPECT_EQ(a.Link().Slot(), 0);
  EXPECT_TRUE(a.changes.empty()) << "joining with equal values changes nothing";

  ASSERT_EQ(b.Ask(Command("edit", kDeckType, "3")), "ok");
  a.Link().Poll();
  EXPECT_EQ(a.Value(kDeckType), 3);
  ASSERT_EQ(a.changes.size(), 1u);
  EXPECT_EQ(a.changes[0].index, kDeckType);
  EXPECT_EQ(a.changes[0].source, kChangeFromPlug);
  ASSERT_EQ(a.hostValues.size(), 1u);
  EXPECT_EQ(a.hostValues[0].index, kDeckType);
  // Deck type spans 0 to 7, as the clamping test shows, so 3 is reported to the host as 3/7.
  EXPECT_DOUBLE_EQ(a.hostValues[0].normalized, 3.0 / 7.0);

  a.Edit(kDeckType, 6);
  ASSERT_EQ(b.Ask("poll"), "ok");
  EXPECT_EQ(b.Ask(Command("get", kDeckType, "")), "6");
}

TEST_F(TwoProcessGroup, LevelsAndGroupStayWithTheirInstance) {
  ASSERT_EQ(b.Ask(Command("edit", kInputLevel, "6")), "ok");
  ASSERT_EQ(b.Ask(Command("edit", kOutputLevel, "-6")), "ok");
  // Group is a per-instance column, so B's published 5 must not move A out of Group 2.
  BPublishesRaw(kGroup, "5");
  a.Link().Poll();
  EXPECT_TRUE(a.changes.empty());
  EXPECT_EQ(a.Value(kInputLevel), 0);
  EXPECT_EQ(a.Value(kOutputLevel), 0);
  EXPECT_EQ(a.Value(kGroup), 2);
}

TEST_F(TwoProcessGroup, OutOfRangeValuesAreClampedOnTaking) {
  // Both raw values go out in the single publish, so A clamps two columns, 12 to 7 and -200 to
  // -100, and reports two changes.
  ASSERT_EQ(b.Ask(Command("raw", kHissLevel, "-200")), "ok");
  BPublishesRaw(kDeckType, "12");
  a.Link().Poll();
  EXPECT_EQ(a.Value(kDeckType), 7);
  EXPECT_EQ(a.Value(kHissLevel), -100);
  EXPECT_EQ(a.changes.size(), 2u);
}

TEST_F(TwoProcessGroup, NonFiniteValueIsNotTaken) {
  // strtod parses "nan" into a NaN, which A must skip, leaving its default 0 and reporting
  // nothing.
  BPublishesRaw(kDeckType, "nan");
  a.Link().Poll();
  EXPECT_EQ(a.Value(kDeckType), 0);
  EXPECT_TRUE(a.changes.empty());
}

// A helper that joined and was killed leaves its entry behind. When A opens the segment
// afterwards, every field read here must be back at its unused marker: -1 for owner, group and
// values, and 0 for the mark.
TEST(GroupTableLifetime, TableOfAKilledSessionIsNotReused) {
  {
    HelperProcess crashing;
    ASSERT_EQ(crashing.Ask("plug Spoolex"), "slot -1");
    ASSERT_EQ(crashing.Ask(Command("edit", kGroup, "2")), "ok");
    ASSERT_EQ(crashing.Ask("slot"), "slot 0");
    crashing.Kill();
  }
  GroupTestPlug a("Spoolex");
  SharedSegmentPtr observer(SharedSegment::Open("Spoolex", sizeof(GroupTable)));
  ASSERT_NE(observer, nullptr);
  const auto& table = *static_cast<const GroupTable*>(SharedSegment::Data(observer.get()));
  EXPECT_EQ(table.members[0].owner, -1);
  EXPECT_EQ(table.members[0].group, -1);
  EXPECT_EQ(table.groupDirty[1], 0);
  // Row 1 is Group 2's row, the one the killed helper wrote when it joined.
  EXPECT_EQ(table.values[1][kDeckType], -1.0);
}

}  // namespace
