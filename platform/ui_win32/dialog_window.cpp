// A dialog's system window (see the header): creation from the template, the
// model's changes shown on the controls, the dialog procedure that turns the
// controls' notifications into the user's actions on the model, and the modal loop.
#include "dialog_window.h"

#include <commctrl.h>

#include <algorithm>

#include "dialog_template_bytes.h"
#include "icons.h"
#include "ui/user_input.h"
#include "wide_text.h"

namespace ui_win32 {

using ui::Change;
using ui::Control;

namespace {

// Holds the window's "showing the model" count up for a scope.
class Syncing {
 public:
  // The count is a counter, not a flag, so nested scopes each add one, and syncing_ only returns
  // to zero when the outermost scope ends.
  explicit Syncing(int& count) : count_(count) { ++count_; }
  ~Syncing() { --count_; }
  Syncing(const Syncing&) = delete;
  Syncing& operator=(const Syncing&) = delete;

 private:
  int& count_;
};

// Group boxes share the Button class but are left out, so they get no BM_SETCHECK and their
// commands are never taken as presses or clicks.
bool IsButtonKind(ui::ControlKind kind) {
  return kind == ui::kPushButton || kind == ui::kDefPushButton || kind == ui::kCheckBox ||
         kind == ui::kAutoRadioButton;
}

// Left is also the result for any alignment the switch does not list.
int ColumnFormat(ui::ColumnAlign align) {
  switch (align) {
    case ui::kAlignCentre:
      return LVCFMT_CENTER;
    case ui::kAlignRight:
      return LVCFMT_RIGHT;
    case ui::kAlignLeft:
      break;
  }
  return LVCFMT_LEFT;
}

// LVM_SETITEMTEXTW takes the row in wParam and the column as iSubItem; `wide` outlives the call
// because SendMessageW returns only after the list has handled it.
void SetCellText(HWND list, int row, int column, const std::string& text) {
  std::wstring wide = WideFromCp1252(text);
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = wide.data();
  SendMessageW(list, LVM_SETITEMTEXTW, WPARAM(row), LPARAM(&item));
}

}  // namespace

DialogWindow* DialogWindow::Create(ui::Dialog* dialog, HWND owner) {
  // The static runs the registration once per process, on the first Create, and keeps its result,
  // so after a failure every later Create fails too.
  static const bool commonControls = [] {
    INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES};
    return InitCommonControlsEx(&classes) != FALSE;
  }();
  if (!commonControls) {
    ui::ReportProblem("the system's list view class could not be registered");
    return nullptr;
  }
  auto* window = new DialogWindow(dialog, owner);
  std::vector<uint32_t> bytes = DialogTemplateBytes(*dialog->source);
  HINSTANCE instance = GetModuleHandleW(nullptr);
  // LPARAM(window) arrives in Procedure as WM_INITDIALOG's lParam and is kept in DWLP_USER; ready_
  // is still false here, so whatever the controls send while they are created is ignored.
  window->hwnd_ =
      CreateDialogIndirectParamW(instance, reinterpret_cast<const DLGTEMPLATE*>(bytes.data()),
                                 owner, &DialogWindow::Procedure, LPARAM(window));
  // A window whose children do not match the model's controls is treated like a refused one;
  // deleting it destroys the handle through the destructor.
  if (!window->hwnd_ || !window->FindControls()) {
    ui::ReportProblem(std::string("the system could not create the window of dialog ") +
                      dialog->source->name + ": " + sys::win32::ErrorText(GetLastError()));
    delete window;
    return nullptr;
  }
  // icons_ is sized before ready_ is set, because Apply reaches ShowIcon, which indexes icons_ by
  // control index.
  window->icons_.assign(dialog->controls.size(), nullptr);
  window->ready_ = true;
  for (int i = 0; i < int(dialog->controls.size()); ++i) {
    const Control& c = dialog->controls[size_t(i)];
    if (c.kind == ui::kListView) {
      // Full-row selection is an extended list view style that the template's style words cannot
      // carry, so it is set after creation; the mask and the value are the same flag, so only that
      // bit changes.
      SendMessageW(window->controls_[size_t(i)], LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT,
                   LVS_EX_FULLROWSELECT);
    }
    if (c.kind == ui::kEdit) window->Apply(i, Change::kLimit, -1, -1);
  }
  return window;
}

DialogWindow::~DialogWindow() {
  ready_ = false;  // what the controls report as they go is no user's action
  if (hwnd_) DestroyWindow(hwnd_);
  // The icons go only after DestroyWindow, so no control still shows a destroyed icon.
  for (HICON icon : icons_)
    if (icon) DestroyIcon(icon);
  if (dialogIcon_) DestroyIcon(dialogIcon_);
}

// The dialog manager creates the controls in template order as the window's
// children, in that order: the n-th child is the n-th control.
bool DialogWindow::FindControls() {
  // Cleared first, so a second call rebuilds the list instead of appending to it.
  controls_.clear();
  for (HWND child = GetWindow(hwnd_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    controls_.push_back(child);
  if (controls_.size() != dialog_->controls.size()) return false;
  for (size_t i = 0; i < controls_.size(); ++i) {
    // Both sides are cut to 16 bits because the template stores the id as one WORD.
    if (uint16_t(GetDlgCtrlID(controls_[i])) != uint16_t(dialog_->controls[i].id)) return false;
  }
  return true;
}

HWND DialogWindow::ControlHandle(int index) const {
  // A negative or too large index, such as a dialog focus of -1, gives nullptr, which callers skip
  // or replace with the dialog window.
  return index >= 0 && size_t(index) < controls_.size() ? controls_[size_t(index)] : nullptr;
}

int DialogWindow::IndexOf(HWND control) const {
  auto it = std::find(controls_.begin(), controls_.end(), control);
  // Any window that is not one of the dialog's controls gives -1.
  return it == controls_.end() ? -1 : int(it - controls_.begin());
}

// A negative index means the dialog window itself; row and column matter only for row and cell
// changes. The Syncing scope makes the procedure ignore what the controls report while the change
// is shown.
void DialogWindow::Apply(int index, Change change, int row, int column) {
  if (!ready_) return;
  Syncing syncing(syncing_);
  if (index < 0) {
    switch (change) {
      case Change::kTitle:
        SetWindowTextW(hwnd_, WideFromCp1252(dialog_->title).c_str());
        break;
      case Change::kIcon: {
        // The new icon is set for both sizes before the old one is destroyed, so the window never
        // holds a destroyed icon; dialogIcon_ owns it from then on.
        HICON icon = MakeIcon(dialog_->icon);
        SendMessageW(hwnd_, WM_SETICON, ICON_BIG, LPARAM(icon));
        SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, LPARAM(icon));
        if (dialogIcon_) DestroyIcon(dialogIcon_);
        dialogIcon_ = icon;
        break;
      }
      case Change::kRepaint:
        RedrawWindow(hwnd_, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        break;
      case Change::kFocus:
        if (IsWindowVisible(hwnd_)) SetFocus(hwnd_);
        break;
      default:
        break;
    }
    return;
  }
  HWND w = ControlHandle(index);
  // A control index past the known controls is ignored.
  if (!w) return;
  const Control& c = dialog_->controls[size_t(index)];
  switch (change) {
    case Change::kText:
      // List views and icon statics show no window text: lists show their columns and rows, icons
      // take kIcon.
      if (c.kind != ui::kListView && c.kind != ui::kIconStatic)
        SetWindowTextW(w, WideFromCp1252(c.text).c_str());
      break;
    case Change::kEnabled:
      EnableWindow(w, c.enabled);
      break;
    case Change::kVisible:
      // SW_SHOWNA shows the control without activating it.
      ShowWindow(w, c.visible ? SW_SHOWNA : SW_HIDE);
      break;
    case Change::kChecked:
      if (IsButtonKind(c.kind))
        SendMessageW(w, BM_SETCHECK, c.checked ? BST_CHECKED : BST_UNCHECKED, 0);
      break;
    case Change::kIcon:
      ShowIcon(index);
      break;
    case Change::kFocus:
      // A hidden window takes no focus; the loop gives it once the dialog shows.
      if (IsWindowVisible(hwnd_)) SetFocus(w);
      break;
    case Change::kTextSelection:
      // One Windows-1252 byte is one UTF-16 unit, so positions carry over.
      if (c.kind == ui::kEdit) SendMessageW(w, EM_SETSEL, WPARAM(c.selStart), LPARAM(c.selEnd));
      break;
    case Change::kLimit:
      // The model's limit goes to EM_SETLIMITTEXT unchanged; for that message, 0 means the
      // system's largest limit.
      if (c.kind == ui::kEdit) SendMessageW(w, EM_SETLIMITTEXT, WPARAM(c.limit), 0);
      break;
    case Change::kColumns:
      FillList(index);
      break;
    case Change::kRowInserted:
      InsertRow(index, row);
      break;
    case Change::kRowDeleted:
      SendMessageW(w, LVM_DELETEITEM, WPARAM(row), 0);
      // Deleting a row moves the list's own selection, so the model's selection is shown again.
      ShowRowSelection(index);
      break;
    case Change::kAllRowsDeleted:
      SendMessageW(w, LVM_DELETEALLITEMS, 0, 0);
      break;
    case Change::kCell:
      // Rows outside the model are skipped. A column past the row's cells clears the cell: with 2
      // cells and column 3, the cell shows empty text.
      if (row >= 0 && size_t(row) < c.rows.size()) {
        const ui::ListRow& r = c.rows[size_t(row)];
        SetCellText(w, row, column,
                    size_t(column) < r.cells.size() ? r.cells[size_t(column)] : std::string());
      }
      break;
    case Change::kRowSelection:
      ShowRowSelection(index);
      break;
    case Change::kScroll:
      // FALSE asks for the whole row to be visible, not just part of it.
      SendMessageW(w, LVM_ENSUREVISIBLE, WPARAM(row), FALSE);
      break;
    case Change::kRepaint:
      RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
      break;
    case Change::kTitle:
    case Change::kTip:
    case Change::kRefusal:
      break;  // the Win32 windows show neither tips nor refusals in words yet
  }
}

void DialogWindow::ShowIcon(int index) {
  const Control& c = dialog_->controls[size_t(index)];
  // Only icon statics show icons; the new icon is sent before the previous one is destroyed, and
  // icons_ owns it from then on.
  if (c.kind != ui::kIconStatic) return;
  HICON icon = MakeIcon(c.icon);
  SendMessageW(ControlHandle(index), STM_SETICON, WPARAM(icon), 0);
  if (icons_[size_t(index)]) DestroyIcon(icons_[size_t(index)]);
  icons_[size_t(index)] = icon;
}

void DialogWindow::FillList(int index) {
  HWND list = ControlHandle(index);
  const Control& c = dialog_->controls[size_t(index)];
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  // LVM_DELETECOLUMN returns FALSE once no column is left, so this removes every column. The list
  // is then built again in model order: columns, every row, then the selection.
  while (SendMessageW(list, LVM_DELETECOLUMN, 0, 0)) {
  }
  for (size_t col = 0; col < c.columns.size(); ++col) {
    const ui::ListColumn& column = c.columns[col];
    std::wstring header = WideFromCp1252(column.header);
    LVCOLUMNW lvc{};
    lvc.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    lvc.fmt = ColumnFormat(column.align);
    lvc.cx = column.width;
    lvc.pszText = header.data();
    lvc.iSubItem = int(col);
    SendMessageW(list, LVM_INSERTCOLUMNW, WPARAM(col), LPARAM(&lvc));
  }
  for (int row = 0; row < int(c.rows.size()); ++row) InsertRow(index, row);
  ShowRowSelection(index);
}

void DialogWindow::InsertRow(int index, int row) {
  HWND list = ControlHandle(index);
  const Control& c = dialog_->controls[size_t(index)];
  // Rows outside the model are ignored. The first cell is the item's own text (empty for a row
  // with no cells), and the rest are subitems.
  if (row < 0 || size_t(row) >= c.rows.size()) return;
  const ui::ListRow& r = c.rows[size_t(row)];
  std::wstring first = WideFromCp1252(r.cells.empty() ? std::string() : r.cells[0]);
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = row;
  item.pszText = first.data();
  SendMessageW(list, LVM_INSERTITEMW, 0, LPARAM(&item));
  // Cells beyond the list's columns are dropped: with 4 cells and 3 columns, only cells 1 and 2
  // are set here.
  for (size_t col = 1; col < r.cells.size() && col < c.columns.size(); ++col)
    SetCellText(list, row, int(col), r.cells[col]);
}

void DialogWindow::ShowRowSelection(int index) {
  HWND list = ControlHandle(index);
  const Control& c = dialog_->controls[size_t(index)];
  LVITEMW state{};
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  state.state = 0;
  // Item -1 addresses every row, so all selection and focus is cleared first. The model's selected
  // and focused rows are then set one by one, so they may differ, and -1 in the model leaves that
  // state on no row.
  SendMessageW(list, LVM_SETITEMSTATE, WPARAM(-1), LPARAM(&state));
  if (c.selectedRow >= 0) {
    state.stateMask = LVIS_SELECTED;
    state.state = LVIS_SELECTED;
    SendMessageW(list, LVM_SETITEMSTATE, WPARAM(c.selectedRow), LPARAM(&state));
  }
  if (c.focusedRow >= 0) {
    state.stateMask = LVIS_FOCUSED;
    state.state = LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, WPARAM(c.focusedRow), LPARAM(&state));
  }
}

void DialogWindow::TimerChanged(int timerId) {
  // Only a window with a handle has timers. A timer still in the model is set again with its id,
  // so SetTimer replaces the period of a running one; a timer gone from the model is killed.
  if (!hwnd_) return;
  for (const ui::DialogTimer& t : dialog_->timers) {
    if (t.id == timerId) {
      ::SetTimer(hwnd_, UINT_PTR(timerId), t.periodMs, nullptr);
      return;
    }
  }
  ::KillTimer(hwnd_, UINT_PTR(timerId));
}

void DialogWindow::Wake() {
  // WM_NULL does nothing itself but makes GetMessageW return, so RunLoop checks dialog_->ended
  // again.
  if (hwnd_) PostMessageW(hwnd_, WM_NULL, 0, 0);
}

// Tab, Enter and Escape follow the template's tab stops and default button through
// the model, not the dialog manager's own rules.
bool DialogWindow::HandleKey(const MSG& message) {
  if (message.message != WM_KEYDOWN) return false;
  // Only plain key presses in this dialog or its controls are taken; with Alt or Ctrl down the key
  // goes on to the normal handling. Returning true means the message is never dispatched.
  if (message.hwnd != hwnd_ && !IsChild(hwnd_, message.hwnd)) return false;
  bool alt = GetKeyState(VK_MENU) & 0x8000, control = GetKeyState(VK_CONTROL) & 0x8000;
  if (alt || control) return false;
  switch (message.wParam) {
    case VK_TAB:
      // Shift up means forward.
      ui::input::Tab(dialog_, !(GetKeyState(VK_SHIFT) & 0x8000));
      return true;
    case VK_RETURN:
      ui::input::Enter(dialog_);
      return true;
    case VK_ESCAPE:
      ui::input::Escape(dialog_);
      return true;
    default:
      return false;
  }
}

void DialogWindow::RunLoop(const std::function<void(ui::Dialog*)>& shownHook) {
  // Modal: the owner takes no input while the dialog runs.
  bool ownerWasEnabled = owner_ && IsWindowEnabled(owner_);
  // Only an owner that was enabled is disabled and enabled again later, so an owner that was
  // already disabled stays disabled.
  if (ownerWasEnabled) EnableWindow(owner_, FALSE);
  ShowWindow(hwnd_, SW_SHOW);
  if (dialog_->source->style & ui::kDialogForeground) SetForegroundWindow(hwnd_);
  {
    // The first SetFocus makes the focused control send its focus notification, and the Syncing
    // scope keeps that from counting as a press.
    Syncing syncing(syncing_);
    HWND focus = ControlHandle(dialog_->focus);
    SetFocus(focus ? focus : hwnd_);
  }
  UpdateWindow(hwnd_);
  // The hook runs once, after the first paint, and only if the model did not end the dialog while
  // it was shown.
  if (shownHook && !dialog_->ended) shownHook(dialog_);
  MSG message;
  while (!dialog_->ended) {
    BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
      // The program is quitting: the quit goes on to the program's own loop, and
      // the dialog ends as the system's own modal dialogs do.
      PostQuitMessage(int(message.wParam));
      break;
    }
    // -1 is GetMessageW's error; the loop stops and the dialog is left as it is.
    if (got < 0) break;
    // HandleKey goes first, so IsDialogMessageW never acts on Tab, Enter or Escape by itself.
    if (HandleKey(message)) continue;
    if (IsDialogMessageW(hwnd_, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // The owner comes back before the dialog goes (DestroyDialogWindow), so the
  // system activates it.
  if (ownerWasEnabled) EnableWindow(owner_, TRUE);
}

void DialogWindow::OnCommand(int index, unsigned code) {
  const Control& c = dialog_->controls[size_t(index)];
  if (IsButtonKind(c.kind)) {
    if (code == BN_SETFOCUS) {
      // The mouse press took the focus; the click follows on the release.
      pressed_ = ui::input::Press(dialog_, index) ? index : -1;
    } else if (code == BN_CLICKED) {
      // A button that had the focus already, or a click by the keyboard (space, a
      // mnemonic), comes without a press of its own.
      bool pressed = pressed_ == index || ui::input::Press(dialog_, index);
      pressed_ = -1;
      if (pressed) ui::input::Release(dialog_, index);
    }
  } else if (c.kind == ui::kEdit) {
    if (code == EN_SETFOCUS) {
      ui::input::Press(dialog_, index);
    } else if (code == EN_CHANGE) {
      HWND edit = ControlHandle(index);
      // One extra unit for the terminator that GetWindowTextW writes; the string is then cut to
      // the count it returns.
      std::wstring text(size_t(GetWindowTextLengthW(edit)) + 1, L'\0');
      text.resize(size_t(GetWindowTextW(edit, text.data(), int(text.size()))));
      DWORD caret = 0;
      // EM_GETSEL writes the selection's start through wParam and its end through lParam; only the
      // end is asked for, and it is taken as the caret.
      SendMessageW(edit, EM_GETSEL, 0, LPARAM(&caret));
      ui::input::EditTextChanged(dialog_, index, Cp1252FromWide(text), int(caret));
    }
  }
}

void DialogWindow::OnListNotify(int index, const NMHDR* header) {
  switch (header->code) {
    case NM_SETFOCUS:
      ui::input::Press(dialog_, index);
      break;
    case NM_CLICK:
    case NM_RCLICK:
    case NM_DBLCLK:
    case NM_RDBLCLK: {
      // iItem is -1 below the rows.
      int row = reinterpret_cast<const NMITEMACTIVATE*>(header)->iItem;
      bool right = header->code == NM_RCLICK || header->code == NM_RDBLCLK;
      if (header->code == NM_DBLCLK || header->code == NM_RDBLCLK)
        ui::input::RowDoubleClick(dialog_, index, row, right);
      else
        ui::input::RowPress(dialog_, index, row, right);
      break;
    }
    case LVN_ITEMCHANGED: {
      // The keyboard (arrows, type-ahead) moved the list's own focus: the model
      // follows, selecting the row when the list selected it.
      const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
      // Only a state change that gives a real row the focus counts. The model is called only when
      // it differs: focus moving from row 2 to row 3 calls it, while a repeat on row 3, already
      // focused and selected, does not.
      if (!(change->uChanged & LVIF_STATE) || change->iItem < 0) break;
      if (!(change->uNewState & LVIS_FOCUSED)) break;
      const Control& list = dialog_->controls[size_t(index)];
      bool selected = change->uNewState & LVIS_SELECTED;
      if (list.focusedRow != change->iItem || (selected && list.selectedRow != change->iItem))
        ui::input::MoveRowFocus(dialog_, index, change->iItem, selected);
      break;
    }
    default:
      break;
  }
}

INT_PTR CALLBACK DialogWindow::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // Messages that come before WM_INITDIALOG find no pointer in DWLP_USER and get FALSE.
    SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
    return FALSE;  // the model gives the focus
  }
  auto* window = reinterpret_cast<DialogWindow*>(GetWindowLongPtrW(hwnd, DWLP_USER));
  if (!window || !window->ready_) return FALSE;
  ui::Dialog* dialog = window->dialog_;
  switch (message) {
    case WM_COMMAND: {
      // While syncing or after the end, commands are swallowed (TRUE), so nothing reaches the
      // model.
      if (window->syncing_ || dialog->ended) return TRUE;
      auto control = reinterpret_cast<HWND>(lParam);
      if (!control) {  // the dialog manager's own Enter and Escape
        if (LOWORD(wParam) == IDCANCEL) ui::input::Escape(dialog);
        if (LOWORD(wParam) == IDOK) ui::input::Enter(dialog);
        return TRUE;
      }
      int index = window->IndexOf(control);
      if (index >= 0) window->OnCommand(index, HIWORD(wParam));
      return TRUE;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      // WM_NOTIFY always returns FALSE, so the list view keeps its own default handling.
      if (window->syncing_ || dialog->ended) return FALSE;
      int index = window->IndexOf(header->hwndFrom);
      if (index >= 0 && dialog->controls[size_t(index)].kind == ui::kListView)
        window->OnListNotify(index, header);
      return FALSE;
    }
    case WM_TIMER:
      if (!dialog->ended) ui::input::FireTimer(dialog, int(wParam));
      return TRUE;
    case WM_CLOSE:
      // Returning TRUE keeps the dialog manager from acting on the close by itself; only the model
      // decides whether the dialog ends.
      if (!dialog->ended) ui::input::Close(dialog);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace ui_win32
