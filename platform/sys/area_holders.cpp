// Counts the holders of a shared area in /proc/locks: one line per lock, with its
// kind (FLOCK), and the device and inode of the locked file as MAJOR:MINOR:INODE
// (major and minor in hex). Lines with "->" are waiters, not holders.
#include "sys/area_holders.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace sys {

int CountAreaHolders(const char* name) {
  struct stat object {};
  if (stat((std::string("/dev/shm/") + name).c_str(), &object) != 0) return -1;
  std::ifstream locks("/proc/locks");
  if (!locks) return -1;
  int holders = 0;
  for (std::string line; std::getline(locks, line);) {
    std::istringstream fields(line);
    std::string number, kind, mode, access, pid, file;
    if (!(fields >> number >> kind) || kind == "->" || kind != "FLOCK") continue;
    if (!(fields >> mode >> access >> pid >> file)) continue;
    unsigned major = 0, minor = 0;
    unsigned long long inode = 0;
    if (std::sscanf(file.c_str(), "%x:%x:%llu", &major, &minor, &inode) != 3) continue;
    if (major == major(object.st_dev) && minor == minor(object.st_dev) && inode == object.st_ino)
      ++holders;
  }
  return holders;
}

}  // namespace sys
