// The Concorde/DIS2 and LearJet tours with the sample GPS memory file: each flies
// coupled from Heathrow towards Paris, its snapshots come out the same on every
// run, and the units end where the flight and the clicks put them.
#include "sim_dir_fixture.h"

namespace {

using Tours = SimDirTest;

TEST_F(Tours, ConcordeWithTheSecondDisplay) {
  fs::copy_file(SAMPLE_GPS_MEMORY, dir_ / "TERVANE.dat", fs::copy_options::overwrite_existing);
  ExpectReproducibleTour(CONCORDE_TOUR, 4, [](host::Host& panel) {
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
  ExpectReproducibleTour(LEARJET_TOUR, 3, [](host::Host& panel) {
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
