// A simulator directory of the test's own for the panel modules in the real host:
// Gauges/ from the build, a data manager stand-in that closes at once, and a GPS
// memory file of three legs (London, Paris, Munich). Removed after the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "host.h"
#include "scenario.h"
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

  // Runs a tour scenario twice, each time in a fresh host with its snapshots in a
  // folder of their own, and `checkUnits` on each run's host at its end; expects
  // `snapshotCount` snapshots, each written and the same bytes both times.
  void ExpectReproducibleTour(const char* scenarioPath, size_t snapshotCount,
                              const std::function<void(host::Host&)>& checkUnits) {
    host::Scenario tour = host::LoadScenario(scenarioPath);
    std::vector<std::string> snapshots;
    for (const host::ScenarioAction& a : tour.timeline)
      if (!a.snapshot.empty()) snapshots.push_back(a.snapshot);
    ASSERT_EQ(snapshots.size(), snapshotCount);
    for (const char* run : {"first", "second"}) {
      fs::create_directory(dir_ / run);
      host::Host panel(dir_.string());
      host::RunOptions options;
      options.snapshotDir = (dir_ / run).string();
      host::RunScenario(panel, tour, options);
      SCOPED_TRACE(run);
      checkUnits(panel);
    }
    auto bytes = [](const fs::path& file) {
      std::ifstream in(file, std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    for (const std::string& name : snapshots) {
      std::string first = bytes(dir_ / "first" / name);
      EXPECT_FALSE(first.empty()) << name;
      EXPECT_EQ(first, bytes(dir_ / "second" / name)) << name;
    }
  }

  testsupport::TempFolder folder_{"tervane-panels"};
  fs::path dir_, previous_ = fs::current_path();
};

// The simulator's 64-bit position value whose upper half is `upperWord`.
inline void SetPosition(host::Host& panel, uint32_t token, uint32_t upperWord) {
  panel.Sim().Variable(token)->storage.position = int64_t(uint64_t(upperWord) << 32);
}
