// The configuration of the twelve database buttons: their captions and file name
// keys in "TervData.ini" of the start directory (sections DtbFileName and
// ButtonName, keys Button1..Button12), read at every opening and written whole at
// every closing; and the settings dialog "SettingDialog" that edits them.
#include <iterator>
#include <string>

#include "data_manager.h"
#include "sys/profile.h"

static const DatabaseSlot kDefaultSlots[kDatabaseSlots] = {
    {"N-America AK", "NAMa-k"}, {"N-America LZ", "NAMl-z"}, {"South-America", "SAM"},
    {"Europa", "EUR"},          {"Africa", "AFR"},          {"Asia-Oceania", "ASIOCE"},
    {"Custom #1", "CUST1"},     {"Custom #2", "CUST2"},     {"Custom #3", "CUST3"},
    {"Custom #4", "CUST4"},     {"Custom #5", "CUST5"},     {"Custom #6", "CUST6"},
};

static const char kFileNameSection[] = "DtbFileName";
static const char kButtonNameSection[] = "ButtonName";

static std::string SlotKey(int slot) { return "Button" + std::to_string(slot + 1); }

void ReadConfiguration(const std::string& path) {
  for (int i = 0; i < kDatabaseSlots; ++i) {
    dm.slots[i].dtbFileName = sys::ReadProfileString(
        path, kFileNameSection, SlotKey(i), kDefaultSlots[i].dtbFileName, kDtbFileNameChars);
  }
  for (int i = 0; i < kDatabaseSlots; ++i) {
    dm.slots[i].buttonName = sys::ReadProfileString(path, kButtonNameSection, SlotKey(i),
                                                    kDefaultSlots[i].buttonName, kButtonNameChars);
  }
}

// Writes every key, the file names first. Returns false when any key could not be
// written (the keys written before it stay written).
bool WriteConfiguration(const std::string& path) {
  for (int i = 0; i < kDatabaseSlots; ++i) {
    if (!sys::WriteProfileString(path, kFileNameSection, SlotKey(i), dm.slots[i].dtbFileName)) {
      return false;
    }
  }
  for (int i = 0; i < kDatabaseSlots; ++i) {
    if (!sys::WriteProfileString(path, kButtonNameSection, SlotKey(i), dm.slots[i].buttonName)) {
      return false;
    }
  }
  return true;
}

// Where the last session left the window and the database list (section
// LastSession: X and Y of the window, the database button 1..12 chosen and the
// kind shown, Airports or NavAids), so the next opening starts there.
static const char kSessionSection[] = "LastSession";

static bool ParseInt(const std::string& text, int* value) {
  if (text.empty() || text.size() > 6) return false;
  size_t i = text[0] == '-' ? 1 : 0;
  if (i == text.size()) return false;
  int v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
  }
  *value = text[0] == '-' ? -v : v;
  return true;
}

void RestoreLastSession(ui::Dialog* dialog, const std::string& path) {
  int x = 0, y = 0;
  if (ParseInt(sys::ReadProfileString(path, kSessionSection, "X", "", 8), &x) &&
      ParseInt(sys::ReadProfileString(path, kSessionSection, "Y", "", 8), &y))
    ui::SetDialogPosition(dialog, x, y);
  int button = 0;
  std::string shown = sys::ReadProfileString(path, kSessionSection, "Shown", "", 8);
  int kindButton = shown == "Airports" ? kAirportsButton : shown == "NavAids" ? kNavaidsButton : 0;
  if (!ParseInt(sys::ReadProfileString(path, kSessionSection, "DatabaseButton", "", 4), &button) ||
      button < 1 || button > kDatabaseSlots || kindButton == 0)
    return;
  // As the user chose them: the kind (which enables the buttons), then the region.
  ui::CheckItem(dialog, kindButton, true);
  ChooseDatabaseKind(dialog, kindButton);
  ui::CheckItem(dialog, kFirstDatabaseButton + button - 1, true);
  ChooseDatabase(dialog, kFirstDatabaseButton + button - 1);
}

void SaveLastSession(ui::Dialog* dialog, const std::string& path) {
  int x = 0, y = 0;
  if (ui::GetDialogPosition(dialog, &x, &y)) {
    sys::WriteProfileString(path, kSessionSection, "X", std::to_string(x));
    sys::WriteProfileString(path, kSessionSection, "Y", std::to_string(y));
  }
  int button = dm.selectedDatabaseButton ? dm.selectedDatabaseButton - kFirstDatabaseButton + 1 : 0;
  const char* shown = dm.shownKind == kAirportsKind  ? "Airports"
                      : dm.shownKind == kNavaidsKind ? "NavAids"
                                                     : "";
  sys::WriteProfileString(path, kSessionSection, "DatabaseButton", std::to_string(button));
  sys::WriteProfileString(path, kSessionSection, "Shown", shown);
}

void CaptionDatabaseButtons(ui::Dialog* dialog) {
  for (int i = 0; i < kDatabaseSlots; ++i) {
    ui::SetItemText(dialog, kFirstDatabaseButton + i, dm.slots[i].buttonName.c_str());
  }
}

// "SettingDialog": slot i (0-based) has its name in edit 1051 + 2i and its key in
// edit 1052 + 2i. Only the edits are tab stops and neither OK nor Cancel carries a
// standard id, so Enter and Escape do nothing.
enum SettingDialogId : int {
  kSettingOk = 1075,
  kSettingCancel = 1076,
  kFirstNameEdit = 1051,
};

static int NameEdit(int slot) { return kFirstNameEdit + 2 * slot; }
static int KeyEdit(int slot) { return kFirstNameEdit + 2 * slot + 1; }

using namespace ui;

// Edit rows of both columns, top to bottom.
#define SETTING_ROW(slot, x, y)                                          \
  {NameEdit(slot), kEdit, "", x, y, 58, 12, kTabStop}, {                 \
    KeyEdit(slot), kEdit, "", x + 64, y, 80, 12, kTabStop | kAutoHScroll \
  }

static const ControlTemplate kSettingControls[] = {
    {kSettingOk, kPushButton, "OK", 274, 126, 42, 17, 0},
    {kSettingCancel, kPushButton, "Cancel", 231, 126, 42, 17, 0},
    {kNoId, kGroupBox, "First six buttons line (FS98)", 4, 7, 154, 116, 0},
    {kNoId, kStaticText, "Button name", 10, 17, 60, 8, 0},
    {kNoId, kStaticText, "Database filename key", 74, 17, 80, 8, 0},
    SETTING_ROW(0, 9, 26),
    SETTING_ROW(1, 9, 42),
    SETTING_ROW(2, 9, 58),
    SETTING_ROW(3, 9, 74),
    SETTING_ROW(4, 9, 90),
    SETTING_ROW(5, 9, 106),
    {kNoId, kGroupBox, "Second six buttons line (Custom)", 162, 7, 154, 116, 0},
    {kNoId, kStaticText, "Button name", 168, 17, 60, 8, 0},
    {kNoId, kStaticText, "Database filename key", 232, 17, 80, 8, 0},
    SETTING_ROW(6, 167, 26),
    SETTING_ROW(7, 167, 42),
    SETTING_ROW(8, 167, 58),
    SETTING_ROW(9, 167, 74),
    SETTING_ROW(10, 167, 90),
    SETTING_ROW(11, 167, 106),
};
#undef SETTING_ROW

const DialogTemplate kSettingDialog = {
    "SettingDialog",
    "Database configuration setting",
    320,
    146,
    "MS Sans Serif",
    8,
    kDialogCaption | kDialogModalFrame | kDialogCentred | kDialogSystemModal,
    kSettingControls,
    int(std::size(kSettingControls)),
};

bool SettingDialogProc(ui::Dialog* dialog, const ui::Message& message) {
  if (message.kind == ui::kInit) {
    for (int i = 0; i < kDatabaseSlots; ++i) {
      ui::LimitText(dialog, NameEdit(i), kButtonNameChars);
      ui::LimitText(dialog, KeyEdit(i), kDtbFileNameChars);
      ui::SetItemText(dialog, NameEdit(i), dm.slots[i].buttonName.c_str());
      ui::SetItemText(dialog, KeyEdit(i), dm.slots[i].dtbFileName.c_str());
    }
    return true;
  }
  if (message.kind != ui::kCommand || message.code != ui::kClicked) return false;
  if (message.id == kSettingOk) {
    for (int i = 0; i < kDatabaseSlots; ++i) {
      dm.slots[i].buttonName = ui::GetItemText(dialog, NameEdit(i)).substr(0, kButtonNameChars);
      dm.slots[i].dtbFileName = ui::GetItemText(dialog, KeyEdit(i)).substr(0, kDtbFileNameChars);
    }
    ui::EndDialog(dialog, 1);
    return true;
  }
  if (message.id == kSettingCancel) {
    ui::EndDialog(dialog, 0);
    return true;
  }
  return false;
}

void RunSettingDialog(ui::Dialog* dialog) {
  if (ui::RunModalDialog(kSettingDialog, SettingDialogProc, dialog) == 1) {
    CaptionDatabaseButtons(dialog);
    if (dm.selectedDatabaseButton != 0) {
      // The chosen button's files may have a new key: choose it again.
      int id = dm.selectedDatabaseButton;
      dm.selectedDatabaseButton = 0;
      ui::SendCommand(dialog, id, ui::kClicked);
    }
  }
  ui::SetFocusItem(dialog, kIdentEdit);
}
