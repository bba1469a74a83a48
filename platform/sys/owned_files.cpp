// Ownership checks for the objects in /dev/shm and the creation of lock files.
#include "sys/owned_files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace sys {

static constexpr mode_t kPrivateMode = 0600;

// "user NAME (uid N)", or "uid N" when the user has no name.
static std::string UserText(uid_t uid) {
  std::vector<char> buffer(4096);
  passwd entry;
  passwd* found = nullptr;
  if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
    return std::string("user ") + found->pw_name + " (uid " + std::to_string(uid) + ")";
  return "uid " + std::to_string(uid);
}

static std::string ModeText(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

static std::string StatProblem(const struct stat& st) {
  if (S_ISLNK(st.st_mode)) return "it is a symbolic link of " + UserText(st.st_uid);
  if (!S_ISREG(st.st_mode)) return "it is not a regular file (owner " + UserText(st.st_uid) + ")";
  if (st.st_uid != geteuid())
    return "it belongs to " + UserText(st.st_uid) + ", mode " + ModeText(st.st_mode) +
           "; only objects of " + UserText(geteuid()) + " with mode 0600 are used";
  if ((st.st_mode & 07777) != kPrivateMode)
    return "it has mode " + ModeText(st.st_mode) + " (owner " + UserText(st.st_uid) +
           "); only mode 0600 is used";
  return "";
}

std::string UntrustedObjectProblem(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0) return std::string("it cannot be examined: ") + std::strerror(errno);
  return StatProblem(st);
}

std::string UntrustedPathProblem(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return "";
  return StatProblem(st);
}

int OpenOwnLockFile(const std::string& path, std::string* problem) {
  constexpr int kFlags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
  // Two rounds: the file may vanish between a failed exclusive create and the open.
  for (int round = 0; round < 2; ++round) {
    int fd = open(path.c_str(), kFlags | O_CREAT | O_EXCL, kPrivateMode);
    if (fd >= 0) {
      // The umask may have narrowed the mode; the owner must still read and write.
      if (fchmod(fd, kPrivateMode) != 0) {
        *problem = path + ": " + std::strerror(errno);
        close(fd);
        return -1;
      }
      return fd;
    }
    if (errno != EEXIST) break;
    fd = open(path.c_str(), kFlags);
    if (fd < 0) {
      if (errno == ENOENT) continue;
      break;
    }
    std::string why = UntrustedObjectProblem(fd);
    if (why.empty()) return fd;
    *problem = "refusing " + path + ": " + why;
    close(fd);
    return -1;
  }
  int error = errno;
  std::string why = UntrustedPathProblem(path);
  *problem = why.empty() ? path + ": " + std::strerror(error) : "refusing " + path + ": " + why;
  return -1;
}

}  // namespace sys
