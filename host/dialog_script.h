// Scripted dialogs in scenarios. A "dialog" timeline action queues, for the next
// dialog opened from a template name (the data manager's "MainDialog", or a dialog
// opened from inside it), the steps a user takes in it: clicks, typing, keys, list
// rows, answers for the message boxes and file dialogs it shows, waits, and
// expectations on what the dialog shows. The steps run in order against the
// headless backend's User when the dialog opens (docs/scenarios.md).
//
// While a scenario runs, DialogScripts collects every failed expectation and every
// problem the dialog layer reports (a dialog with no script, a message box with no
// answer, a script or answer left unused at the end), each naming the scenario file
// and the place: the step, the timeline action or the update.
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace host {

enum class DialogStepKind {
  // Acting.
  kClick,                // id
  kFocus,                // id
  kType,                 // id, text
  kKey,                  // number: a DialogKey
  kClose,                // the window's close box
  kClickRow,             // id, row
  kDoubleClickRow,       // id, row
  kRightClickRow,        // id, row
  kRightDoubleClickRow,  // id, row
  kWait,                 // number: milliseconds
  // Answers queued for the modal calls that follow.
  kAnswerMessageBox,  // number: the button (ui::kIdOk ...)
  kChooseFile,        // text: a path (relative ones are resolved against the simulator dir)
  kCancelFileDialog,
  // Checking.
  kExpectText,     // id, text
  kExpectEnabled,  // id, flag
  kExpectVisible,  // id, flag
  kExpectChecked,  // id, flag
  kExpectRows,     // id, number: the row count
  kExpectCell,     // id, row, column, text
  kExpectFocus,    // id (0: no control has the focus)
};

enum DialogKey { kKeyEnter, kKeyEscape, kKeyTab, kKeyShiftTab };

struct DialogStep {
  DialogStepKind kind;
  std::string key;  // where it is in the file: "timeline[2].dialog.steps[4].click"
  int id = 0;
  int row = 0, column = 0;
  bool findRow = false;  // row steps: the row is the first whose cell in `column` is `text`
  int64_t number = 0;
  bool flag = false;
  std::string text;  // Windows-1252, as the dialog layer holds texts
};

struct DialogScriptAction {
  std::string key;   // "timeline[2].dialog"
  std::string name;  // template name of the dialog, Windows-1252
  std::vector<DialogStep> steps;
};

// Reads the value of a "dialog" action found at `key`; throws ScenarioError naming
// the file, the key and the problem.
DialogScriptAction ParseDialogAction(const nlohmann::json& value, const std::string& path,
                                     const std::string& key);

// The dialog scripts of one scenario run. While it exists it is the dialog layer's
// problem handler; it points the handler back at stderr when it goes.
class DialogScripts {
 public:
  // `simDir` resolves the relative paths of chosen files.
  DialogScripts(std::string scenarioPath, std::string simDir);
  ~DialogScripts();
  DialogScripts(const DialogScripts&) = delete;
  DialogScripts& operator=(const DialogScripts&) = delete;

  // Where problems reported from now on are said to happen ("timeline[3]",
  // "update 12"); the steps of a running script name themselves.
  void SetPlace(std::string place);
  // Queues the action's script for the next dialog of its name.
  void Queue(const DialogScriptAction& action);
  // Reports the scripts and answers still queued, forgets them, and returns every
  // failure of the run, one message each: "FILE: PLACE: what went wrong".
  std::vector<std::string> Finish();

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace host
