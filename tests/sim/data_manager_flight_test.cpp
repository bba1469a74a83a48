// The data manager end to end: the shipped scenarios open it from a TERVANE-V1
// unit's data button in the real host, script what a pilot does in it, and let the
// unit reload the GPS memory file it wrote. Checked from another process (the
// program area), from the unit's screen, and by flying the result.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/area_peek_client.h"
#include "flight_summary.h"
#include "host.h"
#include "scenario.h"

namespace {

namespace fs = std::filesystem;

// A simulator directory of its own: the built gauges, data manager and database
// files, the sample GPS memory file, and an empty program folder.
class DataManagerFlight : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) / ("datamgr-flight-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "TERVANE/Programs");
    fs::path sim = SIM_DIR;
    fs::create_directory_symlink(sim / "Gauges", dir_ / "Gauges");
    fs::create_symlink(sim / "TervData.so", dir_ / "TervData.so");
    fs::create_directory_symlink(sim / "TERVANE/FS98dtb", dir_ / "TERVANE/FS98dtb");
    fs::copy_file(fs::path(SOURCE_DIR) / "data/TERVANE.dat", dir_ / "TERVANE.dat");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs a shipped scenario; every failed dialog step comes back in the list.
  std::vector<std::string> Run(host::Host& panel, const char* name,
                               host::FlightSummary* summary = nullptr) {
    host::Scenario scenario =
        host::LoadScenario((fs::path(SOURCE_DIR) / "data/scenarios" / name).string());
    std::vector<std::string> failures;
    host::RunOptions options;
    options.failures = &failures;
    options.summary = summary;
    host::RunScenario(panel, scenario, options);
    return failures;
  }

  fs::path dir_;
};

TEST_F(DataManagerFlight, AProgramTypedInTheDialogReachesTheUnitAndTheProgramArea) {
  host::Host panel(dir_.string());
  std::vector<std::string> failures = Run(panel, "data-manager.json");
  EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
  EXPECT_TRUE(fs::exists(dir_ / "TERVANE/Programs/lake-geneva.prg"));
  // The unit is still loaded: another process reads the program it published.
  std::map<std::string, std::string> areas = enginetest::PeekAreas(3);
  ASSERT_EQ(areas["pgr"], "1");
  EXPECT_EQ(areas["pgr.0"].rfind("LSGG|GENEVA|E 6 6 30 6.5|N 46 14 18 14.3", 0), 0u)
      << areas["pgr.0"];
  EXPECT_EQ(areas["pgr.1"].rfind("LSGS|SION|", 0), 0u) << areas["pgr.1"];
  EXPECT_EQ(areas["pgr.2"].rfind("LSZB|BERN BELP|", 0), 0u) << areas["pgr.2"];
  std::string screen = host::DescribeScreens(panel);
  EXPECT_NE(screen.find("\"01/03\""), std::string::npos) << screen;
  EXPECT_NE(screen.find("\"GENEVA\""), std::string::npos) << screen;
}

TEST_F(DataManagerFlight, AirportsChosenInTheDatabaseAreFlownToParis) {
  host::Host panel(dir_.string());
  host::FlightSummary summary;
  std::vector<std::string> failures = Run(panel, "london-paris.json", &summary);
  EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
  ASSERT_EQ(summary.Waypoints().size(), 2u);
  EXPECT_EQ(summary.Waypoints()[1].ident, "LFPG");
  EXPECT_LT(summary.Waypoints()[1].closestNm, 2.0);
  EXPECT_TRUE(summary.Arrived());
}

}  // namespace
