// A program on "another machine" as far as the shared areas go: in a mount namespace
// with a /dev/shm of its own, as the link's tests and benchmarks run a mirror. Needs
// root (or the right to make mount namespaces).
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace linktest {

inline bool CanMakeNamespaces() {
  static bool can = geteuid() == 0 && std::system("unshare --mount true 2>/dev/null") == 0;
  return can;
}

// The command line that runs `command` there (exec keeps the pid, so the caller's
// child is the program itself, and /proc/<pid>/root/dev/shm shows its areas).
inline std::vector<std::string> InOwnShm(std::vector<std::string> command) {
  std::vector<std::string> argv = {
      "/usr/bin/unshare",
      "--mount",
      "--propagation",
      "private",
      "/bin/sh",
      "-c",
      "mount -t tmpfs -o mode=1777,size=16m tervane-mirror /dev/shm && exec \"$0\" \"$@\""};
  argv.insert(argv.end(), command.begin(), command.end());
  return argv;
}

}  // namespace linktest
