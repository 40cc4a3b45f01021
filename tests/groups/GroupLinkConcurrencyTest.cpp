#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

#include "groups/GroupTable.h"
#include "groups/SharedSegment.h"
#include "plugin/SpoolexParams.h"
#include "tests/groups/GroupTestPlug.h"

namespace {

constexpr int kRounds = 3000;
constexpr int kGroup2Index = 1;

// One instance's editor: linked edits, each published, with a poll now and then.
void EditRandomly(GroupTestPlug& plug, unsigned seed) {
  std::minstd_rand random(seed);
  for (int round = 0; round < kRounds; ++round) {
    plug.Edit(kDeckType, static_cast<double>(random() % 8));
    plug.Edit(kHissLevel, -100.0 + static_cast<double>(random() % 41));
    if (round % 3 == 0) plug.Link().Poll();
  }
}

// One instance's audio thread: a poll per block.
void PollUntil(GroupTestPlug& plug, const std::atomic<bool>& stop) {
  while (!stop.load()) plug.Link().Poll();
}

// Two members publish and poll at once, each from an editor thread and an
// audio thread. No change may be lost on the way: once they are quiet and
// have polled, both hold the group's row and neither waits for a change.
//
// The group's own mark may be left standing: a publish sets it after marking
// the members, so a member that takes the change in between clears the mark
// just before it is set again. That only makes later polls look at their own
// pending byte, which is what keeps changes from being lost.
TEST(GroupLinkConcurrency, MembersEditingAndPollingAtOnceEndInAgreement) {
  GroupTestPlug a("Spoolex");
  GroupTestPlug b("Spoolex");
  a.Edit(kGroup, 2);
  b.Edit(kGroup, 2);

  std::atomic<bool> stop{false};
  std::thread audioA(PollUntil, std::ref(a), std::cref(stop));
  std::thread audioB(PollUntil, std::ref(b), std::cref(stop));
  std::thread editorA(EditRandomly, std::ref(a), 1u);
  std::thread editorB(EditRandomly, std::ref(b), 2u);
  editorA.join();
  editorB.join();
  stop.store(true);
  audioA.join();
  audioB.join();

  a.Link().Poll();
  b.Link().Poll();
  for (int index : kLinkedParams) EXPECT_EQ(a.Value(index), b.Value(index)) << a.Param(index)->name;

  SharedSegmentPtr observer(SharedSegment::Open("Spoolex", sizeof(GroupTable)));
  ASSERT_NE(observer, nullptr);
  const auto& table = *static_cast<const GroupTable*>(SharedSegment::Data(observer.get()));
  EXPECT_EQ(LoadShared(table.values[kGroup2Index][kDeckType]), a.Value(kDeckType));
  EXPECT_EQ(LoadShared(table.members[0].pending), 0);
  EXPECT_EQ(LoadShared(table.members[1].pending), 0);
}

// Each trial publishes changes just as the other member's audio thread
// is polling, then lets that member poll once more when quiet.
// Wherever the publish lands in a poll, the change must not be lost: it is
// taken then, or left marked for the next poll.
TEST(GroupLinkConcurrency, ChangePublishedDuringAPollIsNeverLost) {
  constexpr int kTrials = 2000;
  GroupTestPlug a("Spoolex");
  GroupTestPlug b("Spoolex");
  a.Edit(kGroup, 2);
  b.Edit(kGroup, 2);
  b.Link().Poll();

  std::atomic<int> started{-1};
  std::atomic<int> armed{-1};
  std::atomic<int> published{-1};
  std::atomic<int> finished{-1};
  std::thread audioB([&] {
    for (int trial = 0; trial < kTrials; ++trial) {
      while (started.load() < trial) std::this_thread::yield();
      armed.store(trial);
      while (published.load() < trial) b.Link().Poll();
      finished.store(trial);
    }
  });
  int lost = 0;
  for (int trial = 0; trial < kTrials; ++trial) {
    started.store(trial);
    while (armed.load() < trial) std::this_thread::yield();
    // Two changes in a row: the second can land while the first is being taken.
    a.Edit(kHissLevel, -100.0 + trial % 41);
    a.Edit(kDeckType, trial % 8);
    published.store(trial);
    while (finished.load() < trial) std::this_thread::yield();
    b.Link().Poll();
    lost += b.Value(kDeckType) != a.Value(kDeckType) || b.Value(kHissLevel) != a.Value(kHissLevel);
    // Trials go on from agreement, so one loss is counted once.
    b.Edit(kDeckType, a.Value(kDeckType));
    b.Edit(kHissLevel, a.Value(kHissLevel));
    a.Link().Poll();
  }
  audioB.join();
  EXPECT_EQ(lost, 0) << "of " << kTrials << " trials";
}

}  // namespace
