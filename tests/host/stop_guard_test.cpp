// The panel window's last resort on a stop request: a GUI thread stuck in a call that
// never returns is ended after the grace period with a message; a run that ends in
// time, or is never asked to stop, is left alone.
#include "stop_guard.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>

namespace {

TEST(StopGuardDeathTest, AStuckThreadIsEndedAfterTheGracePeriod) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        volatile int stopRequested = 0;
        StopGuard guard(&stopRequested, 1);
        stopRequested = 1;
        // The GUI thread, stuck; a guard that never acts lets it end after 10 s
        // with a code the test refuses.
        for (int i = 0; i < 100; ++i) usleep(100000);
        _exit(0);
      },
      ::testing::ExitedWithCode(128 + SIGTERM), "did not answer the stop request");
}

TEST(StopGuard, ARunThatEndsInTimeOrIsNeverStoppedIsLeftAlone) {
  auto start = std::chrono::steady_clock::now();
  {
    volatile int stopRequested = 0;
    StopGuard guard(&stopRequested, 1);  // never asked
  }
  {
    volatile int stopRequested = 0;
    StopGuard guard(&stopRequested, 30);
    stopRequested = 1;  // asked, and the run ends at once
  }
  // Neither waits for its period: the guard's thread ends with the run.
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
}

}  // namespace
