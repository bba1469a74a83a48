// Scripted dialogs in scenarios, against a data manager stand-in (TervData.so in a
// simulator directory of the test's own) opened from a gauge's data button: the
// steps reach the dialog in order, answers are taken where queued, and every
// failed expectation or dialog-layer problem fails the run naming the file and the
// step. Malformed dialog actions are refused naming the file and the key.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host.h"
#include "scenario.h"
#include "support/temp_folder.h"
#include "ui/headless.h"

namespace fs = std::filesystem;

namespace {

// The data button of TEST_DATA_BUTTON.gau, in gauge pixels.
constexpr const char* kClickDataButton =
    R"({"at": 1, "click": {"gauge": "TEST_DATA_BUTTON", "x": 45, "y": 15}})";

// Reads the whole file in binary mode, so single bytes such as 0xDC come back unchanged. If the
// file cannot be opened, nothing is inserted and the result is an empty string.
std::string ReadFile(const fs::path& file) {
  std::stringstream text;
  text << std::ifstream(file, std::ios::binary).rdbuf();
  return text.str();
}

class ScriptedDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    dir_ = folder_.path();
    fs::create_directory_symlink(fs::path(TEST_SIM_DIR) / "Gauges", dir_ / "Gauges");
    fs::create_symlink(SCRIPTED_DATA_MANAGER, dir_ / "TervData.so");
    // TearDown changes back to this directory. A run that changes the current directory (the host
    // enters its simulator folder) would otherwise leave later tests inside the temporary folder.
    previous_ = fs::current_path();
    // The headless dialog layer is installed and then reset, so no queued answers or scripts
    // survive from an earlier test; TearDown resets it again for the next one.
    ui::headless::Install();
    ui::headless::Reset();
  }
  void TearDown() override {
    ui::headless::Reset();
    fs::current_path(previous_);
  }

  // A scenario of two updates with the data-button gauge and this timeline.
  static std::string ScenarioText(const std::string& timeline) {
    // The timeline argument is pasted between the brackets as is, so it must be a comma-separated
    // list of timeline entries. Two updates give the scripted events at update 1 time to run.
    return R"({"updates": 2, "gauges": [{"file": "TEST_DATA_BUTTON.gau"}], "timeline": [)" +
           timeline + "]}";
  }

  // Runs the timeline; returns the run's dialog failures.
  std::vector<std::string> Run(const std::string& timeline) {
    // "dialogs.json" is only the name that failure messages start with; no such file exists on
    // disk.
    host::Scenario s = host::ParseScenario(ScenarioText(timeline), "dialogs.json");
    host::Host panel(dir_.string());
    std::vector<std::string> failures;
    host::RunOptions options;
    // With a vector to collect them, RunScenario returns its failures here instead of throwing;
    // UncollectedFailuresAreThrownAfterTheRun covers the case with no vector.
    options.failures = &failures;
    host::RunScenario(panel, s, options);
    return failures;
  }

  // The stand-in's log of what its procedures saw, one entry per line.
  std::vector<std::string> DialogLog() const {
    std::vector<std::string> lines;
    std::ifstream in(dir_ / "dialog-log");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  testsupport::TempFolder folder_{"tervane-dialogs"};
  fs::path dir_, previous_;
};

// One script drives MainDialog through checks, typing, keys, message box and file dialog answers
// and row clicks. A second script answers the settings dialog that the 1018 click opens. Both
// scripts are queued before the data-button click that opens the dialog.
TEST_F(ScriptedDialogs, StepsReachTheDialogInOrderWithTheirAnswers) {
  std::vector<std::string> failures = Run(R"(
    {"at": 1, "dialog": {"name": "MainDialog", "steps": [
      {"expect_text": {"id": 1024, "text": "ACTUAL GPS MEMORY"}},
      {"expect_rows": {"id": 1032, "count": 2}},
      {"expect_cell": {"id": 1032, "row": 1, "column": 0, "text": "LFPG"}},
      {"expect_enabled": {"id": 1019, "enabled": false}},
      {"type": {"id": 1003, "text": "ZÜRICH"}},
      {"expect_text": {"id": 1003, "text": "ZÜRIC"}},
      {"expect_focus": 1003},
      {"key": "enter"},
      {"expect_text": {"id": 1024, "text": "SAVED ZÜRIC"}},
      {"answer_message_box": "cancel"},
      {"click": 1016},
      {"expect_text": {"id": 1024, "text": "ANSWER 2"}},
      {"choose_file": "TERVANE/trip"},
      {"click": 1017},
      {"cancel_file_dialog": true},
      {"click": 1017},
      {"double_click_row": {"id": 1032, "find": "LFPG"}},
      {"click": 1018},
      {"key": "escape"}
    ]}},
    {"at": 1, "dialog": {"name": "SettingDialog", "steps": [
      {"type": {"id": 1101, "text": "7"}}, {"click": 1}
    ]}},
  )" + std::string(kClickDataButton));
  // On a mismatch, PrintToString shows every collected failure, not only the count.
  EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
  // Enter pressed the default button with the focus left in the edit, which lost it
  // only to the click on Ask; the chosen file got the default extension and was
  // resolved against the simulator directory.
  const std::vector<std::string> expected = {"init",
                                             "cmd 1011 clicked",
                                             "cmd 1003 lost",
                                             "cmd 1016 clicked",
                                             "box 2",
                                             "cmd 1017 clicked",
                                             "file " + (dir_ / "TERVANE/trip.prg").string(),
                                             "cmd 1017 clicked",
                                             "file cancelled",
                                             "notify 1032 click row 1",
                                             "notify 1032 dblclick row 1",
                                             "cmd 1018 clicked",
                                             "settings 5 7",
                                             "cmd 2 clicked",
                                             "destroy"};
  EXPECT_EQ(DialogLog(), expected);
  // The typed text reached the dialog as Windows-1252: the saved ident holds 0xDC.
  EXPECT_NE(ReadFile(dir_ / "TERVANE.dat").find("Z\xDCRIC"), std::string::npos);
}

TEST_F(ScriptedDialogs, FailuresNameTheFileAndTheStep) {
  // Each case should yield exactly one failure. prefixOnly compares just the start of the message,
  // for messages whose tail is long or not fixed here.
  struct Case {
    const char* what;
    std::string timeline;
    std::string failure;  // the whole message, or its start when `prefixOnly`
    bool prefixOnly;
  };
  // Puts the script ahead of the data-button click at the same update. The "a script no dialog
  // used" case shows that a script only serves a dialog opened after it.
  auto dialog = [](const char* steps) {
    return std::string(R"({"at": 1, "dialog": {"name": "MainDialog", "steps": [)") + steps +
           "]}}, " + kClickDataButton;
  };
  // Messages name the file, the timeline index, the step index and the step kind. For example, a
  // failing first step is reported at "timeline[0].dialog.steps[0].expect_text".
  const Case cases[] = {
      {"an expectation that fails",
       dialog(R"({"expect_text": {"id": 1024, "text": "NO MEMORY"}}, {"key": "escape"})"),
       "dialogs.json: timeline[0].dialog.steps[0].expect_text: control 1024 of MainDialog shows "
       "\"ACTUAL GPS MEMORY\", expected \"NO MEMORY\"",
       false},
      {"a flag that differs",
       dialog(R"({"key": "escape"}, {"expect_enabled": {"id": 1003, "enabled": false}})"),
       "dialogs.json: timeline[0].dialog.steps[1].expect_enabled: control 1003 of MainDialog is "
       "enabled, expected disabled",
       false},
      {"a row count that differs",
       dialog(R"({"expect_rows": {"id": 1032, "count": 3}}, {"key": "escape"})"),
       "dialogs.json: timeline[0].dialog.steps[0].expect_rows: control 1032 of MainDialog has 2 "
       "rows, expected 3",
       false},
      {"a dialog without a script", kClickDataButton,
       "dialogs.json: timeline[0]: dialog MainDialog opened with no script for it", true},
      {"a script no dialog used", R"({"at": 1, "dialog": {"name": "MainDialog", "steps": []}})",
       "dialogs.json: timeline[0].dialog: no dialog MainDialog opened after it, so its script was "
       "never used",
       false},
      {"a message box without an answer", dialog(R"({"click": 1016}, {"key": "escape"})"),
       "dialogs.json: timeline[0].dialog.steps[0].click: message box \"Data manager\": \"Replace "
       "the program?\" (OK/Cancel) had no answer queued",
       true},
      {"an answer nothing asked for", dialog(R"({"answer_message_box": "ok"}, {"key": "escape"})"),
       "dialogs.json: timeline[0].dialog.steps[0].answer_message_box: the answer was never used",
       true},
      {"a control the dialog lacks", dialog(R"({"click": 4242}, {"key": "escape"})"),
       "dialogs.json: timeline[0].dialog.steps[0].click: user Click: dialog MainDialog has no "
       "control 4242",
       false},
      {"a click on a disabled button", dialog(R"({"click": 1019}, {"key": "escape"})"),
       "dialogs.json: timeline[0].dialog.steps[0].click: control 1019 of MainDialog ignored the "
       "click (disabled or hidden)",
       false},
      {"a step after the dialog ended", dialog(R"({"key": "escape"}, {"click": 1011})"),
       "dialogs.json: timeline[0].dialog.steps[1].click: user Click on dialog MainDialog after it "
       "ended",
       false},
      {"a row found by no cell", dialog(R"({"click_row": {"id": 1032, "find": "LFPG", "column": 1}},
                                           {"key": "escape"})"),
       "dialogs.json: timeline[0].dialog.steps[0].click_row: control 1032", true},
      {"a dialog left open", dialog(R"({"type": {"id": 1003, "text": "EGLL"}})"),
       "dialogs.json: timeline[0].dialog: dialog MainDialog was still open when its script ended",
       true},
  };
  // All cases share the fixture's folder, and each one runs on a fresh Host built by Run.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> failures = Run(c.timeline);
    // ASSERT_EQ ends the whole test at the first case with the wrong number of failures. Later
    // cases are then not run.
    ASSERT_EQ(failures.size(), 1u) << ::testing::PrintToString(failures);
    // rfind(prefix, 0) == 0 is a starts-with check: it only matches at position 0.
    if (c.prefixOnly)
      EXPECT_EQ(failures[0].rfind(c.failure, 0), 0u) << failures[0];
    else
      EXPECT_EQ(failures[0], c.failure);
    EXPECT_TRUE(ui::headless::UnusedAnswers().empty());  // nothing left for the next run
    fs::remove(dir_ / "dialog-log");
  }
}

// Without a place for them, the run's failures come back as one ScenarioError.
TEST_F(ScriptedDialogs, UncollectedFailuresAreThrownAfterTheRun) {
  // Passing empty options leaves no failures vector, so the failure from the unscripted dialog
  // must leave RunScenario as a ScenarioError.
  host::Scenario s = host::ParseScenario(ScenarioText(kClickDataButton), "dialogs.json");
  host::Host panel(dir_.string());
  try {
    host::RunScenario(panel, s, {});
    // This line is reached only if RunScenario returned normally, which means the failure was
    // swallowed.
    ADD_FAILURE() << "the run did not fail";
  } catch (const host::ScenarioError& e) {
    EXPECT_NE(std::string(e.what()).find("dialogs.json: timeline[0]: dialog MainDialog"),
              std::string::npos)
        << e.what();
  }
}

// tervane-sim run exits 2 and names the step when an expectation fails, 0 otherwise.
TEST_F(ScriptedDialogs, TervaneSimRunFailsOnAFailedExpectation) {
  // Libraries are looked up in the program's own folder first, so the program runs
  // from the test's simulator directory, where TervData.so is the stand-in.
  fs::path program = dir_ / "tervane-sim";
  // The error_code overload of create_hard_link does not throw. Any link error, for example the
  // two paths being on different filesystems, falls back to a full copy.
  fs::path built = TERVANE_SIM_BIN;
  std::error_code crossDevice;
  fs::create_hard_link(built, program, crossDevice);
  if (crossDevice) fs::copy_file(built, program);
  // The platform library is linked beside the program too, so the program's own-folder lookup
  // finds it as well as TervData.so.
  fs::create_symlink(built.parent_path() / "libtervane_platform.so",
                     dir_ / "libtervane_platform.so");
  struct Case {
    const char* expectedText;
    int status;
  };
  // Two cases: matching text ends the run with status 0, while "EMPTY" fails the expectation and
  // must end it with status 2.
  for (const Case& c : {Case{"ACTUAL GPS MEMORY", 0}, Case{"EMPTY", 2}}) {
    SCOPED_TRACE(c.expectedText);
    fs::path scenario = dir_ / "expect.json";
    // The scenario file is rewritten on each pass, so each run reads only its own case's text.
    std::ofstream(scenario) << ScenarioText(
        std::string(R"({"at": 1, "dialog": {"name": "MainDialog", "steps": [)") +
        R"({"expect_text": {"id": 1024, "text": ")" + c.expectedText +
        R"("}}, {"key": "escape"}]}}, )" + kClickDataButton);
    fs::path errors = dir_ / "errors.txt";
    // The child sends stdout to /dev/null and stderr to errors.txt, then execs "run <scenario>
    // --quiet". _exit(127) runs only if execl fails, and it skips the test framework's exit
    // handlers in the forked copy.
    pid_t pid = fork();
    if (pid == 0) {
      freopen("/dev/null", "w", stdout);
      freopen(errors.c_str(), "w", stderr);
      execl(program.c_str(), program.c_str(), "run", scenario.c_str(), "--quiet", nullptr);
      _exit(127);
    }
    // WIFEXITED is asserted first, so a run killed by a signal fails the test instead of having
    // its status read as an exit code.
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.status) << ReadFile(errors);
    if (c.status != 0) {
      // The command-line tool names the scenario by the full path it was given, where the
      // in-process runs above use "dialogs.json".
      EXPECT_NE(ReadFile(errors).find(scenario.string() +
                                      ": timeline[0].dialog.steps[0].expect_text: control 1024 "
                                      "of MainDialog shows \"ACTUAL GPS MEMORY\", expected "
                                      "\"EMPTY\""),
                std::string::npos)
          << ReadFile(errors);
    }
  }
}

// Each case is rejected by ParseScenario alone, with no Host and no run. Numeric ids must be whole
// numbers within 1..65535, and row numbers within -1..100000. A value far beyond a range still
// gets the range message.
TEST(DialogAction, RefusesMalformedStepsNamingTheFileAndKey) {
  struct Case {
    const char* dialog;  // the value of "dialog"
    const char* key;     // below timeline[0].dialog
    const char* problem;
  };
  const Case cases[] = {
      {R"([])", "", "must be {\"name\""},
      {R"({"steps": []})", ".name", "missing"},
      {R"({"name": "", "steps": []})", ".name", "not be empty"},
      {R"({"name": 7, "steps": []})", ".name", "string"},
      {R"({"name": "MainDialog"})", ".steps", "missing"},
      {R"({"name": "MainDialog", "steps": {}})", ".steps", "array"},
      {R"({"name": "MainDialog", "steps": [], "owner": 1})", ".owner", "unknown key"},
      {R"({"name": "MainDialog", "steps": [{"jump": 1}]})", ".steps[0].jump", "unknown step"},
      {R"({"name": "MainDialog", "steps": [{"click": 1, "key": "tab"}]})", ".steps[0]",
       "exactly one step"},
      {R"({"name": "MainDialog", "steps": ["click"]})", ".steps[0]", "exactly one step"},
      {R"({"name": "MainDialog", "steps": [{"click": 0}]})", ".steps[0].click",
       "between 1 and 65535"},
      {R"({"name": "MainDialog", "steps": [{"click": 65536}]})", ".steps[0].click",
       "between 1 and 65535"},
      {R"({"name": "MainDialog", "steps": [{"click": "1011"}]})", ".steps[0].click",
       "whole number"},
      {R"({"name": "MainDialog", "steps": [{"click": 10.5}]})", ".steps[0].click", "whole number"},
      {R"({"name": "MainDialog", "steps": [{"click": 18446744073709551615}]})", ".steps[0].click",
       "between"},
      {R"({"name": "MainDialog", "steps": [{"type": {"id": 1003}}]})", ".steps[0].type.text",
       "missing"},
      {R"({"name": "MainDialog", "steps": [{"type": {"text": "A"}}]})", ".steps[0].type.id",
       "missing"},
      {R"({"name": "MainDialog", "steps": [{"type": {"id": 1003, "text": 5}}]})",
       ".steps[0].type.text", "string"},
      {R"({"name": "MainDialog", "steps": [{"type": {"id": 1003, "text": "✈"}}]})",
       ".steps[0].type.text", "Windows-1252"},
      {R"({"name": "MainDialog", "steps": [{"type": {"id": 1003, "text": "A\u0000B"}}]})",
       ".steps[0].type.text", "NUL"},
      {R"({"name": "MainDialog", "steps": [{"type": {"id": 1003, "text": "A", "at": 3}}]})",
       ".steps[0].type.at", "unknown key"},
      {R"({"name": "MainDialog", "steps": [{"type": "EGLL"}]})", ".steps[0].type",
       "{\"id\": N, \"text\": STRING}"},
      {R"({"name": "MainDialog", "steps": [{"click_row": {"id": 1032, "row": -2}}]})",
       ".steps[0].click_row.row", "between -1 and 100000"},
      {R"({"name": "MainDialog", "steps": [{"double_click_row": {"id": 1032, "row": 100001}}]})",
       ".steps[0].double_click_row.row", "between -1 and 100000"},
      {R"({"name": "MainDialog", "steps": [{"click_row": {"id": 1032, "row": 1, "find": "X"}}]})",
       ".steps[0].click_row", "either row or find"},
      {R"({"name": "MainDialog", "steps": [{"click_row": {"id": 1032, "row": 1, "column": 1}}]})",
       ".steps[0].click_row.column", "only with find"},
      {R"({"name": "MainDialog", "steps": [{"click_row": {"id": 1032, "find": ""}}]})",
       ".steps[0].click_row.find", "must not be empty"},
      {R"({"name": "MainDialog", "steps": [{"expect_cell": {"id": 1032, "row": 0, "text": ""}}]})",
       ".steps[0].expect_cell.column", "missing"},
      {R"({"name": "MainDialog", "steps": [{"expect_enabled": {"id": 1003, "enabled": 1}}]})",
       ".steps[0].expect_enabled.enabled", "true or false"},
      {R"({"name": "MainDialog", "steps": [{"expect_rows": {"id": 1032, "count": -1}}]})",
       ".steps[0].expect_rows.count", "between 0 and 100000"},
      {R"({"name": "MainDialog", "steps": [{"expect_focus": -1}]})", ".steps[0].expect_focus",
       "between 0 and 65535"},
      {R"({"name": "MainDialog", "steps": [{"key": "space"}]})", ".steps[0].key",
       "enter, escape, tab, shift_tab"},
      {R"({"name": "MainDialog", "steps": [{"answer_message_box": 1}]})",
       ".steps[0].answer_message_box", "ok, cancel, abort, retry, ignore, yes, no"},
      {R"({"name": "MainDialog", "steps": [{"choose_file": ""}]})", ".steps[0].choose_file",
       "not be empty"},
      {R"({"name": "MainDialog", "steps": [{"cancel_file_dialog": false}]})",
       ".steps[0].cancel_file_dialog", "must be true"},
      {R"({"name": "MainDialog", "steps": [{"wait_ms": -5}]})", ".steps[0].wait_ms",
       "between 0 and 3600000"},
  };
  for (const Case& c : cases) {
    // Wraps each case's dialog value in a minimal one-update scenario, so the dialog action is the
    // only thing that can be malformed.
    std::string text =
        std::string(R"({"updates": 1, "gauges": [{"file": "A.gau"}], "timeline": [{"at": 1, )"
                    R"("dialog": )") +
        c.dialog + "}]}";
    try {
      host::ParseScenario(text, "bad.json");
      ADD_FAILURE() << c.dialog << " was accepted";
    } catch (const host::ScenarioError& e) {
      std::string what = e.what();
      // The expected start is built from the file name and the key path. For example, key
      // ".steps[0].click" gives "bad.json: timeline[0].dialog.steps[0].click: ", and an empty key
      // stops the path at ".dialog".
      std::string start = std::string("bad.json: timeline[0].dialog") + c.key + ": ";
      EXPECT_EQ(what.rfind(start, 0), 0u) << what << "\n  expected to start with " << start;
      // The problem text may appear anywhere after that start; only a fragment of it is checked.
      EXPECT_NE(what.find(c.problem), std::string::npos) << what;
    }
  }
}

}  // namespace
