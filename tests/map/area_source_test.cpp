// The map's reader of the shared areas against stand-in units under the real area
// names: no unit, a running unit's program and aircraft, words that lie (leg
// count, active leg, coordinates), an area shrunk under the reader and regrown,
// a unit whose process is gone, and the track.
#include "area_source.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "probe_fixture.h"

namespace {

using probetest::Coord;
using probetest::FakeUnit;
using probetest::Leg;
using probetest::RunningRecord;

void ShrinkArea(const char* name, off_t size) {
  int fd = open((std::string("/dev/shm/") + name).c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, size), 0);
  close(fd);
}

void PublishProgram(FakeUnit& unit, int count) {
  for (int i = 0; i < count; ++i)
    unit.SetLeg(i, Leg(("W" + std::to_string(i)).c_str(), "", Coord('E', i % 180, 0, 0),
                       Coord('N', i % 90, 30, 0)));
}

TEST(MapAreaSource, NoUnitThenARunningUnitThenNoneAgain) {
  map::AreaSource source;
  EXPECT_EQ(source.Poll(0).status, map::UnitStatus::kNoUnit);
  {
    FakeUnit unit;
    ASSERT_TRUE(unit.ok());
    PublishProgram(unit, 3);
    ComArea com = RunningRecord(1, 3, 77);
    com.aircraftHeading = 370;
    unit.Publish(com);
    const map::MapScene& scene = source.Poll(1);
    EXPECT_EQ(scene.status, map::UnitStatus::kOnline);
    ASSERT_EQ(scene.waypoints.size(), 3u);
    EXPECT_EQ(scene.waypoints[2].ident, "W2");
    EXPECT_DOUBLE_EQ(scene.waypoints[2].position.lat, 2.5);
    EXPECT_DOUBLE_EQ(scene.waypoints[2].position.lon, 2.0);
    EXPECT_EQ(scene.activeLeg, 1);
    ASSERT_TRUE(scene.hasAircraft);
    EXPECT_NEAR(scene.aircraft.lat, 47 + 27 / 60.0 + 20 / 3600.0, 1e-9);
    EXPECT_DOUBLE_EQ(scene.headingDegrees, 10);
    // The unit ends without a last record: this reader is then the last holder.
  }
  EXPECT_EQ(source.Poll(2).status, map::UnitStatus::kOffline);
  source.Close();
  EXPECT_EQ(source.Poll(3).status, map::UnitStatus::kNoUnit);
}

// A unit that is there is never "offline": the cleared record of a unit that has
// not published yet (it starts, or the simulator stands still in its data manager)
// is "busy"; only a unit that published its off record is offline. While it reloads
// its program (checksum 0) no leg of the old program is named active.
TEST(MapAreaSource, AUnitThatIsThereIsBusyOrReloadingNeverOffline) {
  ComArea off{};
  off.aircraftLat = Coord('N', 47, 27, 20);  // the off record keeps the aircraft
  off.aircraftLon = Coord('E', 8, 33, 30);
  const struct {
    const char* what;
    ComArea record;
    map::UnitStatus status;
    bool reloading;
    int activeLeg;
  } cases[] = {
      {"cleared, not yet published", ComArea{}, map::UnitStatus::kBusy, false, -1},
      {"off record", off, map::UnitStatus::kOffline, false, -1},
      {"reloading", RunningRecord(1, 3, 0), map::UnitStatus::kOnline, true, -1},
      {"running", RunningRecord(1, 3, 77), map::UnitStatus::kOnline, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeUnit unit;
    ASSERT_TRUE(unit.ok());
    PublishProgram(unit, 3);
    unit.Publish(c.record);
    map::AreaSource source;
    const map::MapScene& scene = source.Poll(1);
    EXPECT_EQ(scene.status, c.status);
    EXPECT_EQ(scene.reloading, c.reloading);
    EXPECT_EQ(scene.activeLeg, c.activeLeg);
  }
}

TEST(MapAreaSource, WordsOfTheOtherProcessAreBounded) {
  FakeUnit unit;
  ASSERT_TRUE(unit.ok());
  PublishProgram(unit, kMaxLegs);
  // A waypoint whose coordinates cannot be placed, and an ident without its NUL.
  ProgramLeg bad = Leg("BAD", "", Coord('X', 500, 0, 0), Coord('N', 10, 0, 0));
  std::memset(bad.ident, 'Z', sizeof bad.ident);
  unit.SetLeg(4, bad);
  map::AreaSource source;
  struct Case {
    int32_t legCount, activeLeg;
    size_t waypoints;
    int active;
  } cases[] = {
      {1000, 98, 99, 98},
      {-7, 0, 0, -1},
      {5, 5, 5, -1},
      {5, -3, 5, -1},
      {INT32_MIN, INT32_MAX, 0, -1},
  };
  double now = 0;
  for (const Case& c : cases) {
    unit.Publish(RunningRecord(c.activeLeg, c.legCount, 5));
    const map::MapScene& scene = source.Poll(now += 2);
    EXPECT_EQ(scene.waypoints.size(), c.waypoints) << c.legCount;
    EXPECT_EQ(scene.activeLeg, c.active) << c.legCount << "/" << c.activeLeg;
    if (scene.waypoints.size() > 4) {
      EXPECT_FALSE(scene.waypoints[4].valid);
      EXPECT_EQ(scene.waypoints[4].ident, "ZZZZZZ");
      EXPECT_TRUE(scene.waypoints[3].valid);
    }
  }
  // An aircraft position off the globe is not placed.
  ComArea com = RunningRecord(0, 3, 5);
  com.aircraftLat.decimalMinutes = 1e300;
  unit.Publish(com);
  EXPECT_FALSE(source.Poll(now += 2).hasAircraft);
}

TEST(MapAreaSource, AShrunkAreaIsLetGoAndReadAgainOnceWhole) {
  FakeUnit unit;
  ASSERT_TRUE(unit.ok());
  PublishProgram(unit, 4);
  unit.Publish(RunningRecord(2, 4, 9));
  map::AreaSource source;
  ASSERT_EQ(source.Poll(0).waypoints.size(), 4u);

  // The program area shrinks: no waypoints, no crash, the status area still read.
  ShrinkArea(kPgrAreaName, 100);
  unit.Publish(RunningRecord(2, 4, 10));  // a new checksum makes the reader read again
  const map::MapScene& shrunk = source.Poll(1);
  EXPECT_EQ(shrunk.status, map::UnitStatus::kOnline);
  EXPECT_TRUE(shrunk.waypoints.empty());
  EXPECT_EQ(shrunk.activeLeg, -1);

  // The status area shrinks: no unit, until it is whole again.
  ShrinkArea(kComAreaName, 10);
  EXPECT_EQ(source.Poll(2).status, map::UnitStatus::kNoUnit);
  ShrinkArea(kComAreaName, 65536);
  ShrinkArea(kPgrAreaName, 65536);
  PublishProgram(unit, 4);
  unit.Publish(RunningRecord(2, 4, 11));
  const map::MapScene& whole = source.Poll(3);
  EXPECT_EQ(whole.status, map::UnitStatus::kOnline);
  EXPECT_EQ(whole.waypoints.size(), 4u);
  EXPECT_EQ(whole.activeLeg, 2);
}

TEST(MapAreaSource, TheTrackFollowsTheAircraftAndStartsAgainAfterAJump) {
  FakeUnit unit;
  ASSERT_TRUE(unit.ok());
  map::AreaSource source;
  ComArea com = RunningRecord(0, 0, 0);
  for (int i = 0; i < 5; ++i) {
    com.aircraftLon = Coord('E', 8, 33 + i, 0);  // a minute of longitude apart: 0.6 NM
    unit.Publish(com);
    source.Poll(i);
  }
  const map::MapScene& scene = source.Poll(5);
  ASSERT_EQ(scene.trail.size(), 5u);
  EXPECT_DOUBLE_EQ(scene.trail.front().ageSeconds, 5);
  EXPECT_DOUBLE_EQ(scene.trail.back().ageSeconds, 1);
  com.aircraftLon = Coord('W', 20, 0, 0);
  unit.Publish(com);
  EXPECT_EQ(source.Poll(6).trail.size(), 1u);
  EXPECT_TRUE(source.Poll(10000).trail.empty()) << "faded out";
}

}  // namespace
