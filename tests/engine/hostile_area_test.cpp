// The unit against peers that damage its shared areas: another process shrinks an
// area in flight, another user made both names before install, a process sits on
// the global lock at install. In each case the unit must keep flying, publish
// nothing into what it cannot trust, say so on stderr, and publish again once a
// sound area can be had. The peers are real processes (forked children).
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

#include "area_peek_client.h"
#include "engine_fixture.h"
#include "sys/shared_area.h"

namespace {

using enginetest::GeneratedProgram;
using enginetest::PeekAreas;
using enginetest::PeekText;

constexpr int kCycle = 18;  // update calls per navigation cycle

std::string ShmPath(const char* name) { return std::string("/dev/shm/") + name; }

// Runs `step` in a child process and waits for it; true when it exited with 0.
bool InAnotherProcess(const std::function<bool()>& step) {
  pid_t pid = fork();
  if (pid == 0) _exit(step() ? 0 : 1);
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

bool Shrink(const char* name) {
  return InAnotherProcess([name] { return truncate(ShmPath(name).c_str(), 0) == 0; });
}

ino_t Inode(const char* name) {
  struct stat st;
  return stat(ShmPath(name).c_str(), &st) == 0 ? st.st_ino : 0;
}

int Occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// A child that does `setup`, reports, and keeps what it holds until the test lets
// it go (or `holdSeconds` pass).
class HoldingPeer {
 public:
  HoldingPeer(const std::function<bool()>& setup, int holdSeconds) {
    int ready[2], release[2];
    if (pipe(ready) != 0 || pipe(release) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(release[1]);
      char ok = setup() ? 'y' : 'n';
      if (write(ready[1], &ok, 1) != 1) _exit(1);
      alarm(static_cast<unsigned>(holdSeconds));  // never outlives a stuck test
      char c;
      while (read(release[0], &c, 1) < 0) {
      }
      _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    release_ = release[1];
    char ok = 'n';
    ready_ = read(ready[0], &ok, 1) == 1 && ok == 'y';
    close(ready[0]);
  }
  ~HoldingPeer() { Release(); }
  bool ready() const { return ready_; }
  void Release() {
    if (release_ >= 0) close(release_);
    release_ = -1;
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool ready_ = false;
};

// One suite name per model, as ENGINE_SUITE: EngineV1Hostile, ...
#define HOSTILE_JOIN2(a, b) a##b
#define HOSTILE_JOIN(a, b) HOSTILE_JOIN2(a, b)
#define HOSTILE_SUITE HOSTILE_JOIN(ENGINE_SUITE, Hostile)

class HOSTILE_SUITE : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    WriteGpsMemory(GeneratedProgram(3));
  }
  void TearDown() override {
    EngineFixture::TearDown();
    unsetenv("TERVANE_SHM_LOCK_FILE");
  }
  void Install() {
    GaugeInstall(0);
    if constexpr (kIsKln90b) gps.unitOn = 1;
  }
  void Updates(int n) {
    for (int i = 0; i < n; ++i) GaugeUpdate();
  }
};

// COM_AREA cut to nothing in flight: the next access lets it go instead of dying
// of SIGBUS, navigation goes on, the loss is said once, and as its last holder the
// unit removes the damaged name and publishes into a new area at the next cycle.
TEST_F(HOSTILE_SUITE, ShrunkComAreaIsLetGoAndMadeAgain) {
  Install();
  Updates(kCycle);
  ASSERT_EQ(PeekAreas(0)["com.102"], std::to_string(kModelCode));
  ino_t before = Inode(kComAreaName);

  ASSERT_TRUE(Shrink(kComAreaName));
  testing::internal::CaptureStderr();
  Updates(1);
  EXPECT_EQ(gps.comMapping, nullptr);
  int refreshed = Panel().refreshScreen;
  Updates(kCycle - 1);  // the cycle: navigation and the new area
  Updates(3 * kCycle);
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(Panel().refreshScreen, refreshed + 4) << "navigation goes on, once a cycle";
  EXPECT_EQ(Occurrences(said, "COM_AREA (/dev/shm/TERVANE_COM_IPC_11) was damaged"), 1) << said;
  EXPECT_EQ(Occurrences(said, "COM_AREA (/dev/shm/TERVANE_COM_IPC_11) is now published"), 1)
      << said;
  ASSERT_NE(gps.comMapping, nullptr);
  EXPECT_NE(Inode(kComAreaName), before);
  auto peek = PeekAreas(0);
  EXPECT_EQ(peek["com.102"], std::to_string(kModelCode));
  EXPECT_EQ(peek["com.94"], "3");
}

// PGR_AREA cut while a reload is pending: the copy of the reloaded program finds
// it damaged and lets it go; the next cycle publishes the program into a new area.
TEST_F(HOSTILE_SUITE, ShrunkProgramAreaSurvivesTheReloadCopy) {
  Install();
  ASSERT_TRUE(Shrink(kPgrAreaName));
  OpenDataManager(0, 0);
  WriteGpsMemory(GeneratedProgram(5));
  testing::internal::CaptureStderr();
  Updates(35);  // the reload copies the program on the 35th call
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(gps.programInvalid, 0);
  EXPECT_EQ(gps.legCount, 5);
  EXPECT_EQ(gps.pgrMapping, nullptr);
  EXPECT_NE(said.find("PGR_AREA (/dev/shm/TERVANE_PGR_IPC_11) was damaged"), std::string::npos)
      << said;
  Updates(1);  // the cycle
  ASSERT_NE(gps.pgrMapping, nullptr);
  auto peek = PeekAreas(5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(peek["pgr." + std::to_string(i)], PeekText(gps.legs[i]));
}

// While another holder keeps the damaged area alive its name cannot be made anew:
// the unit keeps trying without a word and without touching it, and publishes
// again once the other holder has gone.
TEST_F(HOSTILE_SUITE, DamagedAreaHeldByAnotherWaitsForItToGo) {
  Install();
  sys::SharedArea* other = sys::OpenSharedArea(kComAreaName, kComAreaBytes);
  ASSERT_NE(other, nullptr);
  ASSERT_TRUE(Shrink(kComAreaName));
  testing::internal::CaptureStderr();
  Updates((kAreaRetryCycles + 2) * kCycle);
  EXPECT_EQ(gps.comMapping, nullptr);
  sys::CloseSharedArea(other);  // the last holder: the damaged name goes
  Updates((kAreaRetryCycles + 1) * kCycle);
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(Occurrences(said, "was damaged"), 1) << said;
  ASSERT_NE(gps.comMapping, nullptr);
  EXPECT_EQ(PeekAreas(0)["com.102"], std::to_string(kModelCode));
}

// Another user made both names first, open to everyone, and holds them: the unit
// attaches to neither, says whose they are, flies on, and publishes once the
// names are gone.
TEST_F(HOSTILE_SUITE, AreasOfAnotherUserAreNotAttached) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as a second user (setuid)";
  HoldingPeer squatter(
      [] {
        if (setgid(65534) != 0 || setuid(65534) != 0) return false;
        for (const char* name : {kComAreaName, kPgrAreaName}) {
          int fd = shm_open((std::string("/") + name).c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
          if (fd < 0 || fchmod(fd, 0666) != 0 || ftruncate(fd, 65536) != 0 ||
              flock(fd, LOCK_SH) != 0)
            return false;
        }
        return true;
      },
      60);
  ASSERT_TRUE(squatter.ready());
  testing::internal::CaptureStderr();
  Install();
  Updates(2 * kCycle);
  EXPECT_EQ(gps.comMapping, nullptr);
  EXPECT_EQ(gps.pgrMapping, nullptr);
  squatter.Release();
  shm_unlink(("/" + std::string(kComAreaName)).c_str());
  shm_unlink(("/" + std::string(kPgrAreaName)).c_str());
  Updates((kAreaRetryCycles + 1) * kCycle);
  std::string said = testing::internal::GetCapturedStderr();
  for (const char* name : {kComAreaName, kPgrAreaName}) {
    EXPECT_EQ(
        Occurrences(said, "refusing shared area " + ShmPath(name) + ": it belongs to user nobody"),
        1)
        << said;
  }
  ASSERT_NE(gps.comMapping, nullptr);
  ASSERT_NE(gps.pgrMapping, nullptr);
  auto peek = PeekAreas(3);
  EXPECT_EQ(peek["com.102"], std::to_string(kModelCode));
  EXPECT_EQ(peek["pgr.2"], PeekText(gps.legs[2]));
}

// A process holds the global lock through install: install gives up on the areas
// after a bounded wait instead of freezing the panel, and they are made once the
// lock is free. (The lock file is the test's own, so no other unit is held up.)
TEST_F(HOSTILE_SUITE, HeldGlobalLockDoesNotFreezeInstall) {
  std::string lockFile = "/dev/shm/.tervane-test-lock-engine-" + std::to_string(getpid());
  setenv("TERVANE_SHM_LOCK_FILE", lockFile.c_str(), 1);
  HoldingPeer holder(
      [&lockFile] {
        int fd = open(lockFile.c_str(), O_RDWR | O_CREAT, 0600);
        return fd >= 0 && flock(fd, LOCK_EX) == 0;
      },
      8);
  ASSERT_TRUE(holder.ready());
  auto start = std::chrono::steady_clock::now();
  testing::internal::CaptureStderr();
  Install();
  std::string said = testing::internal::GetCapturedStderr();
  double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(waited, 4.0);
  EXPECT_EQ(gps.comMapping, nullptr);
  EXPECT_NE(said.find("has held " + lockFile), std::string::npos) << said;

  holder.Release();
  Updates(kCycle);
  EXPECT_NE(gps.comMapping, nullptr);
  EXPECT_NE(gps.pgrMapping, nullptr);
  unlink(lockFile.c_str());
}

}  // namespace
