// A guard for the panel window's stop request (SIGINT, SIGTERM); see StopGuard.
#pragma once

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

// The last resort of a stop request in the panel window: the GUI thread ends the
// run at its next turn (every event loop, a dialog's too), but should it be stuck in
// a system call that never returns, this guard ends the process after
// `graceSeconds` without the gauges' kill routines. Files saved are on disk; a
// frozen window is never left running.
class StopGuard {
 public:
  StopGuard(const volatile int* flag, int graceSeconds)
      : thread_([this, flag, graceSeconds] {
          std::unique_lock<std::mutex> lock(mutex_);
          while (!finished_ && !*flag) done_.wait_for(lock, std::chrono::milliseconds(100));
          if (finished_) return;
          if (done_.wait_for(lock, std::chrono::seconds(graceSeconds),
                             [this] { return finished_; }))
            return;
          static const char message[] =
              "tervane-sim: the window did not answer the stop request; ending without "
              "killing the gauges\n";
          ssize_t ignored = write(STDERR_FILENO, message, sizeof message - 1);
          (void)ignored;
          _exit(128 + SIGTERM);
        }) {}
  ~StopGuard() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      finished_ = true;
    }
    done_.notify_all();
    thread_.join();
  }
  StopGuard(const StopGuard&) = delete;
  StopGuard& operator=(const StopGuard&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  std::thread thread_;
};
