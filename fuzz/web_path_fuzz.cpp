// Every path a browser can ask the page server for. A path that is taken must name a
// file strictly below the page's folder: relative, no empty, "." or ".." segment, no
// hidden name, only plain characters, a known kind of file.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "link/web_paths.h"

using namespace arealink;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view path(reinterpret_cast<const char*>(data), size);
  auto file = ResolveWebPath(path);
  if (!file) return 0;
  const std::string& relative = file->relativePath;
  if (relative.empty() || relative.front() == '/' || relative.back() == '/') abort();
  if (relative.size() > kMaxWebPathBytes || !file->contentType) abort();
  size_t start = 0;
  for (;;) {
    size_t end = relative.find('/', start);
    std::string_view segment(relative.data() + start,
                             (end == std::string::npos ? relative.size() : end) - start);
    if (segment.empty() || segment.front() == '.') abort();
    for (char c : segment)
      if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.'))
        abort();
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return 0;
}
