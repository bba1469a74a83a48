// The services layer's once-only diagnostics (report_once.h).
#include "sys/report_once.h"

#include <cstdio>
#include <mutex>
#include <set>

namespace sys {

void ReportOnce(const std::string& text) {
  static std::mutex mutex;
  static std::set<std::string> said;
  std::lock_guard<std::mutex> lock(mutex);
  if (!said.insert(text).second) return;
  std::fprintf(stderr, "tervane: %s\n", text.c_str());
}

}  // namespace sys
