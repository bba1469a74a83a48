// The headless backend and its user: dialogs run the scripts queued for them, modal
// calls take queued answers, and whatever has no answer fails at once and is
// reported instead of waiting for a user who is not there.
#include "ui/headless.h"

#include <deque>
#include <memory>

#include "sys/paths.h"
#include "ui/backend.h"
#include "ui/layer_state.h"
#include "ui/user_input.h"

namespace ui::headless {

namespace {

// A script waiting in the queue with the template name it is meant for. An empty name matches
// whichever dialog opens next.
struct QueuedScript {
  std::string name;
  DialogScript script;
};

// One queued file dialog answer. It is either a cancel, or a path that is absolute or relative to
// the folder the dialog opens in.
struct FileAnswer {
  bool cancel;
  std::string path;
};

// All pending scripted input, shared by every dialog and modal call of the process. Each deque is
// consumed from the front, so answers are used in the order queued.
struct Queues {
  std::deque<QueuedScript> scripts;
  std::deque<int> messageBoxAnswers;
  std::deque<FileAnswer> fileAnswers;
  std::function<int(const MessageBoxRecord&)> messageBoxHandler;
};

// A function-local static, so the queues exist on first use from any caller without depending on
// the order in which static objects are built.
Queues& Queued() {
  static Queues queues;
  return queues;
}

// Indexed by the button bits of the flags, kMbOk (0) through kMbRetryCancel (5), so the order must
// follow the MessageBoxFlags values.
const char* kButtonNames[] = {"OK",     "OK/Cancel",   "Abort/Retry/Ignore", "Yes/No/Cancel",
                              "Yes/No", "Retry/Cancel"};

// Whether `answer` is one of the buttons that `flags` show.
bool OffersButton(unsigned flags, int answer) {
  // Only the button bits count; icon and default-button bits are masked off. Button values 6 to 15
  // fall through and offer no button at all.
  switch (flags & kMbButtonsMask) {
    case kMbOk:
      return answer == kIdOk;
    case kMbOkCancel:
      return answer == kIdOk || answer == kIdCancel;
    case kMbAbortRetryIgnore:
      return answer == kIdAbort || answer == kIdRetry || answer == kIdIgnore;
    case kMbYesNoCancel:
      return answer == kIdYes || answer == kIdNo || answer == kIdCancel;
    case kMbYesNo:
      return answer == kIdYes || answer == kIdNo;
    case kMbRetryCancel:
      return answer == kIdRetry || answer == kIdCancel;
  }
  return false;
}

// Builds the text used in problem reports. Caption "Save", text "Quit?" and flags
// kMbYesNo|kMbIconQuestion (0x24) give: message box "Save": "Quit?" (Yes/No).
std::string Describe(const MessageBoxRequest& request) {
  unsigned buttons = request.flags & kMbButtonsMask;
  return "message box \"" + request.caption + "\": \"" + request.text + "\" (" +
         (buttons < 6 ? kButtonNames[buttons] : "?") + ")";
}

// True when the last path segment has a dot that is not its first character. "/a.b/c" and
// "/x/.profile" count as without extension, while "/x/data.csv" has one.
bool HasExtension(const std::string& path) {
  size_t slash = path.rfind('/');
  size_t dot = path.rfind('.');
  return dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
}

class HeadlessBackendImpl final : public Backend {
 public:
  const char* Name() const override { return "headless"; }

  // Takes the first queued script whose name is empty or equals the template name. Later scripts
  // for the same template wait for later dialogs.
  bool CreateDialogWindow(Dialog* dialog) override {
    Queues& q = Queued();
    for (auto it = q.scripts.begin(); it != q.scripts.end(); ++it) {
      if (it->name.empty() || it->name == dialog->source->name) {
        // The script moves to the heap and is owned through backendData until DestroyDialogWindow
        // deletes it. The entry is erased and the loop left at once, since erase invalidates the
        // iterator.
        dialog->backendData = new DialogScript(std::move(it->script));
        q.scripts.erase(it);
        return true;
      }
    }
    ReportProblem(std::string("dialog ") + dialog->source->name +
                  " opened with no script for it; it fails to open");
    return false;
  }

  // The script runs to its end synchronously. Each action it takes goes through the input layer,
  // which delivers messages to the dialog procedure while the script is still on the stack.
  void RunDialogLoop(Dialog* dialog) override {
    auto* script = static_cast<DialogScript*>(dialog->backendData);
    // A null backendData or an empty std::function skips straight to the still-open check.
    if (script && *script) {
      User user(dialog);
      (*script)(user);
    }
    // A dialog the script left open is closed with result -1 and reported, so the caller's modal
    // run always returns.
    if (!dialog->ended) {
      ReportProblem(std::string("dialog ") + dialog->source->name +
                    " was still open when its script ended; closed with -1");
      dialog->ended = true;
      dialog->result = -1;
    }
  }

  void DestroyDialogWindow(Dialog* dialog) override {
    // Pairs with the new in CreateDialogWindow. Clearing the pointer keeps a second call from
    // deleting the script twice.
    delete static_cast<DialogScript*>(dialog->backendData);
    dialog->backendData = nullptr;
  }

  // Headless windows have nothing to redraw, so control changes, ends and timer changes need no
  // backend work.
  void DialogChanged(Dialog*, int, Change, int, int) override {}
  void DialogEnded(Dialog*) override {}
  void TimerChanged(Dialog*, int) override {}

  // Answers come first from the queue, then from the handler, and otherwise 0 is returned with a
  // problem.
  int ShowMessageBox(const MessageBoxRequest& request) override {
    Queues& q = Queued();
    if (!q.messageBoxAnswers.empty()) {
      int answer = q.messageBoxAnswers.front();
      q.messageBoxAnswers.pop_front();
      // A mismatched answer is reported but still returned, so the procedure sees exactly the
      // queued value.
      if (!OffersButton(request.flags, answer)) {
        ReportProblem(Describe(request) + " answered with button " + std::to_string(answer) +
                      ", which it does not show");
      }
      return answer;
    }
    if (q.messageBoxHandler) {
      // The handler receives a record whose answer is 0. A box without an owner gets an empty
      // owner name.
      return q.messageBoxHandler({request.owner ? request.owner->source->name : "", request.text,
                                  request.caption, request.flags, 0});
    }
    ReportProblem(Describe(request) + " had no answer queued; it returns 0");
    return 0;
  }

  // Turns the next queued answer into the full path the dialog returns; "" means cancelled.
  std::string ShowFileDialog(const FileDialogRequest& request) override {
    Queues& q = Queued();
    const char* title = request.settings->title ? request.settings->title : "";
    if (q.fileAnswers.empty()) {
      ReportProblem(std::string("file dialog \"") + title + "\" had no answer queued; cancelled");
      return "";
    }
    FileAnswer answer = q.fileAnswers.front();
    q.fileAnswers.pop_front();
    if (answer.cancel) return "";
    std::string path = answer.path;
    // A relative answer is joined to the dialog's folder. "notes" in "/home/u" becomes
    // "/home/u/notes", and with default extension "txt" it becomes "/home/u/notes.txt".
    if (path.empty() || path[0] != '/') path = request.folder + "/" + path;
    if (!HasExtension(path) && !request.settings->defaultExtension.empty()) {
      path += "." + request.settings->defaultExtension;
    }
    unsigned options = request.settings->options;
    // Everything before the last slash. For "/notes.txt" this is empty, which is then checked as
    // the root "/".
    std::string folder = path.substr(0, path.rfind('/'));
    // Both existence checks run on the completed path, so an added default extension is part of
    // what must exist.
    if ((options & kPathMustExist) && !sys::IsDirectory(folder.empty() ? "/" : folder.c_str())) {
      ReportProblem(std::string("file dialog \"") + title + "\": folder of " + path +
                    " does not exist, so it cannot be chosen; cancelled");
      return "";
    }
    if ((options & kFileMustExist) && !sys::IsRegularFile(path.c_str())) {
      ReportProblem(std::string("file dialog \"") + title + "\": " + path +
                    " does not exist, so it cannot be chosen; cancelled");
      return "";
    }
    return path;
  }

  void SoundBeep(BeepKind) override {}
};

}  // namespace

}  // namespace ui::headless

namespace ui {

// A single function-local instance, built on first use and shared by every caller.
Backend& HeadlessBackend() {
  static headless::HeadlessBackendImpl backend;
  return backend;
}

namespace headless {

void Install() { SetBackend(nullptr); }

// Clears both the queues of this file and the logs in the layer state, so one test's leftovers and
// records cannot reach the next. The problem handler is not touched here.
void Reset() {
  Queues& q = Queued();
  q.scripts.clear();
  q.messageBoxAnswers.clear();
  q.fileAnswers.clear();
  q.messageBoxHandler = nullptr;
  LayerState& state = State();
  state.messageBoxes.clear();
  state.beeps.clear();
  state.fileDialogs.clear();
  state.problems.clear();
}

// Appends, so scripts queued for the same name are used in the order queued.
void OnDialog(std::string name, DialogScript script) {
  Queued().scripts.push_back({std::move(name), std::move(script)});
}

void AnswerMessageBox(int button) { Queued().messageBoxAnswers.push_back(button); }
void AnswerFileDialog(std::string path) {
  Queued().fileAnswers.push_back({false, std::move(path)});
}
// A cancel takes a slot in the same queue as paths, so cancels and paths are consumed in the order
// queued.
void CancelFileDialog() { Queued().fileAnswers.push_back({true, ""}); }

void SetMessageBoxHandler(std::function<int(const MessageBoxRecord&)> handler) {
  Queued().messageBoxHandler = std::move(handler);
}

// Lists what is still queued in consumption order within each queue: scripts, then message box
// answers, then file answers.
std::vector<std::string> UnusedAnswers() {
  std::vector<std::string> unused;
  Queues& q = Queued();
  for (const QueuedScript& s : q.scripts) {
    unused.push_back("script for dialog " + (s.name.empty() ? std::string("(any)") : s.name));
  }
  for (int answer : q.messageBoxAnswers) {
    unused.push_back("message box answer " + std::to_string(answer));
  }
  for (const FileAnswer& f : q.fileAnswers) {
    unused.push_back(f.cancel ? std::string("file dialog cancel") : "file dialog answer " + f.path);
  }
  return unused;
}

// ---- the user -------------------------------------------------------------

int User::Index(int id, const char* what) const {
  // A negative index is reported here, and every caller checks for it before touching controls.
  int index = FindControl(dialog_, id);
  if (index < 0) {
    ReportProblem(std::string("user ") + what + ": dialog " + dialog_->source->name +
                  " has no control " + std::to_string(id));
  }
  return index;
}

// Actions on an ended dialog are reported and skipped. The reading methods never call this, so a
// script can still inspect the final state.
bool User::Acting(const char* what) const {
  if (dialog_->ended) {
    ReportProblem(std::string("user ") + what + " on dialog " + dialog_->source->name +
                  " after it ended");
    return false;
  }
  return true;
}

bool User::Click(int id) {
  int i = Index(id, "Click");
  // The order of the checks matters. An unknown id is reported and Acting never runs, and an ended
  // dialog never receives the click.
  return i >= 0 && Acting("Click") && input::Click(dialog_, i);
}

bool User::Focus(int id) {
  int i = Index(id, "Focus");
  // Press moves the focus without a release, so a button focused this way does not fire.
  return i >= 0 && Acting("Focus") && input::Press(dialog_, i);
}

void User::Tab(bool forward) {
  if (Acting("Tab")) input::Tab(dialog_, forward);
}

bool User::Type(int id, std::string_view text) {
  int i = Index(id, "Type");
  if (i < 0 || !Acting("Type")) return false;
  if (dialog_->controls[size_t(i)].kind != kEdit) {
    ReportProblem(std::string("user Type: control ") + std::to_string(id) + " of " +
                  dialog_->source->name + " is not an edit");
    return false;
  }
  // A message handler may move the focus elsewhere during the press, so the focus is checked as
  // well as the result.
  if (!input::Press(dialog_, i) || dialog_->focus != i) return false;
  Control& edit = dialog_->controls[size_t(i)];
  // Selecting the whole text and typing one backspace clears it in a single step. For an empty
  // text the backspace is skipped.
  edit.selStart = 0;
  edit.selEnd = int(edit.text.size());
  if (!edit.text.empty()) input::TypeText(dialog_, i, "\b");
  // True only when every character was taken. A refused non-digit or a character past the limit
  // makes it false.
  return input::TypeText(dialog_, i, text) == int(text.size());
}

int User::Keys(std::string_view chars) {
  // Keys go to whichever control has the focus. TypeText takes nothing unless that control is a
  // visible, enabled edit.
  if (!Acting("Keys") || dialog_->focus < 0) return 0;
  return input::TypeText(dialog_, dialog_->focus, chars);
}

void User::Enter() {
  if (Acting("Enter")) input::Enter(dialog_);
}

void User::Escape() {
  if (Acting("Escape")) input::Escape(dialog_);
}

void User::Close() {
  if (Acting("Close")) input::Close(dialog_);
}

bool User::ClickRow(int id, int row) {
  int i = Index(id, "ClickRow");
  return i >= 0 && Acting("ClickRow") && input::RowPress(dialog_, i, row, false);
}

bool User::DoubleClickRow(int id, int row) {
  int i = Index(id, "DoubleClickRow");
  // The first press comes before the double-click, so the procedure sees kRowClick before
  // kRowDoubleClick. A lost press sends neither.
  return i >= 0 && Acting("DoubleClickRow") && input::RowPress(dialog_, i, row, false) &&
         input::RowDoubleClick(dialog_, i, row, false);
}

bool User::RightClickRow(int id, int row) {
  int i = Index(id, "RightClickRow");
  return i >= 0 && Acting("RightClickRow") && input::RowPress(dialog_, i, row, true);
}

bool User::RightDoubleClickRow(int id, int row) {
  int i = Index(id, "RightDoubleClickRow");
  return i >= 0 && Acting("RightDoubleClickRow") && input::RowPress(dialog_, i, row, true) &&
         input::RowDoubleClick(dialog_, i, row, true);
}

bool User::MoveRowFocus(int id, int row, bool select) {
  int i = Index(id, "MoveRowFocus");
  if (i < 0 || !Acting("MoveRowFocus")) return false;
  // The list gets the focus first unless it already has it, since arrow keys only reach a focused
  // list.
  if (dialog_->focus != i && !input::Press(dialog_, i)) return false;
  return input::MoveRowFocus(dialog_, i, row, select);
}

int User::TypeAhead(int id, std::string_view chars) {
  int i = Index(id, "TypeAhead");
  if (i < 0 || !Acting("TypeAhead")) return -1;
  if (dialog_->focus != i && !input::Press(dialog_, i)) return -1;
  int row = -1;
  // Every character uses the same clock value, so they count as typed without a pause and build
  // one search text. The result is the row of the last character, or -1.
  for (char c : chars) row = input::TypeAhead(dialog_, i, c, dialog_->clockMs);
  return row;
}

bool User::FireTimer(int timerId) {
  return Acting("FireTimer") && input::FireTimer(dialog_, timerId);
}

void User::Wait(uint64_t ms) {
  if (Acting("Wait")) input::AdvanceClock(dialog_, ms);
}

std::string User::Title() const { return dialog_->title; }

std::string User::Text(int id) const {
  int i = Index(id, "Text");
  return i >= 0 ? dialog_->controls[size_t(i)].text : std::string();
}

// Not guarded by Acting, so the window can be moved even after the dialog ended.
void User::MoveWindow(int x, int y) { SetDialogPosition(dialog_, x, y); }

std::string User::Tip(int id) const {
  int i = Index(id, "Tip");
  return i >= 0 ? dialog_->controls[size_t(i)].tip : std::string();
}

std::string User::Refusal(int id) const {
  int i = Index(id, "Refusal");
  return i >= 0 ? dialog_->controls[size_t(i)].refusal : std::string();
}

bool User::Enabled(int id) const {
  int i = Index(id, "Enabled");
  return i >= 0 && dialog_->controls[size_t(i)].enabled;
}

bool User::Visible(int id) const {
  int i = Index(id, "Visible");
  return i >= 0 && dialog_->controls[size_t(i)].visible;
}

bool User::Checked(int id) const {
  int i = Index(id, "Checked");
  return i >= 0 && dialog_->controls[size_t(i)].checked;
}

int User::Focused() const { return FocusedItem(dialog_); }

std::pair<int, int> User::TextSelection(int id) const {
  int i = Index(id, "TextSelection");
  if (i < 0) return {0, 0};
  const Control& c = dialog_->controls[size_t(i)];
  return {c.selStart, c.selEnd};
}

int User::Limit(int id) const {
  int i = Index(id, "Limit");
  return i >= 0 ? dialog_->controls[size_t(i)].limit : 0;
}

int User::ColumnCount(int id) const {
  int i = Index(id, "ColumnCount");
  return i >= 0 ? int(dialog_->controls[size_t(i)].columns.size()) : 0;
}

// Returns null for an unknown control (negative index) or a column outside 0 to count-1. The
// callers then fall back to "", 0 or kAlignLeft.
static const ListColumn* ColumnOf(const Dialog* dialog, int index, int column) {
  if (index < 0) return nullptr;
  const Control& c = dialog->controls[size_t(index)];
  if (column < 0 || size_t(column) >= c.columns.size()) return nullptr;
  return &c.columns[size_t(column)];
}

std::string User::ColumnHeader(int id, int column) const {
  const ListColumn* c = ColumnOf(dialog_, Index(id, "ColumnHeader"), column);
  return c ? c->header : std::string();
}

int User::ColumnWidth(int id, int column) const {
  const ListColumn* c = ColumnOf(dialog_, Index(id, "ColumnWidth"), column);
  return c ? c->width : 0;
}

ColumnAlign User::ColumnAlignment(int id, int column) const {
  const ListColumn* c = ColumnOf(dialog_, Index(id, "ColumnAlignment"), column);
  return c ? c->align : kAlignLeft;
}

int User::RowCount(int id) const {
  int i = Index(id, "RowCount");
  return i >= 0 ? int(dialog_->controls[size_t(i)].rows.size()) : 0;
}

std::string User::Cell(int id, int row, int column) const {
  int i = Index(id, "Cell");
  if (i < 0) return std::string();
  const Control& c = dialog_->controls[size_t(i)];
  // A row may hold fewer cells than there are columns; a missing cell reads as "".
  if (row < 0 || size_t(row) >= c.rows.size() || column < 0) return std::string();
  const std::vector<std::string>& cells = c.rows[size_t(row)].cells;
  return size_t(column) < cells.size() ? cells[size_t(column)] : std::string();
}

std::vector<std::string> User::Row(int id, int row) const {
  int i = Index(id, "Row");
  std::vector<std::string> cells;
  if (i < 0) return cells;
  const Control& c = dialog_->controls[size_t(i)];
  if (row < 0 || size_t(row) >= c.rows.size()) return cells;
  cells = c.rows[size_t(row)].cells;
  // Pads the row with empty cells up to the column count. One cell in a three-column list gives
  // {"Bern", "", ""}; cells beyond the columns are kept.
  cells.resize(std::max(cells.size(), c.columns.size()));
  return cells;
}

int User::SelectedRow(int id) const {
  int i = Index(id, "SelectedRow");
  return i >= 0 ? dialog_->controls[size_t(i)].selectedRow : -1;
}

int User::FocusedRow(int id) const {
  int i = Index(id, "FocusedRow");
  return i >= 0 ? dialog_->controls[size_t(i)].focusedRow : -1;
}

int User::TopRow(int id) const {
  int i = Index(id, "TopRow");
  return i >= 0 ? dialog_->controls[size_t(i)].topRow : 0;
}

bool User::RowFullyVisible(int id, int row) const {
  int i = Index(id, "RowFullyVisible");
  if (i < 0) return false;
  const Control& c = dialog_->controls[size_t(i)];
  // A row is fully visible from topRow for RowsPerPage rows and must exist. With topRow 3 and 5
  // rows per page, rows 3 to 7 qualify.
  return row >= c.topRow && row < c.topRow + input::RowsPerPage(c) && size_t(row) < c.rows.size();
}

// An unknown timer id also yields period 0, so it reads as not running.
bool User::TimerRunning(int timerId) const { return TimerPeriod(timerId) != 0; }

unsigned User::TimerPeriod(int timerId) const {
  for (const DialogTimer& t : dialog_->timers) {
    if (t.id == timerId) return t.periodMs;
  }
  return 0;
}

bool User::Ended() const { return dialog_->ended; }
int User::Result() const { return dialog_->result; }

}  // namespace headless
}  // namespace ui
