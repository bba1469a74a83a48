// tervane-sim run|fly --plan FILE: the plan is written into the simulator
// directory's GPS memory file before the units start, so a TERVANE-V1 unit shows its
// first leg; a plan that cannot be read stops the run and leaves the file alone.
#include <sys/wait.h>

#include <filesystem>

#include "plan_test_support.h"
#include "support/temp_folder.h"

namespace {

using namespace plantest;
namespace fs = std::filesystem;

class PlanSim : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory_symlink(fs::path(SIM_DIR) / "Gauges", folder_.path() / "Gauges");
    WriteText(Scenario(),
              R"({"description": "plan", "updates": 20,
                  "gauges": [{"file": "TERVANE-V1.gau", "x": 0, "y": 0}],
                  "aircraft": {"latitude": 51.4775, "longitude": -0.4614, "heading_true": 130,
                               "tas": 300, "altitude": 9000}})");
  }
  std::string Scenario() const { return folder_.string() + "/scenario.json"; }
  std::string Memory() const { return folder_.string() + "/TERVANE.dat"; }

  // Runs tervane-sim with `arguments`; returns its exit status, output in *out.
  int Sim(const std::string& arguments, std::string* out) {
    std::string file = folder_.string() + "/out.txt";
    std::string command = std::string(TERVANE_SIM_BIN) + " " + arguments + " --sim-dir " +
                          folder_.string() + " >" + file + " 2>&1";
    int status = std::system(command.c_str());
    *out = ReadText(file);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  testsupport::TempFolder folder_{"tervane-plan-sim"};
};

TEST_F(PlanSim, RunLoadsThePlanBeforeTheUnitStarts) {
  WriteText(Memory(), "OLD\r\nOLD PROGRAM\r\nE 1* 0.00m\r\nN 1* 0.00m\r\n\r\n");
  std::string out;
  ASSERT_EQ(Sim("run " + Scenario() + " --plan " + Fixture("egll-lsgg.gpx"), &out), 0) << out;
  EXPECT_NE(
      out.find("loaded 4 legs of " + Fixture("egll-lsgg.gpx") + " (GPX 1.1) into " + Memory()),
      std::string::npos)
      << out;
  EXPECT_NE(out.find("tervane-sim: plan: 1 track (<trk>) ignored"), std::string::npos) << out;
  // The unit's screen: leg 1 of 4, EGLL.
  EXPECT_NE(out.find("\"01/04\""), std::string::npos) << out;
  EXPECT_NE(out.find("\"EGLL\""), std::string::npos) << out;
  EXPECT_NE(out.find("\"London Heathrow\""), std::string::npos) << out;
  ProgramLeg legs[kMaxLegs];
  EXPECT_EQ(ReadProgramFile(Memory().c_str(), legs).legCount, 4);
}

TEST_F(PlanSim, APlanThatCannotBeReadStopsTheRunAndKeepsTheFile) {
  const std::string old = "OLD\r\nOLD PROGRAM\r\nE 1* 0.00m\r\nN 1* 0.00m\r\n\r\n";
  WriteText(Memory(), old);
  std::string bad = folder_.string() + "/bad.fms";
  WriteText(bad, "I\n1100 Version\nNUMENR 2\n1 EGLL ADEP 0 51.4775 -0.4614\n");
  std::string out;
  for (const char* command : {"run ", "fly "}) {
    EXPECT_EQ(Sim(command + Scenario() + " --plan " + bad, &out), 1) << out;
    EXPECT_NE(out.find(bad + ": line 3, NUMENR: 2 waypoints declared, 1 given"), std::string::npos)
        << out;
    EXPECT_EQ(out.find("== TERVANE-V1.gau"), std::string::npos) << out;  // no unit ran
    EXPECT_EQ(ReadText(Memory()), old);
  }
}

}  // namespace
