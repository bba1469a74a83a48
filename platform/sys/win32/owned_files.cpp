// The services layer's once-only diagnostics on Windows. The ownership checks of
// the POSIX objects have no counterpart here: named mappings and mutexes live in
// the session's own namespace, which other users cannot reach.
#include "sys/owned_files.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <string>

namespace sys {

void ReportOnce(const std::string& text) {
  static std::mutex mutex;
  static std::set<std::string> said;
  std::lock_guard<std::mutex> lock(mutex);
  if (!said.insert(text).second) return;
  std::fprintf(stderr, "tervane: %s\n", text.c_str());
}

}  // namespace sys
