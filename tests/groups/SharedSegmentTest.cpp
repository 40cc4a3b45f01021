/*
 * Exercises SharedSegment, a named shared-memory block with a 64-byte header in front of its data,
 * through Open, Data and WasCreated, with each open held by a SharedSegmentPtr. The tests check
 * the header layout and sharing between openers. They check that the object and its .lock
 * companion are removed once the last user is gone. They check the stderr messages for size
 * mismatches, foreign or invalid content and objects of another user, and the mode and owner of a
 * new object. HelperProcess children cover killed holders, racing first opens and concurrent
 * open/close cycles. All names fall in the per-process test namespace.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "groups/SharedSegment.h"
#include "platform/shm/SharedMemory.h"
#include "tests/groups/HelperProcess.h"
#include "tests/groups/ShmTestNamespace.h"

namespace {

// Data size used by every test. Open stores it in the header, and the expected error texts print
// it back as 34336.
constexpr std::uint64_t kTableBytes = 34336;

// The header sits directly before the data. The first test checks its layout: the magic "SMEM",
// four zero bytes, the 8-byte stored size and 48 zero bytes, 64 bytes in all. So stepping back 64
// bytes from Data reaches the header's start.
const unsigned char* ViewOf(const SharedSegmentPtr& segment) {
  return static_cast<const unsigned char*>(SharedSegment::Data(segment.get())) - 64;
}

unsigned char* DataOf(const SharedSegmentPtr& segment) {
  return static_cast<unsigned char*>(SharedSegment::Data(segment.get()));
}

bool AllZero(const unsigned char* bytes, std::size_t count) {
  return std::all_of(bytes, bytes + count, [](unsigned char b) { return b == 0; });
}

SharedSegmentPtr OpenSegment(const char* name, std::uint64_t size) {
  return SharedSegmentPtr(SharedSegment::Open(name, size));
}

// What Open writes to standard error while failing.
std::string StderrOfFailingOpen(const char* name, std::uint64_t size) {
  // Checks that the open returned null as well, so callers need only compare the message.
  testing::internal::CaptureStderr();
  SharedSegmentPtr segment = OpenSegment(name, size);
  const std::string text = testing::internal::GetCapturedStderr();
  EXPECT_EQ(segment, nullptr);
  return text;
}

TEST(SharedSegment, FirstOpenCreatesHeaderAndZeroData) {
  SharedSegmentPtr segment = OpenSegment("Spoolex", kTableBytes);
  ASSERT_NE(segment, nullptr);
  EXPECT_TRUE(SharedSegment::WasCreated(segment.get()));
  const unsigned char* view = ViewOf(segment);
  EXPECT_EQ(std::memcmp(view, "SMEM", 4), 0);
  EXPECT_TRUE(AllZero(view + 4, 4));
  std::uint64_t stored = 0;
  std::memcpy(&stored, view + 8, 8);
  EXPECT_EQ(stored, kTableBytes);
  EXPECT_TRUE(AllZero(view + 16, 48));
  EXPECT_TRUE(AllZero(DataOf(segment), kTableBytes));
}

TEST(SharedSegment, SecondOpenSharesTheFirstUsersData) {
  SharedSegmentPtr first = OpenSegment("Spoolex", kTableBytes);
  ASSERT_NE(first, nullptr);
  DataOf(first)[0] = 0x5A;
  DataOf(first)[kTableBytes - 1] = 0xA5;

  SharedSegmentPtr second = OpenSegment("Spoolex", kTableBytes);
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(SharedSegment::WasCreated(second.get()));
  // Each opener maps the object at its own address; equal bytes seen through both mappings show
  // that the memory itself is shared.
  EXPECT_NE(SharedSegment::Data(second.get()), SharedSegment::Data(first.get()));
  EXPECT_EQ(DataOf(second)[0], 0x5A);
  EXPECT_EQ(DataOf(second)[kTableBytes - 1], 0xA5);
  DataOf(second)[1] = 0x33;
  EXPECT_EQ(DataOf(first)[1], 0x33);
}

TEST(SharedSegment, MappingGoesWithItsLastUser) {
  SharedSegmentPtr first = OpenSegment("Spoolex", kTableBytes);
  SharedSegmentPtr second = OpenSegment("Spoolex", kTableBytes);
  DataOf(first)[7] = 9;
  // Dropping one of two users must leave the object alive for a third opener, with its data
  // intact.
  first.reset();
  SharedSegmentPtr third = OpenSegment("Spoolex", kTableBytes);
  ASSERT_NE(third, nullptr);
  EXPECT_FALSE(SharedSegment::WasCreated(third.get())) << "the second user still holds it";
  EXPECT_EQ(DataOf(third)[7], 9);

  // With every user gone, the object and its .lock companion are unlinked, so the next open
  // creates the segment anew and zero-filled.
  second.reset();
  third.reset();
  const std::string systemName = SharedMemory::SystemName("Spoolex");
  EXPECT_FALSE(std::filesystem::exists(ShmObjectPath(systemName)));
  EXPECT_FALSE(std::filesystem::exists(ShmObjectPath(systemName + ".lock"))) << "nothing is left behind";
  SharedSegmentPtr fresh = OpenSegment("Spoolex", kTableBytes);
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(SharedSegment::WasCreated(fresh.get()));
  EXPECT_TRUE(AllZero(DataOf(fresh), kTableBytes));
}

TEST(SharedSegment, SizeMismatchIsReported) {
  struct Case {
    std::uint64_t existing;
    std::uint64_t requested;
    const char* message;
  };
  // Both directions are refused, a request smaller and a request larger than the stored size. Each
  // message gives the requested size in the call and the stored one as "found".
  const Case cases[] = {
      {kTableBytes, 100, "shmem(\"Spoolex\", 100) failed: size mismatch (found 34336)\n"},
      // The existing mapping is shorter than the one asked for.
      {100, kTableBytes, "shmem(\"Spoolex\", 34336) failed: size mismatch (found 100)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // holder is the only user and goes out of scope at the end of each iteration, so the next case
    // creates the object again with its own size.
    SharedSegmentPtr holder = OpenSegment("Spoolex", c.existing);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(StderrOfFailingOpen("Spoolex", c.requested), c.message);
    EXPECT_EQ(std::memcmp(ViewOf(holder), "SMEM", 4), 0) << "the holder's segment is untouched";
  }
}

// A live object of the segment's name that another program filled.
class ForeignContent : public testing::Test {
 protected:
  // Creates the raw object straight through SharedMemory, without SharedSegment's header, and
  // copies the given content into its start.
  void Hold(std::size_t bytes, const char* content) {
    SharedMemory::Outcome outcome;
    object = SharedMemory::OpenOrCreate(SharedMemory::SystemName("Spoolex"), bytes, &outcome);
    ASSERT_EQ(outcome, SharedMemory::Outcome::kCreated);
    auto* view = static_cast<char*>(object->Map(bytes));
    ASSERT_NE(view, nullptr);
    // min keeps the copy inside a mapping that is shorter than the content, as in the 10-byte
    // case.
    std::memcpy(view, content, std::min(bytes, std::strlen(content)));
    object->Ready();
  }

  std::unique_ptr<SharedMemory> object;
};

TEST_F(ForeignContent, InvalidHeaderIsReported) {
  struct Case {
    std::size_t bytes;
    const char* content;
  };
  // A wrong magic, no content written, and an object too small for the 64-byte header must all
  // give the same invalid-header message.
  const Case cases[] = {
      {kTableBytes + 64, "XMEM"},
      {kTableBytes + 64, ""},
      {10, "SMEM"},  // too short to hold a header at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bytes << " bytes starting \"" << c.content << "\"");
    Hold(c.bytes, c.content);
    EXPECT_EQ(StderrOfFailingOpen("Spoolex", kTableBytes), "shmem(\"Spoolex\", 34336) failed: invalid header\n");
    SharedMemory::Outcome outcome;
    // Getting kOpened on the raw object shows that the refused Open did not unlink it.
    EXPECT_NE(SharedMemory::OpenOrCreate(SharedMemory::SystemName("Spoolex"), 1, &outcome), nullptr);
    EXPECT_EQ(outcome, SharedMemory::Outcome::kOpened) << "a refused object is left to its holder";
    // The next case's Hold asserts kCreated, so this release must leave no object of the name
    // behind.
    object.reset();
  }
}

TEST_F(ForeignContent, HeaderPromisingMoreThanTheObjectHoldsIsInvalid) {
  // The explicit length keeps the embedded zero bytes. The header is well formed but stores
  // kTableBytes for a 200-byte object, so Open must check the object's real length and not trust
  // the stored size.
  std::string header("SMEM\0\0\0\0", 8);
  const std::uint64_t claimed = kTableBytes;
  header.append(reinterpret_cast<const char*>(&claimed), 8);
  SharedMemory::Outcome outcome;
  object = SharedMemory::OpenOrCreate(SharedMemory::SystemName("Spoolex"), 200, &outcome);
  ASSERT_EQ(outcome, SharedMemory::Outcome::kCreated);
  std::memcpy(object->Map(200), header.data(), header.size());
  object->Ready();
  EXPECT_EQ(StderrOfFailingOpen("Spoolex", kTableBytes), "shmem(\"Spoolex\", 34336) failed: invalid header\n");
}

TEST(SharedSegment, NullSegmentIsAccepted) {
  EXPECT_EQ(SharedSegment::Data(nullptr), nullptr);
  EXPECT_FALSE(SharedSegment::WasCreated(nullptr));
  SharedSegment::Close(nullptr);
  EXPECT_EQ(SharedSegment::Open(nullptr, kTableBytes), nullptr);
}

// The slash makes the name unusable, and Open returns null without writing anything to stderr,
// unlike the mismatch and header failures.
TEST(SharedSegment, UnusableNameFailsSilently) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(OpenSegment("no/such", kTableBytes), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(SharedSegment, ObjectIsTheUsersAloneWhateverTheUmask) {
  // With umask(0) nothing masks the creator's mode, yet the object must still come out as 0600 and
  // owned by the effective user, whose id also appears in the system name.
  const mode_t oldMask = umask(0);
  SharedSegmentPtr segment = OpenSegment("Spoolex", kTableBytes);
  umask(oldMask);
  ASSERT_NE(segment, nullptr);
  const std::string systemName = SharedMemory::SystemName("Spoolex");
  EXPECT_NE(systemName.find("." + std::to_string(geteuid()) + "."), std::string::npos) << systemName;
  struct stat info {};
  ASSERT_EQ(stat(ShmObjectPath(systemName).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(info.st_uid, geteuid());
}

TEST(SharedSegment, DefaultNamespaceIsTheSessionsOwn) {
  // The namespace set by the test environment is restored right after reading the default name, so
  // later tests keep their isolated names.
  const std::string testSpace = std::getenv("SPOOLEX_SHM_NAMESPACE");
  unsetenv("SPOOLEX_SHM_NAMESPACE");
  const std::string systemName = SharedMemory::SystemName("Spoolex");
  setenv("SPOOLEX_SHM_NAMESPACE", testSpace.c_str(), 1);
  EXPECT_EQ(systemName, "/Local." + std::to_string(geteuid()) + ".Spoolex");
}

// Needs root: only root can give an object to another user.
TEST(SharedSegment, ObjectOfAnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make an object owned by another user";
  const std::string systemName = SharedMemory::SystemName("Spoolex");
  for (const std::string& foreign : {systemName, systemName + ".lock"}) {
    SCOPED_TRACE(foreign);
    // Clears any leftover of this name first, because O_EXCL below fails if the object already
    // exists.
    shm_unlink(foreign.c_str());  // the companion of earlier tests
    const int fd = shm_open(foreign.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, kTableBytes + 64), 0);
    // Hands the object to another user's id and group, so it no longer belongs to the test
    // process.
    ASSERT_EQ(fchown(fd, 65534, 65534), 0);
    // The line says what is wrong, where, and what to do.
    const std::string path = "/dev/shm" + systemName;
    // The same message is expected whichever of the pair is foreign, and it names both files under
    // /dev/shm.
    EXPECT_EQ(StderrOfFailingOpen("Spoolex", kTableBytes),
              "shmem(\"Spoolex\", 34336) failed: " + path + " or " + path +
                  ".lock belongs to another user, so instance groups are off. Have that user or root remove "
                  "both files, then start the host again.\n");
    struct stat info {};
    EXPECT_EQ(fstat(fd, &info), 0);
    // A link count of 1 means the name is still linked, so Open did not remove the other user's
    // object.
    EXPECT_EQ(info.st_nlink, 1u) << "another user's object is not removed";
    close(fd);
    shm_unlink(foreign.c_str());
  }
}

TEST(SharedSegment, SegmentOfAKilledProcessIsCreatedAfresh) {
  HelperProcess helper;
  // The helper answers "created 1" when its open made the segment and "created 0" when it joined
  // an existing one, as the tests below rely on.
  ASSERT_EQ(helper.Ask("open Spoolex 34336"), "created 1");
  ASSERT_EQ(helper.Ask("write 5 77"), "ok");

  // While the helper lives its segment is shared, crash or not.
  SharedSegmentPtr seen = OpenSegment("Spoolex", kTableBytes);
  ASSERT_NE(seen, nullptr);
  EXPECT_FALSE(SharedSegment::WasCreated(seen.get()));
  EXPECT_EQ(DataOf(seen)[5], 77);
  seen.reset();

  // SIGKILL ends the helper without its close, so the segment's only user vanishes uncleaned. The
  // next Open must still start with a fresh, zeroed segment.
  helper.Kill();
  SharedSegmentPtr fresh = OpenSegment("Spoolex", kTableBytes);
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(SharedSegment::WasCreated(fresh.get()));
  EXPECT_TRUE(AllZero(DataOf(fresh), kTableBytes));
}

TEST(SharedSegment, KilledHolderDoesNotTakeTheSegmentFromTheLiving) {
  SharedSegmentPtr mine = OpenSegment("Spoolex", kTableBytes);
  DataOf(mine)[3] = 12;
  {
    HelperProcess helper;
    // This process already holds the segment, so the helper joins it. Killing the helper must not
    // make the next open treat the segment as abandoned.
    ASSERT_EQ(helper.Ask("open Spoolex 34336"), "created 0");
    helper.Kill();
  }
  SharedSegmentPtr again = OpenSegment("Spoolex", kTableBytes);
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(SharedSegment::WasCreated(again.get()));
  EXPECT_EQ(DataOf(again)[3], 12);
}

TEST(SharedSegment, SimultaneousFirstOpensCreateOnce) {
  constexpr int kHelpers = 4;
  std::vector<std::unique_ptr<HelperProcess>> helpers;
  for (int i = 0; i < kHelpers; ++i) helpers.push_back(std::make_unique<HelperProcess>());
  // Every command goes out before any answer is read, so the four first opens race, and exactly
  // one of them may report creating the segment.
  for (auto& helper : helpers) helper->Send("open Spoolex 34336");
  int creators = 0;
  for (auto& helper : helpers) {
    const std::string answer = helper->Answer();
    ASSERT_TRUE(answer == "created 0" || answer == "created 1") << answer;
    creators += answer == "created 1";
  }
  EXPECT_EQ(creators, 1);
  // All of them hold one and the same mapping.
  for (int i = 0; i < kHelpers; ++i) helpers[i]->Ask("write " + std::to_string(i) + " " + std::to_string(i + 1));
  for (auto& helper : helpers) {
    for (int i = 0; i < kHelpers; ++i) EXPECT_EQ(helper->Ask("read " + std::to_string(i)), std::to_string(i + 1));
  }
}

// Openers and closers in several processes at once: every open finds a whole
// segment, and when all are gone nothing of the name is left.
TEST(SharedSegment, ProcessesOpeningAndClosingAtOnceAlwaysFindAWholeSegment) {
  constexpr int kHelpers = 3;
  std::vector<std::unique_ptr<HelperProcess>> helpers;
  for (int i = 0; i < kHelpers; ++i) helpers.push_back(std::make_unique<HelperProcess>());
  // Answers are read only after all three commands are sent, so the cycles overlap. Each helper
  // replies with its count of failed opens.
  for (auto& helper : helpers) helper->Send("cycle Spoolex 34336 300");
  for (auto& helper : helpers) EXPECT_EQ(helper->Answer(), "0") << "opens that failed";
  const std::string systemName = SharedMemory::SystemName("Spoolex");
  EXPECT_FALSE(std::filesystem::exists(ShmObjectPath(systemName)));
  EXPECT_FALSE(std::filesystem::exists(ShmObjectPath(systemName + ".lock")));
}

}  // namespace
