// tervane-plan run as a user runs it: convert between formats by extension and by
// name, show with course, distance and time in a wind, load into a simulator
// directory's GPS memory file, and refusals that write nothing and end with 1.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

#include "plan_test_support.h"
#include "support/temp_folder.h"

namespace {

using namespace plantest;

struct Result {
  int status;
  std::string out, err;
};

// Runs the built program through the shell with stdout and stderr sent to files in the folder,
// then reads both back; each call overwrites the previous run's files, and a process ended by a
// signal gives status -1.
Result RunPlan(const std::string& arguments, const testsupport::TempFolder& folder) {
  std::string out = folder.string() + "/stdout", err = folder.string() + "/stderr";
  std::string command = std::string(PLAN_PROGRAM) + " " + arguments + " >" + out + " 2>" + err;
  int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(out), ReadText(err)};
}

TEST(PlanCli, ConvertsByExtensionAndByName) {
  testsupport::TempFolder folder("tervane-plan-cli");
  std::string fms = folder.string() + "/out.fms";
  Result run = RunPlan("convert " + Fixture("egll-lsgg.gpx") + " " + fms, folder);
  ASSERT_EQ(run.status, 0) << run.err;
  // Stdout names the written file and leg count; the GPX track and the leg names the FMS format
  // cannot hold are reported only as notes on stderr.
  EXPECT_EQ(run.out, fms + ": 4 legs written (X-Plane 11 flight plan (version 1100))\n");
  EXPECT_NE(run.err.find("tervane-plan: note: 1 track (<trk>) ignored"), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("leg names are not written"), std::string::npos) << run.err;
  // The FMS body gives decimal degrees to six places: EGLL's W 0° 27.68m becomes -27.68 / 60 =
  // -0.461333.
  EXPECT_EQ(ReadText(fms),
            "I\n1100 Version\nCYCLE 0000\nADEP EGLL\nADES LSGG\nNUMENR 4\n"
            "1 EGLL ADEP 0.000000 51.477500 -0.461333\n"
            "28 LFPG DRCT 0.000000 49.009667 2.547833\n"
            "28 USR01 DRCT 0.000000 47.500000 4.500000\n"
            "1 LSGG ADES 0.000000 46.238000 6.109000\n");

  // A name instead of an extension on both sides.
  std::string out = folder.string() + "/plan.out";
  // The output name ends in .out, which names no format, so the --from and --to names alone choose
  // the reader and writer.
  run = RunPlan("convert --from fms --to fpl " + fms + " " + out, folder);
  ASSERT_EQ(run.status, 0) << run.err;
  plan::Plan back;
  ASSERT_TRUE(plan::ReadPlanFile(out, plan::Format::kGarminFpl, {}, &back).ok);
  EXPECT_EQ(back.legs.size(), 4u);
}

TEST(PlanCli, ShowsCoursesDistancesAndTheTimeInAWind) {
  testsupport::TempFolder folder("tervane-plan-cli");
  // The first leg has no course or distance; the total is the sum of the other three, 187.9 +
  // 119.6 + 100.5 = 408.0 nm.
  Result run = RunPlan("show " + Fixture("egll-lsgg.fpl") + " --tas 120 --wind 270/20", folder);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "EGLL TO LSGG\n"
            "leg  ident  name                  latitude      longitude     course        nm\n"
            "  1  EGLL   LONDON HEATHROW       N 51* 28.65m  W  0* 27.68m\n"
            "  2  LFPG   PARIS CHARLES DE GAU  N 49* 0.58m   E  2* 32.87m    141°     187.9\n"
            "  3  USR01  BURGUNDY              N 47* 30.00m  E  4* 30.00m    139°     119.6\n"
            "  4  LSGG   GENEVA                N 46* 14.28m  E  6* 6.54m     138°     100.5\n"
            "total 408.0 nm in 4 legs\n"
            "at 120 kt TAS, wind 270/20 kt: 3 h 05 min\n");

  // A 150 kt wind against a 100 kt airspeed leaves leg 2 without headway; that report goes to
  // stdout and the run still ends with status 1.
  run = RunPlan("show " + Fixture("egll-lsgg.fpl") + " --tas 100 --wind 090/150", folder);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("at 100 kt TAS, wind 090/150 kt: leg 2 makes no headway"),
            std::string::npos)
      << run.out;
  // A wind without the DIR/KT slash is refused as a usage error on stderr.
  run = RunPlan("show " + Fixture("egll-lsgg.fpl") + " --wind 90", folder);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("expected DIR/KT"), std::string::npos) << run.err;
}

TEST(PlanCli, LoadWritesTheGpsMemoryFileAsLoadToGpsDoes) {
  testsupport::TempFolder folder("tervane-plan-cli");
  Result run =
      RunPlan("load " + Fixture("egll-lsgg.lnmpln") + " --sim-dir " + folder.string(), folder);
  ASSERT_EQ(run.status, 0) << run.err;
  std::string memory = folder.string() + "/TERVANE.dat";
  EXPECT_EQ(run.out, memory + ": 4 legs loaded\n");
  std::string text = ReadText(memory);
  // The memory file uses CRLF lines: ident, name, longitude, then latitude, then an empty line
  // before the next leg.
  EXPECT_EQ(text.substr(0, 58),
            "EGLL\r\nLondon Heathrow\r\nW  0* 27.68m\r\nN 51* 28.65m\r\n\r\nLFPG\r");
  ProgramLeg legs[kMaxLegs];
  // ReadProgramFile must reach kStatusEnd with exactly 4 legs, so the file is whole to that
  // reader.
  ProgramReadResult result = ReadProgramFile(memory.c_str(), legs);
  EXPECT_EQ(result.status, kStatusEnd);
  EXPECT_EQ(result.legCount, 4);

  // A route string against the simulator directory's databases.
  std::filesystem::create_directories(folder.path() / "TERVANE");
  // The databases are linked in where the load command looks under --sim-dir, so the route
  // string's idents can be turned into positions.
  std::filesystem::create_directory_symlink(Fixture("dtb"), folder.path() / "TERVANE/FS98dtb");
  WriteText(folder.string() + "/r.txt", "LSGG DCT EGLL");
  run = RunPlan("load " + folder.string() + "/r.txt --sim-dir " + folder.string(), folder);
  ASSERT_EQ(run.status, 0) << run.err;
  // The memory file is replaced and now starts with the route's first ident.
  EXPECT_EQ(ReadText(memory).substr(0, 6), "LSGG\r\n");
}

TEST(PlanCli, ARefusalWritesNothing) {
  testsupport::TempFolder folder("tervane-plan-cli");
  std::string bad = folder.string() + "/bad.gpx", out = folder.string() + "/out.fms";
  WriteText(bad, "<gpx><rte><rtept lat='1'/></rte></gpx>");
  Result run = RunPlan("convert " + bad + " " + out, folder);
  EXPECT_EQ(run.status, 1);
  // The refusal names the file, line and element, and the output file is never created.
  EXPECT_EQ(run.err, "tervane-plan: " + bad + ": line 1, <rtept>: no lon attribute\n");
  EXPECT_FALSE(std::filesystem::exists(out));
  run = RunPlan("convert " + Fixture("egll-lsgg.gpx") + " " + folder.string() + "/out.kml", folder);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("out.kml: unknown extension; give the format with --to"),
            std::string::npos)
      << run.err;
  // Load refuses the same bad file before any memory file is made in the simulator directory.
  run = RunPlan("load " + bad + " --sim-dir " + folder.string(), folder);
  EXPECT_EQ(run.status, 1);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "TERVANE.dat"));
}

}  // namespace
