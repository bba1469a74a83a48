// Shared between the Xvfb main and the tests: whether a real X server runs.
#pragma once

#include <gtest/gtest.h>

namespace xvfbtest {
extern bool available;
}

#define SKIP_WITHOUT_XVFB() \
  if (!xvfbtest::available) GTEST_SKIP() << "Xvfb is not installed"
