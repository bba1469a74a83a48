// tervane-map as a program: a snapshot beside a stand-in unit shows its waypoints,
// active leg and aircraft in their colours; without a unit it still draws and says
// so; bad options are refused with exit code 2.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>

#include "child_process.h"
#include "map_style.h"
#include "probe_fixture.h"
#include "projection.h"
#include "temp_folder.h"

namespace {

using probetest::Coord;
using probetest::FakeUnit;
using probetest::Leg;
using probetest::RunningRecord;

// Runs the map program with `args` and returns its exit status, waiting up to 60 seconds; the leak
// check of AddressSanitizer is turned off in the child so that the status is the program's own.
int RunMap(const std::vector<std::string>& args, std::string* output = nullptr) {
  std::vector<std::string> argv = {MAP_PROGRAM};
  argv.insert(argv.end(), args.begin(), args.end());
  testsupport::ChildProcess child(argv, {"ASAN_OPTIONS=detect_leaks=0"});
  int status = child.Wait(60);
  if (output) *output = child.output();
  return status;
}

TEST(MapProgram, ASnapshotShowsTheUnitsProgramAndAircraft) {
  testsupport::TempFolder folder("tervane-map-test");
  std::string png = folder.string() + "/map.png";
  FakeUnit unit;
  ASSERT_TRUE(unit.ok());
  // Leg takes the longitude before the latitude.
  unit.SetLeg(0, Leg("EGLL", "", Coord('W', 0, 27, 41), Coord('N', 51, 28, 39)));
  unit.SetLeg(1, Leg("LFPG", "", Coord('E', 2, 32, 52), Coord('N', 49, 0, 35)));
  unit.SetLeg(2, Leg("LFLL", "", Coord('E', 5, 4, 52), Coord('N', 45, 43, 32)));
  // Active leg 1 of 3 legs, under a nonzero checksum so the program is not taken as reloading.
  ComArea com = RunningRecord(1, 3, 42);
  com.aircraftLat = Coord('N', 50, 30, 0);
  com.aircraftLon = Coord('E', 1, 0, 0);
  com.aircraftHeading = 135;
  unit.Publish(com);

  std::string output;
  // The temporary folder as the simulator folder holds no land, so only water, legs, waypoints and
  // the aircraft are drawn.
  ASSERT_EQ(RunMap({"--snapshot", png, "--size", "600x400", "--centre", "49.5,2.0", "--range",
                    "200", "--sim-dir", folder.string()},
                   &output),
            0)
      << output;
  EXPECT_NE(output.find("unit online, 3 legs"), std::string::npos) << output;
  QImage image(QString::fromStdString(png));
  ASSERT_FALSE(image.isNull());
  ASSERT_EQ(image.size(), QSize(600, 400));
  // The view the program was asked for: 200 NM over 200 pixels, half the image's height, gives 1
  // NM per pixel, centred on pixel (300, 200).
  map::Projection projection({49.5, 2.0}, 200.0 / 200, map::ScreenPoint{300, 200});
  auto pixel = [&](map::LatLon p) {
    map::ScreenPoint q = projection.ToPixel(p);
    return image.pixelColor(int(q.x), int(q.y));
  };
  EXPECT_EQ(pixel({51 + 28 / 60.0 + 39 / 3600.0, -(27 / 60.0 + 41 / 3600.0)}),
            map::style::kWaypoint);
  // The waypoint at the active leg's index, LFPG here, takes the active leg's colour instead of
  // the waypoint colour.
  EXPECT_EQ(pixel({49 + 35 / 3600.0, 2 + 32 / 60.0 + 52 / 3600.0}), map::style::kActiveLeg);
  EXPECT_EQ(pixel({50.5, 1.0}), map::style::kAircraft);
}

TEST(MapProgram, WithoutAUnitItDrawsAndSaysSo) {
  testsupport::TempFolder folder("tervane-map-test");
  std::string png = folder.string() + "/empty.png";
  std::string output;
  ASSERT_EQ(RunMap({"--snapshot", png, "--size", "320x200", "--sim-dir", folder.string()}, &output),
            0)
      << output;
  EXPECT_NE(output.find("unit no unit, 0 legs"), std::string::npos) << output;
  EXPECT_NE(output.find("no land"), std::string::npos) << output;  // the folder has no files
  EXPECT_EQ(QImage(QString::fromStdString(png)).size(), QSize(320, 200));
}

// Too small a size, a size without its height, a latitude past 90, a centre that is no number, a
// zero range and an unknown option must each end with a nonzero status.
TEST(MapProgram, RefusesBadOptions) {
  const std::vector<std::vector<std::string>> cases = {
      {"--snapshot", "/tmp/x.png", "--size", "10x10"},
      {"--snapshot", "/tmp/x.png", "--size", "800"},
      {"--snapshot", "/tmp/x.png", "--centre", "95,0"},
      {"--snapshot", "/tmp/x.png", "--centre", "north"},
      {"--snapshot", "/tmp/x.png", "--range", "0"},
      {"--no-such-option"},
  };
  for (const auto& args : cases) {
    std::string output;
    EXPECT_NE(RunMap(args, &output), 0) << args.back() << ": " << output;
  }
  std::string output;
  // Valid options with a folder that cannot be written end with 1, apart from the 2 that bad
  // options give.
  EXPECT_EQ(RunMap({"--snapshot", "/nonexistent-folder/x.png", "--size", "64x64"}, &output), 1)
      << output;
  EXPECT_EQ(RunMap({"--help"}, &output), 0);
  EXPECT_NE(output.find("--snapshot"), std::string::npos);
}

}  // namespace
