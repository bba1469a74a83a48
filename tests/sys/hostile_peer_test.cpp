// Shared areas and locks against peers that do not play by the rules: another
// user who makes our names first, a process of ours that shrinks an area under its
// holders, one that removes a name by hand while it is held, and one that sits on
// the global lock. Every peer is a real process (area_peer); the second user is
// area_peer dropped to "nobody", so those tests need root.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "peer_process.h"
#include "sys/instance_lock.h"
#include "sys/shared_area.h"

namespace {

constexpr unsigned kOtherUid = 65534;  // nobody

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Whether `condition` became true within `seconds`, polled every millisecond.
template <class Condition>
bool Eventually(Condition condition, double seconds) {
  auto start = Clock::now();
  while (!condition()) {
    if (SecondsSince(start) > seconds) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Whether process `pid` has `path` open.
bool HoldsOpen(pid_t pid, const std::string& path) {
  std::error_code error;
  std::filesystem::path fds = "/proc/" + std::to_string(pid) + "/fd";
  for (const auto& entry : std::filesystem::directory_iterator(fds, error)) {
    if (std::filesystem::read_symlink(entry.path(), error) == path) return true;
  }
  return false;
}

// The scheduler state of process `pid` ('S' sleeping, 'R' running, ...); '?' when
// it cannot be read.
char ProcessState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  size_t name = text.rfind(')');  // the command name may hold spaces
  return name != std::string::npos && name + 2 < text.size() ? text[name + 2] : '?';
}

// Every test gets a lock file of its own (TERVANE_SHM_LOCK_FILE, inherited by the
// peers), so that holding or planting it stops no other test and no unit of the
// user; names of areas are unique to the test as well.
class HostilePeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lockFile_ = "/dev/shm/.tervane-test-lock-" + std::to_string(getpid()) + "-" + Unique();
    setenv("TERVANE_SHM_LOCK_FILE", lockFile_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("TERVANE_SHM_LOCK_FILE");
    unlink(lockFile_.c_str());
    for (const std::string& name : names_) shm_unlink(("/" + name).c_str());
    for (const std::string& path : files_) unlink(path.c_str());
  }
  std::string NewName() {
    names_.push_back("tervane-test-hostile-" + std::to_string(getpid()) + "-" + Unique());
    return names_.back();
  }
  std::string Remember(const std::string& path) {
    files_.push_back(path);
    return path;
  }
  static bool ShmFileExists(const std::string& name) {
    struct stat st;
    return stat(("/dev/shm/" + name).c_str(), &st) == 0;
  }
  static void SkipUnlessRoot() {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as a second user (setuid)";
  }
  std::string lockFile_;

 private:
  static std::string Unique() {
    static int counter = 0;
    return std::to_string(++counter);
  }
  std::vector<std::string> names_;
  std::vector<std::string> files_;
};

// ---- another user ----

struct ForeignCase {
  const char* what;
  unsigned uid;  // 0: ourselves (the tests run as root)
  const char* mode;
  const char* ownerText;  // expected in the message
};

// Names another user made first, or one of ours with a mode others can open, are
// never attached to, whether to create, open or test for presence; the refusal
// names the object and its owner.
TEST_F(HostilePeerTest, AreasNotOwnedPrivatelyAreRefusedAndSaid) {
  SkipUnlessRoot();
  const ForeignCase cases[] = {
      {"another user's, open to all", kOtherUid, "0666", "nobody"},
      {"another user's, private", kOtherUid, "0600", "nobody"},
      {"ours, readable by others", 0, "0644", "mode 0644"},
  };
  for (const ForeignCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string name = NewName();
    PeerProcess planter;
    if (c.uid != 0) {
      ASSERT_EQ(planter.Ask("become " + std::to_string(c.uid)), "ok");
    }
    ASSERT_EQ(planter.Ask("plant /dev/shm/" + name + " " + c.mode + " 65536"), "ok");

    testing::internal::CaptureStderr();
    bool existed = true;
    sys::SharedArea* created = sys::CreateSharedArea(name.c_str(), 65536, &existed);
    sys::SharedArea* opened = sys::OpenSharedArea(name.c_str(), 118);
    sys::SharedArea* reader = sys::OpenSharedAreaForReading(name.c_str(), 118);
    bool exists = sys::SharedAreaExists(name.c_str());
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(created, nullptr);
    EXPECT_EQ(opened, nullptr);
    EXPECT_EQ(reader, nullptr);
    EXPECT_FALSE(exists);
    sys::CloseSharedArea(created);
    sys::CloseSharedArea(opened);
    sys::CloseSharedArea(reader);
    EXPECT_NE(said.find("refusing shared area /dev/shm/" + name), std::string::npos) << said;
    EXPECT_NE(said.find(c.ownerText), std::string::npos) << said;
    EXPECT_TRUE(ShmFileExists(name)) << "another's object is never removed";
  }
}

// A global lock file planted by another user, or one of ours others can open,
// would let them block or enter every create and close: it is refused and said.
TEST_F(HostilePeerTest, PlantedGlobalLockFileIsRefusedAndSaid) {
  SkipUnlessRoot();
  const ForeignCase cases[] = {
      {"another user's", kOtherUid, "0666", "nobody"},
      {"ours, open to all", 0, "0666", "mode 0666"},
  };
  for (const ForeignCase& c : cases) {
    SCOPED_TRACE(c.what);
    unlink(lockFile_.c_str());
    PeerProcess planter;
    if (c.uid != 0) {
      ASSERT_EQ(planter.Ask("become " + std::to_string(c.uid)), "ok");
    }
    ASSERT_EQ(planter.Ask("plant " + lockFile_ + " " + c.mode + " 0"), "ok");
    ASSERT_EQ(planter.Ask("close"), "ok");  // the lock file is planted, not held

    std::string name = NewName();
    testing::internal::CaptureStderr();
    sys::SharedArea* area = sys::CreateSharedArea(name.c_str(), 4096);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(area, nullptr);
    sys::CloseSharedArea(area);
    EXPECT_NE(said.find("refusing " + lockFile_), std::string::npos) << said;
    EXPECT_NE(said.find(c.ownerText), std::string::npos) << said;
  }
}

// A lock file another user planted under IpcProbe's name must not pass for a
// running instance without a word.
TEST_F(HostilePeerTest, PlantedInstanceLockIsRefusedAndSaid) {
  SkipUnlessRoot();
  std::string name = "IpcProbe 1.10 test planted " + std::to_string(getpid());
  std::string file = Remember(sys::InstanceLockFile(name.c_str()));
  unlink(file.c_str());
  PeerProcess planter;
  ASSERT_EQ(planter.Ask("become " + std::to_string(kOtherUid)), "ok");
  ASSERT_EQ(planter.Ask("plant " + file + " 0666 0"), "ok");

  testing::internal::CaptureStderr();
  sys::InstanceLock* lock = sys::AcquireInstanceLock(name.c_str());
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(lock, nullptr);
  sys::ReleaseInstanceLock(lock);
  EXPECT_NE(said.find("refusing " + file), std::string::npos) << said;
  EXPECT_NE(said.find("nobody"), std::string::npos) << said;
}

// ---- a peer of our own user ----

// A peer cuts the area to nothing while this process holds it. The checked copies
// report the damage instead of faulting (the view itself would raise SIGBUS), and
// a peer that regrows the object makes it whole again.
TEST_F(HostilePeerTest, ShrunkAreaIsReportedNotFaulted) {
  std::string name = NewName();
  sys::SharedArea* area = sys::CreateSharedArea(name.c_str(), 65536);
  ASSERT_NE(area, nullptr);
  const uint32_t value = 0x5EED;
  ASSERT_TRUE(sys::WriteSharedArea(area, 106, &value, sizeof value));
  uint32_t read = 0;
  ASSERT_TRUE(sys::ReadSharedArea(area, 106, &read, sizeof read));
  EXPECT_EQ(read, value);
  EXPECT_TRUE(sys::SharedAreaIsWhole(area));

  PeerProcess peer;
  ASSERT_EQ(peer.Ask("shrink " + name + " 0"), "ok");
  EXPECT_FALSE(sys::SharedAreaIsWhole(area));
  EXPECT_FALSE(sys::ReadSharedArea(area, 106, &read, sizeof read));
  EXPECT_FALSE(sys::WriteSharedArea(area, 106, &value, sizeof value));
  // Cut short of the mapping but past the word: still damaged.
  ASSERT_EQ(peer.Ask("shrink " + name + " 4096"), "ok");
  EXPECT_FALSE(sys::ReadSharedArea(area, 106, &read, sizeof read));

  ASSERT_EQ(peer.Ask("shrink " + name + " 65536"), "ok");
  EXPECT_TRUE(sys::SharedAreaIsWhole(area));
  EXPECT_TRUE(sys::ReadSharedArea(area, 106, &read, sizeof read));
  EXPECT_EQ(read, 0u) << "what the peer cut away comes back as zeros";
  sys::CloseSharedArea(area);
}

// Ranges outside the area and read-only areas are refused by the checked copies.
TEST_F(HostilePeerTest, CheckedCopiesStayInsideTheArea) {
  std::string name = NewName();
  sys::SharedArea* area = sys::CreateSharedArea(name.c_str(), 4096);
  ASSERT_NE(area, nullptr);
  sys::SharedArea* reader = sys::OpenSharedAreaForReading(name.c_str(), 4096);
  ASSERT_NE(reader, nullptr);
  uint32_t word = 7;
  EXPECT_TRUE(sys::WriteSharedArea(area, 4092, &word, 4));
  EXPECT_FALSE(sys::WriteSharedArea(area, 4093, &word, 4));
  EXPECT_FALSE(sys::ReadSharedArea(area, 4096, &word, 1));
  EXPECT_FALSE(sys::ReadSharedArea(area, SIZE_MAX, &word, 4));
  EXPECT_FALSE(sys::WriteSharedArea(reader, 0, &word, 4));
  EXPECT_TRUE(sys::ReadSharedArea(reader, 4092, &word, 4));
  EXPECT_EQ(word, 7u);
  EXPECT_FALSE(sys::ReadSharedArea(nullptr, 0, &word, 4));
  EXPECT_FALSE(sys::SharedAreaIsWhole(nullptr));
  sys::CloseSharedArea(reader);
  sys::CloseSharedArea(area);
}

// The name is removed by hand while a holder lives, and another holder makes it
// anew: the first holder's close must leave the new object's name alone.
TEST_F(HostilePeerTest, CloseLeavesANameThatNowBelongsToAnotherObject) {
  std::string name = NewName();
  PeerProcess first, second, reader;
  ASSERT_EQ(first.Ask("create " + name + " 4096"), "ok existed=0 size=4096");
  ASSERT_EQ(shm_unlink(("/" + name).c_str()), 0);
  ASSERT_EQ(second.Ask("create " + name + " 4096"), "ok existed=0 size=4096");
  ASSERT_EQ(second.Ask("write 8 77"), "ok");

  ASSERT_EQ(first.Ask("close"), "ok");
  EXPECT_TRUE(ShmFileExists(name));
  ASSERT_EQ(reader.Ask("open " + name + " 4096"), "ok size=4096");
  EXPECT_EQ(reader.Ask("read 8"), "77");
  ASSERT_EQ(reader.Ask("close"), "ok");
  ASSERT_EQ(second.Ask("close"), "ok");
  EXPECT_FALSE(ShmFileExists(name)) << "its own last holder still removes it";
}

// A process that holds the global lock and never lets go: creating an area gives
// up after a bounded wait and says why, instead of freezing its caller.
TEST_F(HostilePeerTest, HeldGlobalLockBoundsTheWait) {
  int fd = open(lockFile_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  std::string name = NewName();
  PeerProcess unit;
  auto start = Clock::now();
  std::string answer = unit.Ask("create " + name + " 4096");
  double waited = SecondsSince(start);
  if (answer == "no answer") unit.Kill();  // still waiting after ten seconds
  EXPECT_EQ(answer, "fail");
  EXPECT_LT(waited, 3.0);
  EXPECT_GE(waited, 0.9) << "the lock is waited for, not given up at once";

  close(fd);  // the holder lets go: the next attempt succeeds
  if (answer != "no answer") {
    EXPECT_EQ(unit.Ask("create " + name + " 4096"), "ok existed=0 size=4096");
  }
}

// A program that handles SIGTERM (to end cleanly) is not kept waiting for the
// global lock by it: the wait ends at the signal.
TEST_F(HostilePeerTest, TerminationRequestEndsTheWait) {
  int fd = open(lockFile_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  std::string name = NewName();
  PeerProcess unit;
  ASSERT_EQ(unit.Ask("catch-term"), "ok");
  ASSERT_TRUE(unit.Send("create " + name + " 4096"));
  // The unit is waiting once it holds the lock file open and sleeps between tries.
  ASSERT_TRUE(Eventually(
      [&] { return HoldsOpen(unit.Pid(), lockFile_) && ProcessState(unit.Pid()) == 'S'; }, 5.0));
  auto start = Clock::now();
  unit.Signal(SIGTERM);
  std::string answer = unit.Receive();
  double waited = SecondsSince(start);
  if (answer == "no answer") unit.Kill();
  EXPECT_EQ(answer, "fail");
  EXPECT_LT(waited, 0.5);
  close(fd);
}

}  // namespace
