// Checks shared by the readers of scenario files (scenario_reader.cpp, dialog_script.cpp):
// every refusal names the file, the key and the problem, as a ScenarioError.
#pragma once

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "scenario.h"

namespace host::reading {

using nlohmann::json;

[[noreturn]] inline void Fail(const std::string& path, const std::string& key,
                              const std::string& problem) {
  throw ScenarioError(path + ": " + key + ": " + problem);
}

inline int64_t Integer(const json& j, const std::string& path, const std::string& key, int64_t lo,
                       int64_t hi) {
  if (!j.is_number_integer()) Fail(path, key, "must be a whole number");
  // A whole number beyond int64 reads as unsigned; it is out of every range here.
  if (j.is_number_unsigned() && j.get<uint64_t>() > uint64_t(INT64_MAX))
    Fail(path, key, "must lie between " + std::to_string(lo) + " and " + std::to_string(hi));
  int64_t v = j.get<int64_t>();
  if (v < lo || v > hi)
    Fail(path, key, "must lie between " + std::to_string(lo) + " and " + std::to_string(hi));
  return v;
}

// Refuses the first key of `object` that is not among `known`, so that a typing
// error in a scenario never passes silently.
template <size_t N>
void RefuseUnknownKeys(const json& object, const char* (&known)[N], const std::string& path,
                       const std::string& prefix) {
  for (auto it = object.begin(); it != object.end(); ++it) {
    const std::string& key = it.key();
    if (std::none_of(known, known + N, [&](const char* k) { return key == k; }))
      Fail(path, prefix + key, "unknown key");
  }
}

}  // namespace host::reading
