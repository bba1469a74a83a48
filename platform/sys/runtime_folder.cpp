// The private runtime folder for Qt (runtime_folder.h).
#include "sys/runtime_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "sys/report_once.h"

namespace sys {

bool PrepareRuntimeFolder(const std::string& base, std::string* why) {
  const char* set = std::getenv("XDG_RUNTIME_DIR");
  // A non-empty value is kept as it is, unchecked; an empty one counts as unset and is replaced
  // below.
  if (set && *set) return true;
  std::string folder = base + "/tervane-runtime-" + std::to_string(geteuid());
  std::string problem;
  struct stat info {};
  // EEXIST is not a failure: a folder already there is reused, but only after the checks below
  // pass.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    problem = std::string("cannot make it: ") + std::strerror(errno);
  } else if (lstat(folder.c_str(), &info) != 0) {
    problem = std::string("cannot look at it: ") + std::strerror(errno);
  } else if (!S_ISDIR(info.st_mode)) {
    problem = "it is not a folder";
  } else if (info.st_uid != geteuid()) {
    problem = "it belongs to user " + std::to_string(info.st_uid);
  } else if (info.st_mode & 0077) {
    problem = "others have access to it (mode " + std::to_string(info.st_mode & 0777) + ")";
  }
  if (!problem.empty()) {
    ReportOnce("not using " + folder + " as the runtime folder: " + problem);
    if (why) *why = problem;
    return false;
  }
  setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
  return true;
}

}  // namespace sys
