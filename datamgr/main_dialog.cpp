// The data manager's entry and main dialog: OpenMainDialog (the library's one
// export), the dialog procedure with its opening, command and notification
// dispatch and closing, and the helpers every part of the dialog calls: the
// program buttons, the discard confirmation, the busy notice.
//
// The dialog runs on the caller's thread (the simulator's) and the caller waits
// until it has closed; the only way out is OK (or Enter), through the closing steps.
#include <cassert>
#include <cstdint>
#include <iterator>

#include "data_manager.h"
#include "panel/panel_services.h"
#include "sys/current_directory_keeper.h"
#include "sys/paths.h"
#include "ui/list_view.h"
#include "ui/message_box.h"
#include "wire/program_file.h"

DataManagerState dm;

// The dialog's icon: a 32 × 32 compass rose drawn once, kept for the process.
static const ui::Icon* DataManagerIcon() {
  static uint32_t pixels[32 * 32];
  static const ui::Icon icon = [] {
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        int dx = 2 * x - 31, dy = 2 * y - 31;  // doubled offsets from the centre
        int r2 = dx * dx + dy * dy;
        uint32_t colour = 0;                                       // transparent
        if (r2 <= 30 * 30) colour = 0xFF1C3D6Eu;                   // dark blue disc
        if (r2 <= 30 * 30 && r2 >= 26 * 26) colour = 0xFFE0E0E0u;  // light rim
        bool needle = (dx >= -3 && dx <= 3 && dy >= -26 && dy <= 26) ||
                      (dy >= -3 && dy <= 3 && dx >= -26 && dx <= 26);
        if (needle) colour = dy < -3 ? 0xFFE03020u : 0xFFF0F0F0u;  // north in red
        pixels[y * 32 + x] = colour;
      }
    }
    return ui::Icon{32, 32, pixels};
  }();
  return &icon;
}

// The library's one entry point. Every call starts from a fully initialised state,
// whether or not the library was unloaded since the last one.
//
// Loading the library does nothing of its own: the dialog's owner is the caller's
// active window, which the dialog layer finds when the dialog opens, and the host
// already stops the simulator while a gauge routine runs, so there is no window to
// nudge out of a mouse capture when the library is attached.
TERVANE_MODULE_EXPORT int32_t OpenMainDialog() {
  // The file dialogs move the current directory; the gauges reload the GPS memory
  // file from it after the dialog, however the dialog ended.
  sys::CurrentDirectoryKeeper keepDirectory;
  dm = DataManagerState{};
  // The owner is the caller's active window (nullptr), which the dialog disables
  // while it runs.
  int result = ui::RunModalDialog(kMainDialog, MainDialogProc, nullptr);
  // Closing released the records; a dialog ended any other way must not leak them.
  FreeDatabaseRecords(&dm.airports);
  FreeDatabaseRecords(&dm.navaids);
  dm = DataManagerState{};  // nothing of this opening is left behind
  return result == -1 ? 0 : 1;
}

void ShowProgramStatus(ui::Dialog* dialog, const char* text) {
  ui::SetItemText(dialog, kProgramStatus, text);
}

void UpdateProgramButtons(ui::Dialog* dialog, int legCount, bool matchesGpsMemory) {
  assert(legCount >= 0 && legCount <= kMaxLegs && "legCount stays within the table (1)");
  if (legCount == 0) {
    ui::EnableItem(dialog, kAddButton, true);
    for (int id :
         {kInsertButton, kUpdateButton, kDeleteButton, kSaveProgramButton, kLoadToGpsButton}) {
      ui::EnableItem(dialog, id, false);
    }
    ShowProgramStatus(dialog, kStatusNoData);
    return;
  }
  ui::EnableItem(dialog, kUpdateButton, true);
  ui::EnableItem(dialog, kDeleteButton, true);
  ui::EnableItem(dialog, kSaveProgramButton, true);
  ui::EnableItem(dialog, kLoadToGpsButton, !matchesGpsMemory);
  ui::EnableItem(dialog, kAddButton, legCount != kMaxLegs);
  ui::EnableItem(dialog, kInsertButton, legCount != kMaxLegs);
}

// Enter in the question keeps the program: Cancel is its default button, so a key
// pressed once too often never throws the edits away.
bool ConfirmDiscard(ui::Dialog* dialog, bool modified) {
  if (!modified) return true;
  int answer = ui::MessageBox(dialog,
                              "Actual loaded GPS Program has been modified and\n"
                              "is not saved either to a file or to GPS Memory.\n\n"
                              "Do you really want to continue ?",
                              kInfoCaption, ui::kMbOkCancel | ui::kMbDefButton2);
  return answer != ui::kIdCancel;
}

// The controls the busy notice disables, in the order they are disabled.
static const int kBusyControls[] = {
    kOkButton,
    kAddButton,
    kUpdateButton,
    kDeleteButton,
    kInsertButton,
    kLoadProgramButton,
    kNewProgramButton,
    kSaveProgramButton,
    kLoadToGpsButton,
    kSettingButton,
    kNavaidsButton,
    kAirportsButton,
    1038,
    1039,
    1040,
    1041,
    1042,
    1043,
    1044,
    1045,
    1046,
    1047,
    1048,
    1049,
};
static_assert(std::size(kBusyControls) == 24);

void SetBusy(ui::Dialog* dialog, bool busy, int legCount, bool matchesGpsMemory) {
  for (int id : kBusyControls) ui::EnableItem(dialog, id, !busy);
  ui::ShowItem(dialog, kDatabaseList, !busy);
  ui::ShowItem(dialog, kBusyNotice, busy);
  if (busy) {
    // The work that follows runs on this thread: paint the notice before it starts.
    ui::RepaintNow(dialog, kBusyNotice);
    return;
  }
  UpdateProgramButtons(dialog, legCount, matchesGpsMemory);
}

static std::string WithTrailingSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

static void OpenDialog(ui::Dialog* dialog) {
  ui::SetDialogIcon(dialog, DataManagerIcon());
  ui::SetItemIcon(dialog, kIconPicture, DataManagerIcon());

  dm.startDirectory = WithTrailingSlash(sys::CurrentDirectory());
  dm.configPath = dm.startDirectory + "TervData.ini";
  dm.databaseFolder = dm.startDirectory + "TERVANE/FS98dtb/";
  dm.programFolder = dm.startDirectory + "TERVANE/Programs/";

  ReadConfiguration(dm.configPath);
  CaptionDatabaseButtons(dialog);

  SetUpFileDialog(dialog);
  dm.fileName = "NoName.prg";

  ui::LimitText(dialog, kIdentEdit, int(kIdentChars));
  ui::LimitText(dialog, kNameEdit, int(kNameChars));
  ui::LimitText(dialog, kLonDegreesEdit, 3);
  for (int id :
       {kLonMinutesEdit, kLonSecondsEdit, kLatDegreesEdit, kLatMinutesEdit, kLatSecondsEdit}) {
    ui::LimitText(dialog, id, 2);
  }
  DescribeEditorFields(dialog);
  ui::CheckItem(dialog, kEastRadio, true);
  ui::CheckItem(dialog, kNorthRadio, true);

  ui::ListViewInsertColumn(dialog, kLegList, 0, "Name", 155, ui::kAlignLeft);
  ui::ListViewInsertColumn(dialog, kLegList, 1, "Ident", 48, ui::kAlignCentre);
  ui::ListViewInsertColumn(dialog, kLegList, 2, "Rank", 38, ui::kAlignCentre);

  dm.legCount = ReadProgramWithMessages(dialog, dm.startDirectory + kGpsMemoryFileName);
  if (dm.legCount > 0) {
    FillLegList(dialog, dm.legCount);
    dm.matchesGpsMemory = true;  // the status keeps its initial "ACTUAL GPS MEMORY"
  }
  UpdateProgramButtons(dialog, dm.legCount, dm.matchesGpsMemory);
  RestoreLastSession(dialog, dm.configPath);
}

static void CloseDialog(ui::Dialog* dialog) {
  if (dm.fieldInError != 0) return;
  if (!ConfirmDiscard(dialog, dm.modified)) return;
  SetBusy(dialog, true, dm.legCount, dm.matchesGpsMemory);
  ReleaseDatabases(dialog);
  // The file dialogs may have moved the current directory; the simulator and the
  // gauges resolve the GPS memory file against it.
  sys::SetCurrentDirectory(dm.startDirectory.c_str());
  if (!WriteConfiguration(dm.configPath)) {
    std::string text = "The database configuration could not be written to\n" + dm.configPath +
                       "\n\nThe button names and keys of this session are lost.";
    ui::MessageBox(dialog, text.c_str(), kErrorCaption, ui::kMbOk | ui::kMbIconExclamation);
  } else {
    SaveLastSession(dialog, dm.configPath);
  }
  ui::EndDialog(dialog, 0);
}

// Buttons that act only while no coordinate field is in error.
static bool IsProgramCommand(int id) {
  return id == kOkButton || (id >= kAddButton && id <= kLoadToGpsButton);
}

static bool IsDatabaseButton(int id) {
  return id >= kFirstDatabaseButton && id <= kLastDatabaseButton;
}

static bool HandleCommand(ui::Dialog* dialog, int id, int code) {
  // A field left in error takes the focus back at the next command of any other
  // control, with a beep.
  if (dm.refocusField != 0 && dm.refocusField != id) {
    ui::SetFocusItem(dialog, dm.refocusField);
    dm.refocusField = 0;
    ui::Beep(ui::kBeepDefault);
  }
  if (IsCoordinateField(id)) {
    if (code == ui::kLostFocus) CheckCoordinateField(dialog, id);
    return true;
  }
  bool listed = IsProgramCommand(id) || id == kNavaidsButton || id == kAirportsButton ||
                IsDatabaseButton(id) || id == kSettingButton;
  if (!listed) return false;
  if (code != ui::kClicked) return true;
  if (IsProgramCommand(id) && dm.fieldInError != 0) return true;  // refused
  switch (id) {
    case kOkButton:
      CloseDialog(dialog);
      break;
    case kAddButton:
      AddLeg(dialog);
      break;
    case kInsertButton:
      InsertLeg(dialog);
      break;
    case kUpdateButton:
      UpdateLeg(dialog);
      break;
    case kDeleteButton:
      DeleteLeg(dialog);
      break;
    case kLoadProgramButton:
      LoadProgram(dialog);
      break;
    case kNewProgramButton:
      NewProgram(dialog);
      break;
    case kSaveProgramButton:
      SaveProgram(dialog);
      break;
    case kLoadToGpsButton:
      LoadToGps(dialog);
      break;
    case kNavaidsButton:
    case kAirportsButton:
      ChooseDatabaseKind(dialog, id);
      break;
    case kSettingButton:
      RunSettingDialog(dialog);
      break;
    default:
      ChooseDatabase(dialog, id);
      break;
  }
  return true;
}

static void HandleNotify(ui::Dialog* dialog, int id, int code) {
  if (dm.fieldInError != 0) {
    ui::Beep(ui::kBeepDefault);  // every click in either list only beeps
    return;
  }
  if (code != ui::kRowDoubleClick) return;
  if (id == kDatabaseList) TransferDatabaseRecord(dialog);
  if (id == kLegList) ShowFocusedLeg(dialog);
}

bool MainDialogProc(ui::Dialog* dialog, const ui::Message& message) {
  switch (message.kind) {
    case ui::kInit:
      OpenDialog(dialog);
      return true;
    case ui::kCommand:
      return HandleCommand(dialog, message.id, message.code);
    case ui::kNotify:
      HandleNotify(dialog, message.id, message.code);
      return true;
    default:
      return false;  // the close box and Escape are left alone: only OK ends the dialog
  }
}
