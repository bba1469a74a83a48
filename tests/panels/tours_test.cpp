// The Concorde/DIS2 and LearJet tours with the sample GPS memory file: each flies
// coupled from Heathrow towards Paris, its snapshots come out the same on every
// run, and the units end where the flight and the clicks put them.
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "scenario.h"
#include "sim_dir_fixture.h"

namespace {

using Tours = SimDirTest;

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs `scenario` twice, each time into a folder of its own, checks the end state
// with `check` and compares the snapshots byte for byte.
void RunTwiceAndCompare(const fs::path& dir, const char* scenario, size_t snapshotCount,
                        const std::function<void(host::Host&)>& check) {
  host::Scenario tour = host::LoadScenario(scenario);
  std::vector<std::string> snapshots;
  for (const host::ScenarioAction& a : tour.timeline)
    if (!a.snapshot.empty()) snapshots.push_back(a.snapshot);
  ASSERT_EQ(snapshots.size(), snapshotCount);
  for (const char* run : {"first", "second"}) {
    fs::create_directory(dir / run);
    host::Host panel(dir.string());
    host::RunOptions options;
    options.snapshotDir = (dir / run).string();
    host::RunScenario(panel, tour, options);
    check(panel);
  }
  for (const std::string& name : snapshots) {
    std::string first = Bytes(dir / "first" / name);
    EXPECT_FALSE(first.empty()) << name;
    EXPECT_EQ(first, Bytes(dir / "second" / name)) << name;
  }
}

TEST_F(Tours, ConcordeWithTheSecondDisplay) {
  fs::copy_file(SAMPLE_GPS_MEMORY, dir_ / "TERVANE.dat", fs::copy_options::overwrite_existing);
  RunTwiceAndCompare(dir_, CONCORDE_TOUR, 4, [](host::Host& panel) {
    host::Gauge* strip = panel.FindGauge("TERVANE-Concorde.gau");
    host::Gauge* dis2 = panel.FindGauge("TERVANE-DIS2.gau");
    ASSERT_TRUE(strip && dis2);
    EXPECT_EQ(strip->ShownText(1), "02/06");
    EXPECT_EQ(strip->ShownText(2), "LFPG");
    EXPECT_EQ(strip->ShownText(6), "ON WND");  // coupled, correcting for the wind
    EXPECT_EQ(dis2->ShownText(1).rfind("ETA   00:", 0), 0u) << dis2->ShownText(1);
    EXPECT_EQ(dis2->ShownText(2).rfind("DST   ", 0), 0u) << dis2->ShownText(2);
  });
}

TEST_F(Tours, LearJetCoupled) {
  fs::copy_file(SAMPLE_GPS_MEMORY, dir_ / "TERVANE.dat", fs::copy_options::overwrite_existing);
  RunTwiceAndCompare(dir_, LEARJET_TOUR, 3, [](host::Host& panel) {
    host::Gauge* g = panel.FindGauge("TERVANE-LEARJET.gau");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->ShownText(2), "02/06");
    EXPECT_EQ(g->ShownText(3), "LFPG");
    EXPECT_EQ(g->ShownText(12), "WIND");
    EXPECT_EQ(g->ShownText(25), "AP");
    EXPECT_EQ(g->ShownText(24), "AC");
  });
}

}  // namespace
