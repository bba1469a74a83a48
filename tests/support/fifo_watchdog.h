// A FIFO for the tests of readers that must never wait on one. Should a reader
// under test block in open() all the same, a watchdog thread, after a few seconds,
// keeps opening the FIFO for writing and closing it again: each stuck reader then
// sees an empty file, and the test fails on what it read instead of hanging.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport {

class FifoWithWatchdog {
 public:
  explicit FifoWithWatchdog(std::string path, int seconds = 3) : path_(std::move(path)) {
    made_ = mkfifo(path_.c_str(), 0600) == 0;
    watchdog_ = std::thread([this, seconds] {
      std::unique_lock<std::mutex> lock(mutex_);
      if (stopped_.wait_for(lock, std::chrono::seconds(seconds), [this] { return stop_; })) return;
      // Any reader stuck in open() from now on gets a writer that leaves at once.
      while (!stop_) {
        int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) close(fd);
        stopped_.wait_for(lock, std::chrono::milliseconds(20), [this] { return stop_; });
      }
    });
  }
  ~FifoWithWatchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    stopped_.notify_all();
    watchdog_.join();
  }
  FifoWithWatchdog(const FifoWithWatchdog&) = delete;
  FifoWithWatchdog& operator=(const FifoWithWatchdog&) = delete;

  bool made() const { return made_; }

 private:
  std::string path_;
  bool made_ = false;
  std::mutex mutex_;
  std::condition_variable stopped_;
  bool stop_ = false;
  std::thread watchdog_;
};

// A FIFO that already holds `contents` and has a writer: a reader that opens it
// anyway reads the contents and then waits for more, which only comes when the
// writer leaves after `seconds` (or when this object goes). A reader that refuses
// the FIFO reads nothing and never waits; one that accepts it without a writer
// would see an empty file at once, which is why the writer is held.
class FifoHeldOpen {
 public:
  FifoHeldOpen(std::string path, const std::string& contents, int seconds = 3)
      : path_(std::move(path)) {
    made_ = mkfifo(path_.c_str(), 0600) == 0;
    // Read and write: opening does not wait for a reader, and the contents stay in
    // the pipe until someone reads them.
    fd_ = made_ ? open(path_.c_str(), O_RDWR | O_NONBLOCK) : -1;
    made_ = fd_ >= 0 && write(fd_, contents.data(), contents.size()) == ssize_t(contents.size());
    writer_ = std::thread([this, seconds] {
      std::unique_lock<std::mutex> lock(mutex_);
      stopped_.wait_for(lock, std::chrono::seconds(seconds), [this] { return stop_; });
      if (fd_ >= 0) close(fd_);
      fd_ = -1;
    });
  }
  ~FifoHeldOpen() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    stopped_.notify_all();
    writer_.join();
  }
  FifoHeldOpen(const FifoHeldOpen&) = delete;
  FifoHeldOpen& operator=(const FifoHeldOpen&) = delete;

  bool made() const { return made_; }

 private:
  std::string path_;
  bool made_ = false;
  int fd_ = -1;
  std::mutex mutex_;
  std::condition_variable stopped_;
  bool stop_ = false;
  std::thread writer_;
};

}  // namespace testsupport
