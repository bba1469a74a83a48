// Waiting in a test for something another process or thread brings about.
#pragma once

#include <chrono>
#include <thread>

namespace testsupport {

// Whether `condition` became true within `seconds`, looked at every `poll`.
template <typename Condition>
bool Eventually(Condition condition, double seconds,
                std::chrono::milliseconds poll = std::chrono::milliseconds(10)) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(poll);
  }
  return true;
}

}  // namespace testsupport
