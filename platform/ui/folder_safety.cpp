// Which folders a file dialog may open in, on POSIX systems: not /proc, /sys, /dev
// or another kernel file system, whose "files" may block a listing or a read.
#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/vfs.h>

#include <string>

#include "ui/file_dialog.h"

namespace ui {

// Kernel file systems whose "files" are interfaces: reading one to guess its type
// may wait for ever (/proc/kmsg) or have side effects.
static bool OnKernelFileSystem(const std::string& folder) {
  struct statfs info {};
  if (statfs(folder.c_str(), &info) != 0) return true;
  switch (static_cast<unsigned long>(info.f_type)) {
    case 0x9fa0:      // proc
    case 0x62656572:  // sysfs
    case 0x64626720:  // debugfs
    case 0x74726163:  // tracefs
    case 0x73636673:  // securityfs
    case 0x27e0eb:    // cgroup
    case 0x63677270:  // cgroup2
    case 0x1cd1:      // devpts
      return true;
    default:
      return false;
  }
}

// Whether a file dialog may open in `folder`: it exists, can be listed, and is not
// /proc, /sys or /dev or a kernel file system elsewhere.
bool FolderSafeToList(const std::string& folder) {
  if (folder.empty()) return false;
  char resolved[PATH_MAX];
  if (!realpath(folder.c_str(), resolved)) return false;
  std::string real = resolved;
  for (const char* kernel : {"/proc", "/sys", "/dev"}) {
    std::string root = kernel;
    if (real == root || real.compare(0, root.size() + 1, root + "/") == 0) return false;
  }
  if (OnKernelFileSystem(real)) return false;
  DIR* listing = opendir(real.c_str());
  if (!listing) return false;
  closedir(listing);
  return true;
}

}  // namespace ui
