/*
 * Reads the dialog scripts of a scenario file into checked steps and plays them against the
 * headless dialog layer, gathering failures as text lines. ParseDialogAction and ParseStep check
 * each step's JSON against a table of step forms and turn strings into the Windows-1252 bytes the
 * layer holds. DialogScripts::Queue hooks each script to its dialog name, so its steps run when
 * that dialog opens. A State shared with those hooks and with the problem handler keeps the
 * current place, so problems the layer reports land on the step that was running. Finish then
 * reports scripts never used and answers left unused, and clears what was queued.
 */
#include "dialog_script.h"

#include <algorithm>
#include <iterator>
#include <nlohmann/json.hpp>

#include "scenario_reading.h"
#include "sys/text_codec.h"
#include "ui/headless.h"

namespace host {

using nlohmann::json;
using reading::Fail;
using reading::Integer;
using reading::RefuseUnknownKeys;

namespace {

// Upper bounds given to Integer: ids run from 1 (0 only for expect_focus), rows and counts from 0
// (a row from -1 in click-row steps), and a wait may last up to 3,600,000 ms, one hour.
constexpr int64_t kMaxControlId = 65535;
constexpr int64_t kMaxRow = 100000;
constexpr int64_t kMaxColumn = 255;
constexpr int64_t kMaxWaitMs = 3'600'000;

// What a step's value holds.
enum class Shape {
  kId,          // a control id
  kFocusId,     // a control id, or 0 for none
  kIdRow,       // {"id": N, "row": N}
  kIdText,      // {"id": N, "text": S}
  kIdFlag,      // {"id": N, <flag key>: bool}
  kIdCount,     // {"id": N, "count": N}
  kIdCell,      // {"id": N, "row": N, "column": N, "text": S}
  kKeyName,     // "enter", "escape", "tab", "shift_tab"
  kTrue,        // true
  kButtonName,  // "ok", "cancel", ...
  kPath,        // a file path
  kMs,          // milliseconds
};

// One accepted step: its JSON key, the kind it becomes and the value shape it takes; flagKey names
// the boolean member and is set only for kIdFlag forms.
struct StepForm {
  const char* name;
  DialogStepKind kind;
  Shape shape;
  const char* flagKey = nullptr;  // kIdFlag
};

// ParseStep searches this table in order by key, and the same order gives the list of names shown
// when a step is unknown.
const StepForm kStepForms[] = {
    {"click", DialogStepKind::kClick, Shape::kId},
    {"focus", DialogStepKind::kFocus, Shape::kId},
    {"type", DialogStepKind::kType, Shape::kIdText},
    {"key", DialogStepKind::kKey, Shape::kKeyName},
    {"close", DialogStepKind::kClose, Shape::kTrue},
    {"click_row", DialogStepKind::kClickRow, Shape::kIdRow},
    {"double_click_row", DialogStepKind::kDoubleClickRow, Shape::kIdRow},
    {"right_click_row", DialogStepKind::kRightClickRow, Shape::kIdRow},
    {"right_double_click_row", DialogStepKind::kRightDoubleClickRow, Shape::kIdRow},
    {"wait_ms", DialogStepKind::kWait, Shape::kMs},
    {"answer_message_box", DialogStepKind::kAnswerMessageBox, Shape::kButtonName},
    {"choose_file", DialogStepKind::kChooseFile, Shape::kPath},
    {"cancel_file_dialog", DialogStepKind::kCancelFileDialog, Shape::kTrue},
    {"expect_text", DialogStepKind::kExpectText, Shape::kIdText},
    {"expect_enabled", DialogStepKind::kExpectEnabled, Shape::kIdFlag, "enabled"},
    {"expect_visible", DialogStepKind::kExpectVisible, Shape::kIdFlag, "visible"},
    {"expect_checked", DialogStepKind::kExpectChecked, Shape::kIdFlag, "checked"},
    {"expect_rows", DialogStepKind::kExpectRows, Shape::kIdCount},
    {"expect_cell", DialogStepKind::kExpectCell, Shape::kIdCell},
    {"expect_focus", DialogStepKind::kExpectFocus, Shape::kFocusId},
};

struct Named {
  const char* name;
  int value;
};

// Names a key step accepts, mapped to the key codes RunStep compares s.number with.
const Named kKeyNames[] = {
    {"enter", kKeyEnter}, {"escape", kKeyEscape}, {"tab", kKeyTab}, {"shift_tab", kKeyShiftTab}};

const Named kButtonNames[] = {{"ok", ui::kIdOk},         {"cancel", ui::kIdCancel},
                              {"abort", ui::kIdAbort},   {"retry", ui::kIdRetry},
                              {"ignore", ui::kIdIgnore}, {"yes", ui::kIdYes},
                              {"no", ui::kIdNo}};

// Joins the names with ", ", so kKeyNames gives "enter, escape, tab, shift_tab" for error
// messages.
template <size_t N>
std::string NameList(const Named (&names)[N]) {
  std::string list;
  for (const Named& n : names) list += (list.empty() ? "" : ", ") + std::string(n.name);
  return list;
}

// Gives the value paired with a string that matches a name exactly; a non-string or unknown name
// goes to Fail with the list of accepted names.
template <size_t N>
int ByName(const json& value, const Named (&names)[N], const std::string& path,
           const std::string& key) {
  if (value.is_string()) {
    for (const Named& n : names)
      if (value.get<std::string>() == n.name) return n.value;
  }
  Fail(path, key, "must be one of " + NameList(names));
}

// A UTF-8 string from the file as the Windows-1252 bytes the dialog layer holds.
std::string Text(const json& value, const std::string& path, const std::string& key,
                 bool mayBeEmpty) {
  // A string is accepted only if its Windows-1252 form converts back to the same UTF-8; a
  // character with no Windows-1252 form does not come back equal and is refused.
  if (!value.is_string()) Fail(path, key, "must be a string");
  const std::string& utf8 = value.get_ref<const std::string&>();
  if (!mayBeEmpty && utf8.empty()) Fail(path, key, "must not be empty");
  if (utf8.find('\0') != std::string::npos) Fail(path, key, "must not hold a NUL character");
  std::string cp1252 = sys::Utf8ToCp1252(utf8);
  if (sys::Cp1252ToUtf8(cp1252) != utf8)
    Fail(path, key, "holds a character that Windows-1252 cannot represent");
  return cp1252;
}

// A missing member is reported under its full key, e.g. "...steps[0].click_row.row".
const json& Member(const json& object, const char* name, const std::string& path,
                   const std::string& key) {
  if (!object.contains(name)) Fail(path, key + "." + name, "missing");
  return object[name];
}

// Control ids must lie in 1..65535; only the focus form, below, also takes 0.
int ControlId(const json& value, const std::string& path, const std::string& key) {
  return int(Integer(value, path, key, 1, kMaxControlId));
}

// Each step is an object with one key, such as {"click": 1011}; step.key becomes stepKey plus "."
// plus that name, and later serves as the place for every failure of the step.
DialogStep ParseStep(const json& value, const std::string& path, const std::string& stepKey) {
  if (!value.is_object() || value.size() != 1)
    Fail(path, stepKey, "must be an object with exactly one step, e.g. {\"click\": 1011}");
  const std::string& name = value.begin().key();
  const json& v = value.begin().value();
  auto form = std::find_if(std::begin(kStepForms), std::end(kStepForms),
                           [&](const StepForm& f) { return name == f.name; });
  if (form == std::end(kStepForms)) {
    std::string names;
    for (const StepForm& f : kStepForms) names += (names.empty() ? "" : ", ") + std::string(f.name);
    Fail(path, stepKey + "." + name, "unknown step (" + names + ")");
  }
  DialogStep step;
  step.kind = form->kind;
  step.key = stepKey + "." + name;
  const std::string& k = step.key;
  // Shared check for object-shaped values: refuses members other than those listed, then reads the
  // required id.
  auto object = [&](const char* example, auto... members) {
    if (!v.is_object()) Fail(path, k, std::string("must be ") + example);
    const char* known[] = {members...};
    RefuseUnknownKeys(v, known, path, k + ".");
    step.id = ControlId(Member(v, "id", path, k), path, k + ".id");
  };
  switch (form->shape) {
    case Shape::kId:
      step.id = ControlId(v, path, k);
      break;
    case Shape::kFocusId:
      step.id = int(Integer(v, path, k, 0, kMaxControlId));
      break;
    case Shape::kIdRow:
      // A row by number, or the first row whose cell in `column` reads `find`.
      object("{\"id\": N, \"row\": N} or {\"id\": N, \"find\": STRING, \"column\": N}", "id", "row",
             "find", "column");
      // With find, the row is looked up by text when the step runs, and column defaults to 0; row
      // and find together are refused.
      if (v.contains("find")) {
        if (v.contains("row")) Fail(path, k, "takes either row or find, not both");
        step.text = Text(v["find"], path, k + ".find", false);
        step.findRow = true;
        step.column = v.contains("column")
                          ? int(Integer(v["column"], path, k + ".column", 0, kMaxColumn))
                          : 0;
        break;
      }
      if (v.contains("column")) Fail(path, k + ".column", "goes only with find");
      // Without find, row is required and may be -1 up to kMaxRow.
      step.row = int(Integer(Member(v, "row", path, k), path, k + ".row", -1, kMaxRow));
      break;
    case Shape::kIdText:
      object("{\"id\": N, \"text\": STRING}", "id", "text");
      step.text = Text(Member(v, "text", path, k), path, k + ".text", true);
      break;
    case Shape::kIdFlag: {
      object((std::string("{\"id\": N, \"") + form->flagKey + "\": true or false}").c_str(), "id",
             form->flagKey);
      const json& flag = Member(v, form->flagKey, path, k);
      if (!flag.is_boolean()) Fail(path, k + "." + form->flagKey, "must be true or false");
      step.flag = flag.get<bool>();
      break;
    }
    case Shape::kIdCount:
      object("{\"id\": N, \"count\": N}", "id", "count");
      step.number = Integer(Member(v, "count", path, k), path, k + ".count", 0, kMaxRow);
      break;
    case Shape::kIdCell:
      object("{\"id\": N, \"row\": N, \"column\": N, \"text\": STRING}", "id", "row", "column",
             "text");
      step.row = int(Integer(Member(v, "row", path, k), path, k + ".row", 0, kMaxRow));
      step.column = int(Integer(Member(v, "column", path, k), path, k + ".column", 0, kMaxColumn));
      step.text = Text(Member(v, "text", path, k), path, k + ".text", true);
      break;
    case Shape::kKeyName:
      step.number = ByName(v, kKeyNames, path, k);
      break;
    case Shape::kTrue:
      // Only the literal true is accepted; false is refused rather than skipping the step.
      if (!v.is_boolean() || !v.get<bool>()) Fail(path, k, "must be true");
      break;
    case Shape::kButtonName:
      step.number = ByName(v, kButtonNames, path, k);
      break;
    case Shape::kPath:
      step.text = Text(v, path, k, false);
      break;
    case Shape::kMs:
      step.number = Integer(v, path, k, 0, kMaxWaitMs);
      break;
  }
  return step;
}

// Texts are held as Windows-1252 but messages are UTF-8, so shown texts are converted back before
// quoting.
std::string Quoted(const std::string& cp1252) { return "\"" + sys::Cp1252ToUtf8(cp1252) + "\""; }

// Names a control with its dialog, e.g. "control 1011 of " followed by the dialog's name.
std::string Control(ui::headless::User& user, int id) {
  return "control " + std::to_string(id) + " of " +
         sys::Cp1252ToUtf8(ui::DialogName(user.dialog()));
}

}  // namespace

// An action takes only name and steps; each step is keyed by its index, e.g. key + ".steps[2]", so
// failures point at the entry in the file.
DialogScriptAction ParseDialogAction(const json& value, const std::string& path,
                                     const std::string& key) {
  if (!value.is_object()) Fail(path, key, "must be {\"name\": DIALOG, \"steps\": [...]}");
  static const char* known[] = {"name", "steps"};
  RefuseUnknownKeys(value, known, path, key + ".");
  DialogScriptAction action;
  action.key = key;
  action.name = Text(Member(value, "name", path, key), path, key + ".name", false);
  const json& steps = Member(value, "steps", path, key);
  if (!steps.is_array()) Fail(path, key + ".steps", "must be an array");
  for (size_t i = 0; i < steps.size(); ++i)
    action.steps.push_back(ParseStep(steps[i], path, key + ".steps[" + std::to_string(i) + "]"));
  return action;
}

// Held through a shared_ptr so the problem handler and the OnDialog hooks, which capture it, keep
// it alive after the DialogScripts object is gone.
struct DialogScripts::State {
  std::string path, simDir;
  std::string place = "start of run";
  std::vector<std::string> failures;
  struct Script {
    std::string key, name;
    bool used = false;
  };
  std::vector<Script> scripts;
  // The steps that queued answers, in order; the answers are taken first in,
  // first out, so those left at the end are the last ones queued.
  std::vector<std::string> messageBoxAnswers, fileAnswers;

  // Every failure reads "scenario path: where: what".
  void Failure(const std::string& where, const std::string& what) {
    failures.push_back(path + ": " + where + ": " + what);
  }

  void RunSteps(ui::headless::User& user, const DialogScriptAction& action);
  void RunStep(ui::headless::User& user, const DialogStep& step);
};

// place is set before each step so a problem the layer reports while the step runs is filed under
// that step.
void DialogScripts::State::RunSteps(ui::headless::User& user, const DialogScriptAction& action) {
  for (const DialogStep& step : action.steps) {
    place = step.key;
    RunStep(user, step);
  }
  // Whatever the layer reports after the last step (a dialog left open) belongs
  // to the script as a whole.
  place = action.key;
}

// The problem count is taken first; fail adds a failure only when the layer has reported nothing
// since, so one fault is not reported twice.
void DialogScripts::State::RunStep(ui::headless::User& user, const DialogStep& s) {
  // A step whose control is missing, or that acts on an ended dialog, is reported
  // by the dialog layer itself; only what the layer stays silent about is added.
  size_t problemsBefore = ui::headless::Problems().size();
  auto reported = [&] { return ui::headless::Problems().size() != problemsBefore; };
  auto fail = [&](const std::string& what) {
    if (!reported()) Failure(s.key, what);
  };
  auto expectFlag = [&](bool shown, const char* yes, const char* no) {
    if (shown != s.flag)
      fail(Control(user, s.id) + " is " + (shown ? yes : no) + ", expected " + (s.flag ? yes : no));
  };
  int stepRow = s.row;
  if (s.findRow) {
    // -2 marks "not found" because -1 is a row value the file may give; e.g. rows "A" and "B" with
    // find "B" in column 0 give stepRow 1.
    stepRow = -2;
    for (int r = 0, rows = user.RowCount(s.id); r < rows; ++r) {
      if (user.Cell(s.id, r, s.column) == s.text) {
        stepRow = r;
        break;
      }
    }
    if (stepRow == -2) {
      fail(Control(user, s.id) + " has no row with " + Quoted(s.text) + " in column " +
           std::to_string(s.column));
      return;
    }
  }
  auto row = [&](const char* act, bool accepted) {
    if (!accepted)
      fail(Control(user, s.id) + " ignored the " + act + " on row " + std::to_string(stepRow) +
           " (not a list, disabled or hidden)");
  };
  switch (s.kind) {
    case DialogStepKind::kClick:
      if (!user.Click(s.id)) fail(Control(user, s.id) + " ignored the click (disabled or hidden)");
      break;
    case DialogStepKind::kFocus:
      if (!user.Focus(s.id))
        fail(Control(user, s.id) + " cannot take the focus (disabled or hidden)");
      break;
    case DialogStepKind::kType:
      // Characters the edit refuses (its limit, digits only) are dropped as typing
      // drops them; an expect_text step checks what arrived.
      user.Type(s.id, s.text);
      // Typing goes to the focused control, so if focus is elsewhere afterwards the typed text
      // never reached it.
      if (user.Focused() != s.id)
        fail(Control(user, s.id) + " did not keep the focus, so nothing was typed");
      break;
    case DialogStepKind::kKey:
      if (s.number == kKeyEnter) user.Enter();
      if (s.number == kKeyEscape) user.Escape();
      // Tab moves forward for "tab" and backward for "shift_tab".
      if (s.number == kKeyTab || s.number == kKeyShiftTab) user.Tab(s.number == kKeyTab);
      break;
    case DialogStepKind::kClose:
      user.Close();
      break;
    case DialogStepKind::kClickRow:
      row("click", user.ClickRow(s.id, stepRow));
      break;
    case DialogStepKind::kDoubleClickRow:
      row("double-click", user.DoubleClickRow(s.id, stepRow));
      break;
    case DialogStepKind::kRightClickRow:
      row("right click", user.RightClickRow(s.id, stepRow));
      break;
    case DialogStepKind::kRightDoubleClickRow:
      row("right double-click", user.RightDoubleClickRow(s.id, stepRow));
      break;
    case DialogStepKind::kWait:
      user.Wait(uint64_t(s.number));
      break;
    case DialogStepKind::kAnswerMessageBox:
      // The answer is queued ahead of the message box that will take it; the step key is kept so
      // an answer left unused can be traced back in Finish.
      ui::headless::AnswerMessageBox(int(s.number));
      messageBoxAnswers.push_back(s.key);
      break;
    case DialogStepKind::kChooseFile:
      // A relative path is taken under the simulator folder; the path text was refused when empty,
      // so s.text[0] exists.
      ui::headless::AnswerFileDialog(s.text[0] == '/' ? s.text : simDir + "/" + s.text);
      fileAnswers.push_back(s.key);
      break;
    case DialogStepKind::kCancelFileDialog:
      ui::headless::CancelFileDialog();
      fileAnswers.push_back(s.key);
      break;
    case DialogStepKind::kExpectText: {
      std::string shown = user.Text(s.id);
      if (shown != s.text)
        fail(Control(user, s.id) + " shows " + Quoted(shown) + ", expected " + Quoted(s.text));
      break;
    }
    case DialogStepKind::kExpectEnabled:
      expectFlag(user.Enabled(s.id), "enabled", "disabled");
      break;
    case DialogStepKind::kExpectVisible:
      expectFlag(user.Visible(s.id), "visible", "hidden");
      break;
    case DialogStepKind::kExpectChecked:
      expectFlag(user.Checked(s.id), "checked", "not checked");
      break;
    case DialogStepKind::kExpectRows: {
      int rows = user.RowCount(s.id);
      if (rows != s.number)
        fail(Control(user, s.id) + " has " + std::to_string(rows) + " rows, expected " +
             std::to_string(s.number));
      break;
    }
    case DialogStepKind::kExpectCell: {
      std::string shown = user.Cell(s.id, s.row, s.column);
      if (shown != s.text)
        fail(Control(user, s.id) + " row " + std::to_string(s.row) + " column " +
             std::to_string(s.column) + " shows " + Quoted(shown) + ", expected " + Quoted(s.text));
      break;
    }
    case DialogStepKind::kExpectFocus: {
      int focused = user.Focused();
      // An id of 0 reads as "none", matching expect_focus accepting 0 for no focus.
      auto name = [](int id) { return id ? "control " + std::to_string(id) : std::string("none"); };
      if (focused != s.id)
        fail("the focus is on " + name(focused) + ", expected " + name(s.id) + " (dialog " +
             sys::Cp1252ToUtf8(ui::DialogName(user.dialog())) + ")");
      break;
    }
  }
}

DialogScripts::DialogScripts(std::string scenarioPath, std::string simDir)
    : state_(std::make_shared<State>()) {
  state_->path = std::move(scenarioPath);
  state_->simDir = std::move(simDir);
  // Every problem the dialog layer reports is filed under the place that is current when it
  // arrives.
  ui::headless::SetProblemHandler([state = state_](const std::string& problem) {
    state->Failure(state->place, sys::Cp1252ToUtf8(problem));
  });
}

// The handler is removed first because it refers to this run's state; answers left over are
// cleared so a later dialog cannot take them.
DialogScripts::~DialogScripts() {
  ui::headless::SetProblemHandler(nullptr);
  // A run that ended early (an error) leaves nothing behind for a later dialog.
  if (!ui::headless::UnusedAnswers().empty()) ui::headless::Reset();
}

// Lets the caller name what is running between scripts, so problems outside a script are filed
// there.
void DialogScripts::SetPlace(std::string place) { state_->place = std::move(place); }

void DialogScripts::Queue(const DialogScriptAction& action) {
  // The index is taken before push_back so the hook marks its own entry; the action is copied into
  // the hook, which may run after the caller's copy is gone.
  size_t index = state_->scripts.size();
  state_->scripts.push_back({action.key, action.name});
  ui::headless::OnDialog(action.name, [state = state_, index, action](ui::headless::User& user) {
    state->scripts[index].used = true;
    state->RunSteps(user, action);
  });
}

std::vector<std::string> DialogScripts::Finish() {
  State& s = *state_;
  for (const State::Script& script : s.scripts) {
    if (!script.used)
      s.Failure(script.key, "no dialog " + sys::Cp1252ToUtf8(script.name) +
                                " opened after it, so its script was never used");
  }
  // Unused answers come back as lines, counted here by their prefix for each kind of answer.
  size_t unusedBoxes = 0, unusedFiles = 0;
  std::vector<std::string> unused = ui::headless::UnusedAnswers();
  for (const std::string& line : unused) {
    if (line.rfind("message box answer", 0) == 0) ++unusedBoxes;
    if (line.rfind("file dialog", 0) == 0) ++unusedFiles;
  }
  // Answers are taken first in, first out, so the unused ones are the last count queued; e.g.
  // three message box answers with one unused report only the third step. The min keeps count from
  // going past the list.
  auto left = [&](const std::vector<std::string>& steps, size_t count, const char* what) {
    size_t first = steps.size() - std::min(count, steps.size());
    for (size_t i = first; i < steps.size(); ++i)
      s.Failure(steps[i], std::string("the answer was never used (no ") + what + " asked for it)");
  };
  left(s.messageBoxAnswers, unusedBoxes, "message box");
  left(s.fileAnswers, unusedFiles, "file dialog");
  // Leftover answers are dropped so the next run starts with none queued.
  if (!unused.empty()) ui::headless::Reset();
  s.scripts.clear();
  s.messageBoxAnswers.clear();
  s.fileAnswers.clear();
  // The failures are moved out and the queues cleared, so a second Finish reports nothing already
  // given.
  return std::move(s.failures);
}

}  // namespace host
