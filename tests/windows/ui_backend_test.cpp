// The Win32 dialog backend under Wine: the test dialog of tests/ui made into a
// system dialog from its template, the model's changes shown on the controls, and
// the controls' notifications (as a mouse and keyboard cause them) reaching the
// model and the procedure in the order the dialog layer promises. Each test drives
// the running dialog from the backend's shown hook, on the dialog's own thread.
#include "sys/win32/windows_api.h"
// windows_api.h comes first: it undoes the renaming macros before our headers.
#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "ui/dialog_model.h"
#include "ui/list_view.h"
#include "ui/message_box.h"
#include "ui/test_dialog.h"
#include "win32_backend.h"

namespace {

using testdialog::log;

class Win32BackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testdialog::Reset();
    ui_win32::Install();
  }
  void TearDown() override {
    ui_win32::SetShownHook(nullptr);
    ui_win32::Uninstall();
  }

  // Runs the test dialog with `drive` called once it shows; returns its result.
  int Run(std::function<void(ui::Dialog*, HWND)> drive) {
    ui_win32::SetShownHook(
        [drive](ui::Dialog* dialog) { drive(dialog, ui_win32::DialogHandle(dialog)); });
    return ui::RunModalDialog(testdialog::kTemplate, testdialog::Proc, nullptr);
  }

  static bool Logged(const std::string& line) {
    return std::find(log.begin(), log.end(), line) != log.end();
  }
};

std::wstring Text(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return text;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

std::wstring Cell(HWND list, int row, int column) {
  wchar_t text[64] = {};
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = 64;
  SendMessageW(list, LVM_GETITEMTEXTW, WPARAM(row), LPARAM(&item));
  return text;
}

int NativeRow(HWND list, unsigned flag) {
  return int(SendMessageW(list, LVM_GETNEXTITEM, WPARAM(-1), flag));
}

// Runs `step` from the dialog's loop every 20 ms until it returns true (at most
// five seconds, then the dialog is ended with -2); modal loops inside a step (a
// message box) run it too. A step may hand over to the next with RepeatUntil.
std::function<bool()> pendingStep;
UINT_PTR pendingTimer = 0;
ui::Dialog* stepDialog = nullptr;
int stepTicks = 0;
void CALLBACK StepTimer(HWND, UINT, UINT_PTR id, DWORD) {
  if (id != pendingTimer) {  // a step that handed over
    KillTimer(nullptr, id);
    return;
  }
  std::function<bool()> step = pendingStep;
  bool done = step();
  if (!done && ++stepTicks > 250 && !stepDialog->ended) {
    ui::EndDialog(stepDialog, -2);
    done = true;
  }
  if (!done) return;
  KillTimer(nullptr, id);
  if (pendingTimer == id) pendingStep = nullptr, pendingTimer = 0;
}
void RepeatUntil(ui::Dialog* dialog, std::function<bool()> step) {
  pendingStep = std::move(step);
  stepDialog = dialog;
  stepTicks = 0;
  pendingTimer = SetTimer(nullptr, 0, 20, StepTimer);
}

TEST_F(Win32BackendTest, ControlsAreMadeFromTheTemplateInDialogUnits) {
  int result = Run([](ui::Dialog* dialog, HWND hwnd) {
    EXPECT_EQ(Text(hwnd), L"Test dialog");
    struct Expected {
      int id;
      const wchar_t* className;
      const wchar_t* text;
      bool visible;
    };
    for (const Expected& e : {Expected{testdialog::kIdent, L"Edit", L"", true},
                              Expected{testdialog::kOk, L"Button", L"OK", true},
                              Expected{testdialog::kAirports, L"Button", L"Airports", true},
                              Expected{testdialog::kStatus, L"Static", L"ACTUAL", true},
                              Expected{testdialog::kHiddenNote, L"Static", L"PLEASE WAIT", false},
                              Expected{testdialog::kList, WC_LISTVIEWW, L"", true}}) {
      HWND control = GetDlgItem(hwnd, e.id);
      ASSERT_NE(control, nullptr) << e.id;
      EXPECT_EQ(ClassOf(control), e.className) << e.id;
      if (e.id != testdialog::kList) {
        EXPECT_EQ(Text(control), e.text) << e.id;
      }
      EXPECT_EQ(bool(IsWindowVisible(control)), e.visible) << e.id;
    }
    // Buttons are the manual kinds: only the model checks them.
    auto type = [&](int id) {
      return GetWindowLongW(GetDlgItem(hwnd, id), GWL_STYLE) & BS_TYPEMASK;
    };
    EXPECT_EQ(type(testdialog::kNorth), BS_RADIOBUTTON);
    EXPECT_EQ(type(testdialog::kAirports), BS_CHECKBOX);
    EXPECT_EQ(type(testdialog::kOk), BS_DEFPUSHBUTTON);
    EXPECT_EQ(SendDlgItemMessageW(hwnd, testdialog::kNorth, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendDlgItemMessageW(hwnd, testdialog::kSouth, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // "Add" at 110, 4, 42 × 15 dialog units of the dialog's font (place and size
    // each converted on their own, as the dialog manager does).
    RECT expected = {110, 4, 42, 15};
    MapDialogRect(hwnd, &expected);
    RECT actual{};
    GetWindowRect(GetDlgItem(hwnd, testdialog::kAdd), &actual);
    MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&actual), 2);
    EXPECT_EQ(actual.left, expected.left);
    EXPECT_EQ(actual.top, expected.top);
    EXPECT_EQ(actual.right - actual.left, expected.right);
    EXPECT_EQ(actual.bottom - actual.top, expected.bottom);
    // The list the procedure filled at kInit: columns, rows, cells.
    HWND list = GetDlgItem(hwnd, testdialog::kList);
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 5);
    EXPECT_EQ(Cell(list, 3, 0), L"Row3");
    EXPECT_EQ(Cell(list, 3, 1), L"ID3");
    EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 1, 0), 48);
    SendDlgItemMessageW(hwnd, testdialog::kOk, BM_CLICK, 0, 0);
    EXPECT_TRUE(dialog->ended);
  });
  EXPECT_EQ(result, 7);
  EXPECT_TRUE(Logged("cmd 201 clicked"));
  EXPECT_EQ(log.back(), "destroy");
}

TEST_F(Win32BackendTest, ModelChangesShowOnTheControls) {
  Run([](ui::Dialog* dialog, HWND hwnd) {
    ui::SetDialogTitle(dialog, "Caf\xE9");
    ui::SetItemText(dialog, testdialog::kStatus, "\x80 5");  // the euro sign of Windows-1252
    ui::EnableItem(dialog, testdialog::kAdd, false);
    ui::ShowItem(dialog, testdialog::kHiddenNote, true);
    ui::CheckItem(dialog, testdialog::kAirports, true);
    EXPECT_EQ(Text(hwnd), L"Caf\u00E9");
    EXPECT_EQ(Text(GetDlgItem(hwnd, testdialog::kStatus)), L"\u20AC 5");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hwnd, testdialog::kAdd)));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(hwnd, testdialog::kHiddenNote)));
    EXPECT_EQ(SendDlgItemMessageW(hwnd, testdialog::kAirports, BM_GETCHECK, 0, 0), BST_CHECKED);

    HWND list = GetDlgItem(hwnd, testdialog::kList);
    ui::ListViewSetSelectedRow(dialog, testdialog::kList, 2);
    ui::ListViewSetFocusedRow(dialog, testdialog::kList, 2);
    EXPECT_EQ(NativeRow(list, LVNI_SELECTED), 2);
    EXPECT_EQ(NativeRow(list, LVNI_FOCUSED), 2);
    ui::ListViewDeleteRow(dialog, testdialog::kList, 0);
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 4);
    EXPECT_EQ(Cell(list, 0, 0), L"Row1");
    EXPECT_EQ(NativeRow(list, LVNI_SELECTED), 1);  // the same row, one place up
    ui::ListViewSetCell(dialog, testdialog::kList, 3, 1, "Z\xFCR");
    EXPECT_EQ(Cell(list, 3, 1), L"Z\u00FCR");
    ui::ListViewDeleteAllRows(dialog, testdialog::kList);
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 0);
    ui::EndDialog(dialog, 1);
  });
}

TEST_F(Win32BackendTest, TheUsersActionsReachTheModelInTheLayersOrder) {
  int result = Run([](ui::Dialog* dialog, HWND hwnd) {
    // A click into the degrees field, typing, then a click on Add: the field's
    // kLostFocus comes before Add's command.
    HWND degrees = GetDlgItem(hwnd, testdialog::kDegrees);
    SetFocus(degrees);
    EXPECT_EQ(ui::FocusedItem(dialog), testdialog::kDegrees);
    SetWindowTextW(degrees, L"90");
    EXPECT_EQ(ui::GetItemText(dialog, testdialog::kDegrees), "90");
    SetWindowTextW(GetDlgItem(hwnd, testdialog::kName), L"Z\u00FCrich");
    EXPECT_EQ(ui::GetItemText(dialog, testdialog::kName), "Z\xFCrich");
    log.clear();
    SendDlgItemMessageW(hwnd, testdialog::kAdd, BM_CLICK, 0, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"cmd 101 lost", "cmd 200 clicked"}));
    // A radio button is checked by the model, its group's other button unchecked.
    SendDlgItemMessageW(hwnd, testdialog::kSouth, BM_CLICK, 0, 0);
    EXPECT_TRUE(ui::IsItemChecked(dialog, testdialog::kSouth));
    EXPECT_FALSE(ui::IsItemChecked(dialog, testdialog::kNorth));
    EXPECT_EQ(SendDlgItemMessageW(hwnd, testdialog::kNorth, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_TRUE(ui::IsItemChecked(dialog, testdialog::kEast));  // another group
    // The list's own focus and selection (the keyboard's arrows) become the model's.
    HWND list = GetDlgItem(hwnd, testdialog::kList);
    LVITEMW state{};
    state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, 3, LPARAM(&state));
    EXPECT_EQ(ui::ListViewFocusedRow(dialog, testdialog::kList), 3);
    EXPECT_EQ(ui::ListViewSelectedRow(dialog, testdialog::kList), 3);
    // Keys go to the model: Tab from the name field, then Enter presses OK.
    ui::SetFocusItem(dialog, testdialog::kName);
    PostMessageW(GetDlgItem(hwnd, testdialog::kName), WM_KEYDOWN, VK_TAB, 0);
    PostMessageW(GetDlgItem(hwnd, testdialog::kName), WM_KEYDOWN, VK_RETURN, 0);
  });
  EXPECT_EQ(result, 7);
  EXPECT_TRUE(Logged("cmd 201 clicked"));
}

TEST_F(Win32BackendTest, CloseBoxTimersAndMessageBoxesGoThroughTheProcedure) {
  testdialog::handleClose = true;
  int result = Run([](ui::Dialog* dialog, HWND hwnd) {
    SendDlgItemMessageW(hwnd, testdialog::kTimer, BM_CLICK, 0, 0);  // timer 1, every second
    RepeatUntil(dialog, [dialog, hwnd] {
      if (!Logged("timer 1")) return false;
      // The message box is the system's: answered with Cancel from its own loop.
      RepeatUntil(dialog, [hwnd] {
        HWND box = FindWindowW(L"#32770", L"INFO from Test");
        if (!box) return false;
        PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
        PostMessageW(hwnd, WM_CLOSE, 0, 0);
        return true;
      });
      SendDlgItemMessageW(hwnd, testdialog::kAsk, BM_CLICK, 0, 0);
      return true;
    });
  });
  EXPECT_EQ(result, 9);
  EXPECT_TRUE(Logged("timer 1"));
  EXPECT_TRUE(Logged("box 2"));
  EXPECT_TRUE(Logged("close"));
}

}  // namespace
