// The public face of a shared object: its defined dynamic symbols, as
// `nm -D --defined-only` lists them (demangled on request), less the sanitizer's
// ODR markers, sorted. Empty when nm cannot read the file.
#pragma once

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

inline std::vector<std::string> ExportedSymbols(const std::string& path, bool demangled = false) {
  std::string command = std::string("nm -D --defined-only ") + (demangled ? "-C " : "") + "'" +
                        path + "' 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> nm(popen(command.c_str(), "r"), pclose);
  std::vector<std::string> names;
  char line[4096];
  while (nm && std::fgets(line, sizeof line, nm.get())) {
    std::string text = line;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // "<address> <type> <name>", where a demangled name may hold spaces.
    size_t first = text.find(' ');
    size_t second = first == std::string::npos ? first : text.find(' ', first + 1);
    if (second == std::string::npos) continue;
    std::string name = text.substr(second + 1);
    if (name.find("__odr_asan") == std::string::npos) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace testsupport
