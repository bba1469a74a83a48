// Named shared memory with the lifetime of a Windows file mapping, on POSIX shm.
//
// Invariants:
//  (1) Every holder of a name keeps a shared flock on its own descriptor of the shm
//      object for as long as it holds it; the kernel drops that lock when the holder
//      closes the descriptor or dies.
//  (2) Creating, opening, checking and closing a name all run under one global lock
//      (an exclusive flock on a lock file that is never unlinked), so no holder can
//      appear or go away between the checks below and the action they decide.
//  (3) Under the global lock, an exclusive flock that succeeds on a descriptor of the
//      name proves there is no other holder: at close the holder removes the name,
//      if the name still refers to its object; at open the name is stale (its last
//      holder died) and counts as absent.
//  (4) A new area is sized (zero-filled) before the global lock is released, so no
//      opener ever sees it shorter than its creator asked for.
//  (5) Only objects of the effective user with mode 0600 are opened (the lock file
//      included); /dev/shm is writable by every user, and a name another user made
//      first is refused with a message, never attached to.
//
// A failed non-blocking upgrade from the shared to the exclusive lock drops the
// shared lock on Linux (the conversion is not atomic), so the upgrade is tried only
// right before the descriptor is closed.
//
// Waiting for the global lock is bounded (kGlobalLockWaitMs) and ends early when a
// signal arrives: a process that holds the lock file forever must not freeze every
// unit, and a program that handles SIGTERM must be able to stop while it waits.
#include "sys/shared_area.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "sys/owned_files.h"
#include "sys/report_once.h"

namespace sys {

struct SharedArea {
  std::string name;  // "/NAME", as shm_open takes it
  int fd;            // holds the shared flock of (1)
  void* view;
  size_t size;  // bytes mapped: the whole area as it was when opened
  bool writable;
};

// How long taking the global lock may wait for another process to let it go.
constexpr int kGlobalLockWaitMs = 1000;

uint32_t AllocationGranularity() { return 65536; }

// The "/NAME" form of a caller's name, or "" when the name cannot be one: empty,
// containing '/', or too long for a file name.
static std::string ShmName(const char* name) {
  if (!name || !*name) return "";
  if (std::strchr(name, '/')) return "";
  if (std::strlen(name) >= NAME_MAX) return "";
  return std::string("/") + name;
}

// Where the object of a "/NAME" lives, for messages and for checks by path.
static std::string ShmPath(const std::string& shmName) { return "/dev/shm" + shmName; }

static std::string GlobalLockPath() {
  const char* path = std::getenv("TERVANE_SHM_LOCK_FILE");
  if (path && *path) return path;
  return "/dev/shm/.tervane-shm-" + std::to_string(geteuid()) + ".lock";
}

static long long MonotonicMs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

enum class LockWait { kHeld, kTimedOut, kInterrupted, kFailed };

// Takes an exclusive flock on `fd`, waiting at most `limitMs`. The lock is tried
// without blocking and the wait between tries is a sleep that a handled signal (a
// SIGTERM the program catches to end cleanly) interrupts. Signals are blocked
// while the lock is tried and let through only inside the sleep, which unblocks
// them atomically (ppoll): a signal that lands between two tries stays pending and
// ends the very next sleep, instead of being handled unseen while the wait goes on.
static LockWait LockWithin(int fd, int limitMs) {
  sigset_t all, callers;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &callers);
  long long deadline = MonotonicMs() + limitMs;
  long pauseNs = 1000000;  // 1 ms, doubled up to 16 ms
  LockWait outcome;
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
      outcome = LockWait::kHeld;
      break;
    }
    if (errno != EWOULDBLOCK) {
      outcome = errno == EINTR ? LockWait::kInterrupted : LockWait::kFailed;
      break;
    }
    if (MonotonicMs() >= deadline) {
      outcome = LockWait::kTimedOut;
      break;
    }
    timespec pause{0, pauseNs};
    if (ppoll(nullptr, 0, &pause, &callers) < 0 && errno == EINTR) {
      outcome = LockWait::kInterrupted;
      break;
    }
    if (pauseNs < 16000000) pauseNs *= 2;
  }
  int saved = errno;  // the caller reports kFailed with it
  pthread_sigmask(SIG_SETMASK, &callers, nullptr);
  errno = saved;
  return outcome;
}

// The global lock of (2), held for the lifetime of one object. The lock file lives
// beside the shm objects and is per user, like the areas it guards (mode 0600); one
// owned by another user is refused (5). TERVANE_SHM_LOCK_FILE names another lock
// file, for tests that hold or plant one without stopping every unit of the user.
class GlobalLock {
 public:
  GlobalLock() {
    std::string path = GlobalLockPath();
    std::string problem;
    fd_ = OpenOwnLockFile(path, &problem);
    if (fd_ < 0) {
      ReportOnce("shared areas unavailable: " + problem);
      return;
    }
    LockWait wait = LockWithin(fd_, kGlobalLockWaitMs);
    if (wait == LockWait::kHeld) return;
    if (wait == LockWait::kTimedOut)
      ReportOnce("shared areas unavailable for now: another process has held " + path +
                 " for more than " + std::to_string(kGlobalLockWaitMs) + " ms");
    else if (wait == LockWait::kFailed)
      ReportOnce("shared areas unavailable: cannot lock " + path + ": " + std::strerror(errno));
    close(fd_);
    fd_ = -1;
  }
  ~GlobalLock() {
    if (fd_ >= 0) close(fd_);  // closing releases the flock
  }
  GlobalLock(const GlobalLock&) = delete;
  GlobalLock& operator=(const GlobalLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// True when `fd` is the only descriptor of its object that holds a flock (3). Only
// for a descriptor that holds no lock yet, or one about to be closed.
static bool NoOtherHolder(int fd) { return flock(fd, LOCK_EX | LOCK_NB) == 0; }

// Removes the name `shmName` if it still refers to the object open on `fd` (3): the
// name may have been removed by hand and made again for another object since this
// descriptor was opened, and that object's holders keep their name. Runs under the
// global lock.
static void UnlinkIfStillNamed(const std::string& shmName, int fd) {
  struct stat mine, named;
  if (fstat(fd, &mine) != 0 || lstat(ShmPath(shmName).c_str(), &named) != 0) return;
  if (mine.st_dev == named.st_dev && mine.st_ino == named.st_ino) shm_unlink(shmName.c_str());
}

// Opens the existing, live area `shmName` with a shared lock; -1 when there is none
// or it may not be used (5). A stale name is removed on the way (3). Runs under the
// global lock.
static int OpenLiveArea(const std::string& shmName, bool writable) {
  // O_NONBLOCK: whatever sits under the name, opening it must not wait.
  int fd = shm_open(shmName.c_str(), (writable ? O_RDWR : O_RDONLY) | O_NONBLOCK, 0);
  if (fd < 0) {
    if (errno != ENOENT) {
      std::string why = UntrustedPathProblem(ShmPath(shmName));
      ReportOnce("refusing shared area " + ShmPath(shmName) + ": " +
                 (why.empty() ? std::strerror(errno) : why));
    }
    return -1;
  }
  if (std::string why = UntrustedObjectProblem(fd); !why.empty()) {
    ReportOnce("refusing shared area " + ShmPath(shmName) + ": " + why);
    close(fd);
    return -1;
  }
  if (NoOtherHolder(fd)) {
    UnlinkIfStillNamed(shmName, fd);
    close(fd);
    return -1;
  }
  // Others hold only shared locks outside the global lock, so this cannot wait.
  if (flock(fd, LOCK_SH | LOCK_NB) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Maps the whole area behind `fd` if it is at least `minSize` bytes; closes `fd` and
// returns null otherwise. A short area is never mapped: touching past its end
// would raise SIGBUS.
static SharedArea* MapArea(const std::string& shmName, int fd, size_t minSize, bool writable) {
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 ||
      static_cast<unsigned long long>(st.st_size) < minSize) {
    close(fd);
    return nullptr;
  }
  size_t size = static_cast<size_t>(st.st_size);
  int protection = writable ? PROT_READ | PROT_WRITE : PROT_READ;
  void* view = mmap(nullptr, size, protection, MAP_SHARED, fd, 0);
  if (view == MAP_FAILED) {
    close(fd);
    return nullptr;
  }
  return new SharedArea{shmName, fd, view, size, writable};
}

SharedArea* CreateSharedArea(const char* name, size_t size, bool* existed) {
  if (existed) *existed = false;
  std::string shmName = ShmName(name);
  if (shmName.empty() || size == 0 || size > static_cast<size_t>(LLONG_MAX)) return nullptr;
  GlobalLock lock;
  if (!lock.held()) return nullptr;

  int fd = OpenLiveArea(shmName, true);
  if (fd >= 0) {
    SharedArea* area = MapArea(shmName, fd, size, true);
    if (area && existed) *existed = true;
    return area;
  }

  // A name that is still there was refused above (another user's object, one that
  // cannot be opened); it is never replaced.
  fd = shm_open(shmName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NONBLOCK, 0600);
  if (fd < 0) return nullptr;
  // The umask may have narrowed the mode; only the owner attaches, but it must be
  // able to (4).
  if (fchmod(fd, 0600) != 0 || ftruncate(fd, static_cast<off_t>(size)) != 0 ||
      flock(fd, LOCK_SH | LOCK_NB) != 0) {
    shm_unlink(shmName.c_str());
    close(fd);
    return nullptr;
  }
  SharedArea* area = MapArea(shmName, fd, size, true);
  if (!area) shm_unlink(shmName.c_str());
  return area;
}

static SharedArea* OpenExisting(const char* name, size_t minSize, bool writable) {
  std::string shmName = ShmName(name);
  if (shmName.empty()) return nullptr;
  GlobalLock lock;
  if (!lock.held()) return nullptr;
  int fd = OpenLiveArea(shmName, writable);
  if (fd < 0) return nullptr;
  return MapArea(shmName, fd, minSize, writable);
}

SharedArea* OpenSharedArea(const char* name, size_t minSize) {
  return OpenExisting(name, minSize, true);
}

SharedArea* OpenSharedAreaForReading(const char* name, size_t minSize) {
  return OpenExisting(name, minSize, false);
}

void* SharedAreaView(SharedArea* area) { return area ? area->view : nullptr; }

size_t SharedAreaSize(SharedArea* area) { return area ? area->size : 0; }

// True while the object still holds every byte that was mapped.
static bool StillWhole(const SharedArea* area) {
  struct stat st;
  return fstat(area->fd, &st) == 0 && st.st_size >= 0 &&
         static_cast<unsigned long long>(st.st_size) >= area->size;
}

static bool InArea(const SharedArea* area, size_t offset, size_t size) {
  return offset <= area->size && size <= area->size - offset;
}

bool SharedAreaIsWhole(SharedArea* area) { return area && StillWhole(area); }

bool ReadSharedArea(SharedArea* area, size_t offset, void* out, size_t size) {
  if (!area || (!out && size) || !InArea(area, offset, size) || !StillWhole(area)) return false;
  auto* bytes = static_cast<unsigned char*>(out);
  size_t done = 0;
  while (done < size) {
    // pread past the end of a shrunk object answers 0, where the view would fault.
    ssize_t n = pread(area->fd, bytes + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool WriteSharedArea(SharedArea* area, size_t offset, const void* data, size_t size) {
  if (!area || !area->writable || (!data && size) || !InArea(area, offset, size) ||
      !StillWhole(area))
    return false;
  const auto* bytes = static_cast<const unsigned char*>(data);
  size_t done = 0;
  while (done < size) {
    // Shrunk between the check and here, the object grows back to the end of this
    // write at most, still short of `size`: the next access sees it damaged.
    ssize_t n = pwrite(area->fd, bytes + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

void CloseSharedArea(SharedArea* area) {
  if (!area) return;
  munmap(area->view, area->size);
  {
    GlobalLock lock;
    // Without the global lock another process could be opening the name right now;
    // then the name is left in place, and the next open finds it stale (3).
    if (lock.held() && NoOtherHolder(area->fd)) UnlinkIfStillNamed(area->name, area->fd);
    close(area->fd);
  }
  delete area;
}

bool SharedAreaExists(const char* name) {
  std::string shmName = ShmName(name);
  if (shmName.empty()) return false;
  GlobalLock lock;
  if (!lock.held()) return false;
  int fd = OpenLiveArea(shmName, false);
  if (fd < 0) return false;
  close(fd);
  return true;
}

}  // namespace sys
