// A simulator directory of the test's own for the panel modules in the real host:
// Gauges/ from the build, a data manager stand-in that closes at once, and a GPS
// memory file of three legs (London, Paris, Munich). Removed after the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "host.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

constexpr char kThreeLegProgram[] =
    "EGLL\r\nLONDON HEATHROW\r\nW  0* 27.68m\r\nN 51* 28.65m\r\n\r\n"
    "LFPG\r\nPARIS CH DE GAULLE\r\nE  2* 32.87m\r\nN 49* 0.58m\r\n\r\n"
    "EDDM\r\nMUNICH\r\nE 11* 47.17m\r\nN 48* 21.23m\r\n";

class SimDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    dir_ = folder_.path();
    fs::create_directory_symlink(fs::path(SIM_DIR) / "Gauges", dir_ / "Gauges");
    fs::create_symlink(FAKE_DATA_MANAGER, dir_ / "TervData.so");
    WriteProgram(kThreeLegProgram);
  }
  // A test may make the directory current; the folder goes after this.
  void TearDown() override { fs::current_path(previous_); }

  void WriteProgram(const std::string& text) {
    std::ofstream(dir_ / "TERVANE.dat", std::ios::binary | std::ios::trunc) << text;
  }

  testsupport::TempFolder folder_{"tervane-panels"};
  fs::path dir_, previous_ = fs::current_path();
};

// The simulator's 64-bit position value whose upper half is `upperWord`.
inline void SetPosition(host::Host& panel, uint32_t token, uint32_t upperWord) {
  panel.Sim().Variable(token)->storage.position = int64_t(uint64_t(upperWord) << 32);
}
