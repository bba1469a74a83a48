// The headers nearly every suite includes, compiled once for all of them
// (tests/CMakeLists.txt): GoogleTest and GoogleMock and the common standard headers.
// Only headers that define nothing a suite could clash with belong here.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>
