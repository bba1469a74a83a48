// Counts the messages a program refused, by kind, and says the first of each kind
// on stderr: a broker or a peer that sends the same bad message a thousand times a
// second fills no log, and the counts are printed at the end.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

namespace arealink {

class RefusalLog {
 public:
  explicit RefusalLog(std::string program) : program_(std::move(program)) {}

  // `kind` names the refusal ("com: wrong checksum"); `detail` is said with the
  // first one only.
  void Refuse(const std::string& kind, const std::string& detail = {}) {
    uint64_t& count = counts_[kind];
    if (count++ == 0)
      std::fprintf(stderr, "%s: refused %s%s%s (further ones are counted, not shown)\n",
                   program_.c_str(), kind.c_str(), detail.empty() ? "" : ": ", detail.c_str());
  }

  uint64_t Total() const {
    uint64_t total = 0;
    for (const auto& [kind, count] : counts_) total += count;
    return total;
  }
  uint64_t Count(const std::string& kind) const {
    auto it = counts_.find(kind);
    return it == counts_.end() ? 0 : it->second;
  }
  // "3 refused (com: wrong checksum 2, request: not a JSON object 1)", or "none refused".
  std::string Summary() const {
    if (counts_.empty()) return "none refused";
    std::string text = std::to_string(Total()) + " refused (";
    bool first = true;
    for (const auto& [kind, count] : counts_) {
      text += (first ? "" : ", ") + kind + " " + std::to_string(count);
      first = false;
    }
    return text + ")";
  }

 private:
  std::string program_;
  std::map<std::string, uint64_t> counts_;  // bounded: the kinds are a fixed set
};

}  // namespace arealink
