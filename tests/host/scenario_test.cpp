// Scenario files: bad ones are refused with the file, the key and the problem;
// good ones run through the host; tervane-sim ends cleanly on SIGTERM.
#include "scenario.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "host.h"
#include "support/child_process.h"
#include "support/temp_folder.h"

namespace {

// Each case is parsed under the name "bad.json". Being accepted fails the case; being refused must
// raise a ScenarioError whose message starts with "bad.json: <key>: " and contains the problem
// phrase somewhere after it.
TEST(Scenario, RefusesBadFilesNamingTheKeyAndProblem) {
  struct Case {
    const char* json;
    const char* key;
    const char* problem;
  };
  // The cases cover the file's shape, required and unknown keys, timeline actions, aircraft and
  // variable ranges, and numbers too large for a double. The JSON parser refuses those itself, yet
  // the message must still name the key that held them, down to array positions such as
  // timeline[1].
  const Case cases[] = {
      {"[1]", "(file)", "JSON object"},
      {"{", "(file)", "not valid JSON"},
      {R"({"gauges":[{"file":"A.gau"}]})", "updates", "missing"},
      {R"({"updates":-1,"gauges":[{"file":"A.gau"}]})", "updates", "between"},
      {R"({"updates":1,"gauges":[]})", "gauges", "non-empty"},
      {R"({"updates":1,"gauges":[{"file":"A.gau"}],"speed":3})", "speed", "unknown key"},
      {R"({"updates":1,"gauges":[{"file":"A.gau"}],"variables":{"warp":1}})", "variables.warp",
       "unknown variable"},
      {R"({"updates":1,"gauges":[{"file":"A.gau"}],"variables":{"altitude":"high"}})",
       "variables.altitude", "number"},
      {R"({"updates":1,"gauges":[{"file":"A.gau"}],"timeline":[{"set":{}}]})", "timeline[0].at",
       "missing"},
      {R"({"updates":1,"gauges":[{"file":"A.gau"}],"timeline":[{"at":1}]})", "timeline[0]",
       "no action"},
      {R"({"updates":1,"gauges":[{"file":"A.gau"}],"timeline":[{"at":1,"jump":1}]})",
       "timeline[0].jump", "unknown action"},
      {R"({"updates":1,"gauges":[{"file":"A.gau"}],"timeline":[{"at":1,"click":{"gauge":"A","x":-4,"y":0}}]})",
       "timeline[0].click.x", "between"},
      {R"({"updates":1,"gauges":[{"file":"A.gau"}],"timeline":[{"at":1,"shm":{"area":"A","offset":0,"value":18446744073709551615}}]})",
       "timeline[0].shm.value", "between"},
      // The aircraft: every number within its range, only known keys.
      {R"({"updates":1,"gauges":[{"file":"A.gau"}],"aircraft":[]})", "aircraft", "object"},
      {R"({"updates":1,"gauges":[{"file":"A.gau"}],"aircraft":{"speed":200}})", "aircraft.speed",
       "unknown key"},
      {R"({"updates":1,"gauges":[{"file":"A.gau"}],"aircraft":{"latitude":90.5}})",
       "aircraft.latitude", "between -90 and 90"},
      {R"({"updates":1,"gauges":[{"file":"A.gau"}],"aircraft":{"longitude":-181}})",
       "aircraft.longitude", "between -180 and 180"},
      {R"({"updates":1,"gauges":[{"file":"A.gau"}],"aircraft":{"heading_true":-1}})",
       "aircraft.heading_true", "between 0 and 360"},
      {R"({"updates":1,"gauges":[{"file":"A.gau"}],"aircraft":{"tas":2001}})", "aircraft.tas",
       "between 0 and 2000"},
      {R"({"updates":1,"gauges":[{"file":"A.gau"}],"aircraft":{"altitude":100001}})",
       "aircraft.altitude", "between -2000 and 100000"},
      {R"({"updates":1,"gauges":[{"file":"A.gau"}],"aircraft":{"wind_from":361}})",
       "aircraft.wind_from", "between 0 and 360"},
      {R"({"updates":1,"gauges":[{"file":"A.gau"}],"aircraft":{"wind_knots":-5}})",
       "aircraft.wind_knots", "between 0 and 300"},
      {R"({"updates":1,"gauges":[{"file":"A.gau"}],"aircraft":{"variation":360}})",
       "aircraft.variation", "between 0 and 359.999999"},
      {R"({"updates":1,"gauges":[{"file":"A.gau"}],"aircraft":{"oat":-91}})", "aircraft.oat",
       "between -90 and 60"},
      {R"({"updates":1,"gauges":[{"file":"A.gau"}],"aircraft":{"heading_bug":400}})",
       "aircraft.heading_bug", "between 0 and 360"},
      {R"({"updates":1,"gauges":[{"file":"A.gau"}],"aircraft":{"tas":"fast"}})", "aircraft.tas",
       "must be a number"},
      {R"({"updates":1,"gauges":[{"file":"A.gau"}],"aircraft":{"autopilot":1}})",
       "aircraft.autopilot", "true or false"},
      // Numbers beyond a double, refused by the parser itself, still name their key.
      {R"({"updates":1e400,"gauges":[{"file":"A.gau"}]})", "updates", "out of range"},
      {R"({"updates":1,"gauges":[{"file":"A.gau"}],"aircraft":{"tas":-1e999}})", "aircraft.tas",
       "out of range"},
      {R"({"updates":1,"gauges":[{"file":"A.gau"}],"timeline":[{"at":1,"print":true},{"at":1e400}]})",
       "timeline[1].at", "out of range"},
      {R"({"updates":1,"gauges":[{"file":"A.gau"}],"timeline":[1,2e308]})", "timeline[1]",
       "out of range"},
      // Variables within the range of their kind.
      {R"({"updates":1,"gauges":[{"file":"A.gau"}],"variables":{"latitude":1e300}})",
       "variables.latitude", "between -90 and 90"},
      {R"({"updates":1,"gauges":[{"file":"A.gau"}],"variables":{"transponder":-1}})",
       "variables.transponder", "between 0 and 65535"},
      {R"({"updates":1,"gauges":[{"file":"A.gau"}],"timeline":[{"at":1,"set":{"longitude":180.5}}]})",
       "timeline[0].set.longitude", "between -180 and 180"},
      {R"({"updates":1,"gauges":[{"file":"A.gau"}],"variables":{"0x999":-1e10}})",
       "variables.0x999", "between -1000000000 and 1000000000"},
  };
  // ADD_FAILURE and EXPECT keep the loop going, so one run reports every case that misbehaves
  // rather than stopping at the first.
  for (const Case& c : cases) {
    try {
      host::ParseScenario(c.json, "bad.json");
      ADD_FAILURE() << c.json << " was accepted";
    } catch (const host::ScenarioError& e) {
      std::string what = e.what();
      // rfind with position 0 only matches at the very start, so this checks a prefix. A key named
      // later in the message would not pass.
      EXPECT_EQ(what.rfind("bad.json: " + std::string(c.key) + ": ", 0), 0u) << what;
      EXPECT_NE(what.find(c.problem), std::string::npos) << what;
    }
  }
}

// The recorder's text routine prints "<0x155>|<clicks>". The first update shows 5.0 from
// outside_air_temperature. The set at update 1 gives -7.5. The click at (12,12) lies inside the
// active rectangle at (10,10) of size 20x20, which counts clicks.
TEST(Scenario, RunsTheTimelineAndTracesEveryUpdate) {
  host::Scenario s = host::ParseScenario(R"({
    "updates": 3,
    "gauges": [{"file": "TEST_RECORDER.gau"}],
    "variables": {"outside_air_temperature": 5},
    "timeline": [{"at": 1, "set": {"0x155": -7.5}}, {"at": 3, "click": {"gauge": "TEST_RECORDER", "x": 12, "y": 12}}]
  })",
                                         "inline");
  host::Host panel(TEST_SIM_DIR);
  std::ostringstream trace, screen;
  host::RunOptions options;
  options.trace = &trace;
  options.screen = &screen;
  // RunScenario returns the number of updates it ran, here all 3 the file asks for.
  EXPECT_EQ(host::RunScenario(panel, s, options), 3u);
  std::vector<std::string> lines;
  std::istringstream in(trace.str());
  // The trace holds one line per update, so line i describes update i+1.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 3u);
  // A value set after update 1 shows from update 2 on: routines run inside updates.
  EXPECT_NE(lines[0].find("\"text\":\"5.0|0\""), std::string::npos) << lines[0];
  // The set scheduled "at": 1 happens after update 1's routines have run, so -7.5 first appears in
  // update 2's line.
  EXPECT_NE(lines[1].find("\"text\":\"-7.5|0\""), std::string::npos) << lines[1];
  // The click at update 3 makes ClickRoutine write "click 1" into the text buffer. Its report is
  // key event 0xF000 + kClick, and kClick is 8 in the enum, giving 0xF008.
  EXPECT_NE(lines[2].find("\"text\":\"click 1\""), std::string::npos) << lines[2];
  EXPECT_NE(lines[2].find("\"event\":\"0xF008\""), std::string::npos)
      << lines[2];  // the click's report
}

// Texts on the printed screens come from the modules (and through them from files
// and other processes): control characters in them reach the terminal as '?'.
TEST(Scenario, PrintedScreensShowControlCharactersAsQuestionMarks) {
  host::Host panel(TEST_SIM_DIR);
  host::Gauge& g = panel.Load("TEST_RECORDER.gau");
  // The text is replaced after this update and no update follows it, so DescribeScreens sees
  // exactly the bytes set below.
  panel.Update();
  auto text = std::find_if(g.elements.begin(), g.elements.end(),
                           [](const GaugeElement* e) { return e->kind == kStringElement; });
  ASSERT_NE(text, g.elements.end());
  // ESC, BEL and DEL are control characters and must each become '?'. The lone byte 0xBA is not a
  // control character; it is expected back as the two UTF-8 bytes C2 BA.
  g.state[*text].shownText = "A\x1b]0;owned\x07\x1b[2J\x7f\xBA";
  std::string screens = host::DescribeScreens(panel);
  EXPECT_NE(screens.find("\"A?]0;owned??[2J?\xC2\xBA\""), std::string::npos) << screens;
  // No escape byte may survive anywhere in the output, not just inside the quoted text.
  EXPECT_EQ(screens.find('\x1b'), std::string::npos);
}

// fly --gui without a display says what is missing and ends with status 3 (as
// IpcProbe does), instead of aborting inside Qt.
TEST(Scenario, FlyGuiWithoutADisplaySaysSoAndExitsThree) {
  // The three display variables are set to empty for the child, so neither X11, Wayland nor a
  // forced Qt platform can be found. Wait(60) gives the exit status, which must be 3.
  testsupport::ChildProcess sim({TERVANE_SIM_BIN, "fly", "--gui", "--sim-dir", TEST_SIM_DIR},
                                {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="});
  ASSERT_TRUE(sim.started());
  EXPECT_EQ(sim.Wait(60), 3) << sim.output();
  EXPECT_NE(sim.output().find("--gui needs a display"), std::string::npos) << sim.output();
}

// tervane-sim fly says which program the unit flies: the GPS memory file holds
// whatever was last loaded or saved, which the panel's description cannot know.
TEST(Scenario, FlySaysWhichProgramTheUnitFlies) {
  auto leg = [](const std::string& ident) {
    return ident + "\r\nNAME\r\nW 22* 39.00m\r\nN 64* 0.00m\r\n\r\n";
  };
  std::string fourteen;
  // Fourteen legs, W1 to W14. The expected message names the first twelve and sums up the other
  // two as "and 2 more".
  for (int i = 1; i <= 14; ++i) fourteen += leg("W" + std::to_string(i));
  struct Case {
    const char* what;
    std::string file;    // "-": no GPS memory file
    const char* before;  // what is told: before, the file's path, after
    const char* after;
  };
  const Case cases[] = {
      {"two legs", leg("BIKF") + leg("WP1"), "The unit's program, from ", ": 2 legs, BIKF, WP1."},
      {"more than are named", fourteen, "The unit's program, from ",
       ": 14 legs, W1, W2, W3, W4, W5, W6, W7, W8, W9, W10, W11, W12 and 2 more."},
      {"no file", "-", "The unit has no program: there is no ", "."},
      {"a leg cut short", leg("BIKF") + "WP1\r\nNAME\r\n", "The unit refuses its program ",
       ": error 110 at leg 2, line 3."},
      {"empty", "", "The unit's program, ", ", has no legs."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh folder. Gauges is a symlink to the shared test modules, so only
    // TERVANE.dat differs between cases.
    testsupport::TempFolder dir;
    std::filesystem::create_directory_symlink(std::string(TEST_SIM_DIR) + "/Gauges",
                                              dir.path() / "Gauges");
    // "-" leaves the file out entirely. The "empty" case writes a file with zero bytes, and the
    // two must be told apart.
    if (c.file != "-") std::ofstream(dir.path() / "TERVANE.dat", std::ios::binary) << c.file;
    std::string panel = (dir.path() / "panel.json").string();
    std::ofstream(panel) << R"({"description": "A recorder.", "updates": 1,
                               "gauges": [{"file": "TEST_RECORDER.gau"}]})";
    testsupport::ChildProcess sim(
        {TERVANE_SIM_BIN, "fly", panel, "--sim-dir", dir.path().string()});
    ASSERT_TRUE(sim.started());
    EXPECT_EQ(sim.Wait(60), 0) << sim.output();
    std::string file = (dir.path() / "TERVANE.dat").string();
    // The message must contain the full path of TERVANE.dat, placed between the case's before and
    // after text.
    EXPECT_NE(sim.output().find(c.before + file + c.after), std::string::npos) << sim.output();
  }
}

// tervane-sim on a long scenario, stopped by SIGTERM, kills its gauges and exits 0.
TEST(Scenario, SigtermEndsTheRunCleanly) {
  std::string dir = ::testing::TempDir();
  std::string scenario = dir + "/long.json";
  // A hundred million updates keeps the run going far longer than the test waits, so only the
  // signal can end it.
  std::ofstream(scenario) << R"({"updates": 100000000, "gauges": [{"file": "TEST_RECORDER.gau"}]})";
  std::string out = dir + "/long.out";
  std::string trace = dir + "/long.trace";
  // A trace left over from an earlier run would make the wait loop below think this run had
  // already started.
  std::remove(trace.c_str());
  pid_t pid = fork();
  if (pid == 0) {
    // The child's standard output goes to a file so the parent can later search it for the stop
    // message.
    freopen(out.c_str(), "w", stdout);
    execl(TERVANE_SIM_BIN, TERVANE_SIM_BIN, "run", scenario.c_str(), "--sim-dir", TEST_SIM_DIR,
          "--trace", trace.c_str(), nullptr);
    // Reached only if execl fails. _exit ends the forked child without running the test process's
    // exit handlers a second time.
    _exit(127);
  }
  // The run is under way once its trace has records on disk (the updates write
  // them); the bound only keeps a run that never starts from hanging the test.
  auto start = std::chrono::steady_clock::now();
  std::error_code error;
  int status = 0;
  bool ended = false;
  // The error_code overload of file_size does not throw while the trace does not exist yet. The
  // 60-second bound stops the wait if the run never starts.
  while (!(std::filesystem::file_size(trace, error) > 0 && !error) &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(60)) {
    // WNOHANG polls without blocking, so a child that exits before the signal is caught here
    // rather than waited on forever.
    if ((ended = waitpid(pid, &status, WNOHANG) == pid)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(ended) << "the run ended before the signal";
  EXPECT_GT(std::filesystem::file_size(trace, error), 0u) << "no update was traced";
  // The signal is sent only to a child that is still running. Otherwise status already holds the
  // early exit.
  if (!ended) {
    kill(pid, SIGTERM);
    waitpid(pid, &status, 0);
  }
  std::remove(trace.c_str());
  // WIFEXITED is false if SIGTERM killed the process outright. It must instead handle the signal
  // and exit with status 0.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::stringstream text;
  text << std::ifstream(out).rdbuf();
  EXPECT_NE(text.str().find("stopped early by a signal"), std::string::npos) << text.str();
}

}  // namespace
