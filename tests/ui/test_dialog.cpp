// The test dialog's template and procedure (see test_dialog.h).
#include "test_dialog.h"

#include <cstdlib>
#include <iterator>

#include "ui/list_view.h"
#include "ui/message_box.h"

namespace testdialog {

// Each procedure appends one text line per logged message. Tests compare these lines exactly, and
// Reset empties the list.
std::vector<std::string> log;
// When true, the close message ends the dialog with 9. Otherwise the procedure leaves it open.
bool handleClose = false;
// When true, the name edit disables Add as it loses the focus.
bool disableAddOnLeave = false;

// Fields are id, kind, text, then x, y, width and height in dialog units, then flags.
// ControlWidgetAt indexes this order. Each kGroupStart begins a new radio group, so N/S and E/W
// are separate pairs.
static const ui::ControlTemplate kControls[] = {
    {ui::kNoId, ui::kGroupBox, "Leg", 4, 4, 100, 90, 0},
    {kIdent, ui::kEdit, "", 10, 14, 40, 12, ui::kTabStop | ui::kAutoHScroll},
    {kDegrees, ui::kEdit, "", 10, 30, 20, 12, ui::kTabStop | ui::kDigitsOnly | ui::kTextCentre},
    {kName, ui::kEdit, "", 10, 46, 80, 12, ui::kTabStop},
    {kNorth, ui::kAutoRadioButton, "N /", 10, 62, 24, 8, ui::kGroupStart},
    {kSouth, ui::kAutoRadioButton, "S", 36, 62, 24, 8, 0},
    {kEast, ui::kAutoRadioButton, "E /", 10, 74, 24, 8, ui::kGroupStart},
    {kWest, ui::kAutoRadioButton, "W", 36, 74, 24, 8, 0},
    {kAdd, ui::kPushButton, "Add", 110, 4, 42, 15, ui::kGroupStart},
    {kOk, ui::kDefPushButton, "OK", 110, 22, 42, 15, 0},
    {kNested, ui::kPushButton, "Nested", 110, 40, 42, 15, 0},
    {kAsk, ui::kPushButton, "Ask", 110, 58, 42, 15, 0},
    {kTimer, ui::kPushButton, "Timer", 110, 76, 42, 15, 0},
    {kAirports, ui::kCheckBox, "Airports", 160, 4, 38, 11, ui::kPushLike},
    {kList, ui::kListView, "", 4, 100, 200, 91,
     ui::kBorder | ui::kSingleSelection | ui::kShowSelectionAlways | ui::kNoSortHeader},
    {kStatus, ui::kStaticText, "ACTUAL", 160, 22, 60, 15, ui::kTextCentre | ui::kBorder},
    {kHiddenNote, ui::kStaticText, "PLEASE WAIT", 160, 40, 60, 28,
     ui::kHidden | ui::kTextCentre | ui::kVCentre | ui::kBorder},
};

// A 230 by 200 unit dialog in an 8-point font. The Qt test scales these sizes by the font's base
// units.
const ui::DialogTemplate kTemplate = {
    "TestDialog",
    "Test dialog",
    230,
    200,
    "MS Sans Serif",
    8,
    ui::kDialogCaption | ui::kDialogModalFrame | ui::kDialogCentred,
    kControls,
    int(std::size(kControls))};

// NestedProc ends this dialog only for kIdOk. The second button's id has no case, so pressing it
// does nothing.
static const ui::ControlTemplate kNestedControls[] = {
    {ui::kIdOk, ui::kPushButton, "OK", 10, 10, 42, 15, 0},
    {1076, ui::kPushButton, "Cancel", 60, 10, 42, 15, 0},
};

const ui::DialogTemplate kNestedTemplate = {"Nested",
                                            "Nested",
                                            120,
                                            40,
                                            "MS Sans Serif",
                                            8,
                                            ui::kDialogCaption | ui::kDialogSystemModal,
                                            kNestedControls,
                                            int(std::size(kNestedControls))};

// Has no default push button, so the Qt test can check that Enter presses nothing here.
static const ui::ControlTemplate kPlainControls[] = {
    {10, ui::kEdit, "", 10, 10, 60, 12, ui::kTabStop},
    {11, ui::kPushButton, "Go", 10, 30, 42, 15, 0},
};

const ui::DialogTemplate kPlainTemplate = {"Plain",
                                           "Plain",
                                           100,
                                           60,
                                           "MS Sans Serif",
                                           8,
                                           ui::kDialogCaption | ui::kDialogSysMenu,
                                           kPlainControls,
                                           int(std::size(kPlainControls))};

// The first edit is kDisabled, so the initial focus passes to the second. OK is the default button
// that the Enter tests enable and disable.
static const ui::ControlTemplate kGatedControls[] = {
    {kGatedFirst, ui::kEdit, "", 10, 10, 60, 12, ui::kTabStop | ui::kDisabled},
    {kGatedSecond, ui::kEdit, "", 10, 26, 60, 12, ui::kTabStop},
    {kGatedThird, ui::kEdit, "", 10, 42, 60, 12, ui::kTabStop},
    {kGatedApply, ui::kPushButton, "Apply", 80, 10, 42, 15, ui::kTabStop},
    {kGatedOk, ui::kDefPushButton, "OK", 80, 28, 42, 15, ui::kTabStop},
};

const ui::DialogTemplate kGatedTemplate = {"Gated",
                                           "Gated",
                                           130,
                                           60,
                                           "MS Sans Serif",
                                           8,
                                           ui::kDialogCaption | ui::kDialogSysMenu,
                                           kGatedControls,
                                           int(std::size(kGatedControls))};

// Ids that GatedProc disables during init. Reset empties this list.
std::vector<int> disabledAtInit;

// Static storage, so the pointers given to the list as row data stay valid for the dialog's life.
static int rowData[5];

// Ends the nested dialog with 5 on OK. Everything else is left unhandled by returning false.
static bool NestedProc(ui::Dialog* dialog, const ui::Message& message) {
  if (message.kind == ui::kCommand && message.id == ui::kIdOk) return ui::EndDialog(dialog, 5);
  return false;
}

static const char* CodeName(const ui::Message& m) {
  // Any command code other than kClicked is logged as "lost", and any notify code outside the
  // three cases is logged as "rdblclick".
  if (m.kind == ui::kCommand) return m.code == ui::kClicked ? "clicked" : "lost";
  switch (m.code) {
    case ui::kRowClick:
      return "click";
    case ui::kRowDoubleClick:
      return "dblclick";
    case ui::kRowRightClick:
      return "rclick";
    default:
      return "rdblclick";
  }
}

bool Proc(ui::Dialog* dialog, const ui::Message& m) {
  switch (m.kind) {
    case ui::kInit: {
      log.push_back("init");
      // Limits Ident to 5 characters and Degrees to 3.
      ui::LimitText(dialog, kIdent, 5);
      ui::LimitText(dialog, kDegrees, 3);
      ui::CheckItem(dialog, kNorth, true);
      ui::CheckItem(dialog, kEast, true);
      // Column widths are in pixels. The Qt test checks that 155 arrives unchanged.
      ui::ListViewInsertColumn(dialog, kList, 0, "Name", 155, ui::kAlignLeft);
      ui::ListViewInsertColumn(dialog, kList, 1, "Ident", 48, ui::kAlignCentre);
      for (int i = 0; i < 5; ++i) {
        std::string name = "Row" + std::to_string(i);
        int row = ui::ListViewInsertRow(dialog, kList, i, name.c_str(), &rowData[i]);
        // Uses the index that ListViewInsertRow returned, not `i`, to fill the Ident cell.
        ui::ListViewSetCell(dialog, kList, row, 1, ("ID" + std::to_string(i)).c_str());
      }
      return true;
    }
    case ui::kCommand: {
      log.push_back("cmd " + std::to_string(m.id) + " " + CodeName(m));
      if (m.id == kDegrees && m.code == ui::kLostFocus) {
        // atoi gives 0 for empty or non-numeric text, which passes the check. For "200", the text
        // is selected, the focus is pulled back and a beep sounds. The command is reported handled
        // either way.
        if (std::atoi(ui::GetItemText(dialog, kDegrees).c_str()) > 180) {
          ui::SelectAllText(dialog, kDegrees);
          ui::SetFocusItem(dialog, kDegrees);
          ui::Beep(ui::kBeepDefault);
        }
        return true;
      }
      if (m.id == kName && m.code == ui::kLostFocus && disableAddOnLeave) {
        ui::EnableItem(dialog, kAdd, false);
        return true;
      }
      switch (m.id) {
        case kOk:
          return ui::EndDialog(dialog, 7);
        case kNested:
          log.push_back("nested " +
                        std::to_string(ui::RunModalDialog(kNestedTemplate, NestedProc, dialog)));
          return true;
        case kAsk:
          // Logs the number MessageBox returns for the pressed button.
          log.push_back("box " + std::to_string(ui::MessageBox(dialog, "Sure?", "INFO from Test",
                                                               ui::kMbOkCancel)));
          return true;
        case kTimer:
          // Starts timer 1 at a 1000 ms interval and returns SetTimer's result as the handled
          // flag. Each tick arrives as kTimer and is logged with its id.
          return ui::SetTimer(dialog, 1, 1000);
        case kAdd:
        case kAirports:
        case kNorth:
        case kSouth:
        case kEast:
        case kWest:
          return true;
      }
      // Ids without a case, such as 2 from Escape, return false.
      return false;
    }
    case ui::kNotify:
      // Reads the focused and selected rows at notification time, so the log records the model's
      // state when the procedure is told.
      log.push_back("notify " + std::to_string(m.id) + " " + CodeName(m) + " row " +
                    std::to_string(m.row) + " focused " +
                    std::to_string(ui::ListViewFocusedRow(dialog, kList)) + " selected " +
                    std::to_string(ui::ListViewSelectedRow(dialog, kList)));
      return true;
    case ui::kTimer:
      log.push_back("timer " + std::to_string(m.id));
      return true;
    case ui::kClose:
      log.push_back("close");
      // With handleClose false this returns false without ending the dialog, so the close box
      // leaves it open.
      return handleClose && ui::EndDialog(dialog, 9);
    case ui::kDestroy:
      log.push_back("destroy");
      return true;
  }
  return false;
}

bool PlainProc(ui::Dialog* dialog, const ui::Message& m) {
  if (m.kind == ui::kCommand) log.push_back("cmd " + std::to_string(m.id) + " " + CodeName(m));
  // Only button 11 ends this dialog, with 1. Every command is logged first.
  if (m.kind == ui::kCommand && m.id == 11) return ui::EndDialog(dialog, 1);
  return false;
}

bool GatedProc(ui::Dialog* dialog, const ui::Message& m) {
  switch (m.kind) {
    case ui::kInit:
      for (int id : disabledAtInit) ui::EnableItem(dialog, id, false);
      return true;
    case ui::kCommand:
      log.push_back("cmd " + std::to_string(m.id) + " " + CodeName(m));
      // Apply disables itself and returns EnableItem's result. The Enter tests use this to get a
      // focused but disabled button.
      if (m.id == kGatedApply) return ui::EnableItem(dialog, kGatedApply, false);
      if (m.id == kGatedOk) return ui::EndDialog(dialog, kGatedOk);
      return false;
    default:
      return false;
  }
}

// Restores every global this file's procedures read or write, except rowData, whose addresses only
// are used.
void Reset() {
  log.clear();
  disabledAtInit.clear();
  handleClose = false;
  disableAddOnLeave = false;
}

}  // namespace testdialog
