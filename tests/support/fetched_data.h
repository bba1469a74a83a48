// Tests of what the build makes from fetched packages (the airport table, the world
// atlas). Without the data they are skipped and say what is missing. Where the
// environment variable TERVANE_REQUIRE_DATA is set (CI sets it), they fail instead:
// a run whose fetch failed must not pass with less than it claims.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace testsupport {

inline bool FetchedDataRequired() {
  const char* value = std::getenv("TERVANE_REQUIRE_DATA");
  return value && *value && std::string(value) != "0";
}

}  // namespace testsupport

// Skips the test (or fails it, under TERVANE_REQUIRE_DATA) for want of `why`.
#define TERVANE_SKIP_WITHOUT_FETCHED_DATA(why)                              \
  do {                                                                      \
    if (testsupport::FetchedDataRequired())                                 \
      FAIL() << why << " (and TERVANE_REQUIRE_DATA says it must be there)"; \
    GTEST_SKIP() << why;                                                    \
  } while (0)
