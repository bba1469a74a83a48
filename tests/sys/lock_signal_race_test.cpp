// A termination request that lands while the global lock is being tried, not while
// the wait sleeps between tries, still ends the wait at once. The moment is made
// certain by a stand-in for flock (this program's own definition comes before the C
// library's for the services layer too) that raises the signal inside a try, the
// one place a sleep-only check cannot see it. A suite of its own: every other suite
// wants the real flock.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>

#include "sys/shared_area.h"

namespace {

volatile sig_atomic_t termRequested = 0;
void NoteTerm(int) { termRequested = 1; }

// The non-blocking try on which the stand-in raises SIGTERM (0: never).
int raiseOnTry = 0;
int failedTries = 0;

}  // namespace

extern "C" __attribute__((visibility("default"))) int flock(int fd, int operation) {
  int result = static_cast<int>(syscall(SYS_flock, fd, operation));
  int error = errno;
  if (result != 0 && error == EWOULDBLOCK && (operation & LOCK_NB) && raiseOnTry != 0 &&
      ++failedTries == raiseOnTry)
    raise(SIGTERM);
  errno = error;
  return result;
}

namespace {

TEST(GlobalLockWait, ATerminationRequestDuringATryEndsTheWait) {
  std::string lockFile = "/dev/shm/.tervane-test-race-lock-" + std::to_string(getpid());
  setenv("TERVANE_SHM_LOCK_FILE", lockFile.c_str(), 1);
  int holder = open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(flock(holder, LOCK_EX), 0);  // another open file: our own area calls must wait

  struct sigaction note {
  }, previous{};
  note.sa_handler = NoteTerm;  // no SA_RESTART, as a program that ends cleanly
  sigaction(SIGTERM, &note, &previous);
  raiseOnTry = 3;  // after two sleeps, inside the third try
  auto start = std::chrono::steady_clock::now();
  std::string name = "tervane-test-race-" + std::to_string(getpid());
  sys::SharedArea* area = sys::CreateSharedArea(name.c_str(), 4096);
  double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  raiseOnTry = 0;
  sigaction(SIGTERM, &previous, nullptr);

  EXPECT_EQ(termRequested, 1);
  EXPECT_EQ(area, nullptr) << "the wait ends as for a missing area";
  if (area) sys::CloseSharedArea(area);
  // The lock is waited for a second when nothing interrupts it; ending within a
  // fraction of that means the request ended the wait.
  EXPECT_LT(waited, 0.5);
  close(holder);
  unlink(lockFile.c_str());
  unsetenv("TERVANE_SHM_LOCK_FILE");
}

}  // namespace
