// A stand-in for the data manager library, for the tests of scripted dialogs:
// OpenMainDialog runs a small "MainDialog" through the dialog layer, as the real
// one does, and its procedure appends one line per event to "dialog-log" in the
// folder that was current when the dialog opened:
//   init | cmd ID lost | cmd ID clicked | notify ID click|dblclick row N |
//   box ANSWER | file PATH | file cancelled | settings RESULT TEXT | destroy
// Controls: ident edit 1003 (limit 5), Save 1011 (default button: writes a
// one-leg GPS memory file TERVANE.dat named by the ident), Ask 1016 (OK/Cancel
// message box), Open 1017 (file dialog), Settings 1018 (the nested dialog
// "SettingDialog": edit 1101, OK ends it with 5), Delete 1019 (disabled), status
// text 1024, list 1032 with the rows EGLL and LFPG. OK (1) and Escape (2) end the
// dialog with their id.
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "sys/paths.h"
#include "ui/dialog.h"
#include "ui/file_dialog.h"
#include "ui/list_view.h"
#include "ui/message_box.h"
#include "wire/program_file.h"

namespace {

enum : int {
  kIdent = 1003,
  kSave = 1011,
  kAsk = 1016,
  kOpen = 1017,
  kSettings = 1018,
  kDelete = 1019,
  kStatus = 1024,
  kList = 1032,
  kSettingValue = 1101,
};

const ui::ControlTemplate kMainControls[] = {
    {kIdent, ui::kEdit, "", 10, 10, 40, 12, ui::kTabStop},
    {kSave, ui::kDefPushButton, "Save", 60, 10, 40, 14, ui::kTabStop},
    {kAsk, ui::kPushButton, "Ask", 60, 28, 40, 14, ui::kTabStop},
    {kOpen, ui::kPushButton, "Open", 60, 46, 40, 14, ui::kTabStop},
    {kSettings, ui::kPushButton, "Settings", 60, 64, 40, 14, ui::kTabStop},
    {kDelete, ui::kPushButton, "Delete", 60, 82, 40, 14, ui::kTabStop | ui::kDisabled},
    {ui::kIdOk, ui::kPushButton, "OK", 110, 10, 40, 14, ui::kTabStop},
    {kStatus, ui::kStaticText, "ACTUAL GPS MEMORY", 10, 100, 140, 10, 0},
    {kList, ui::kListView, "", 10, 28, 45, 60, ui::kBorder | ui::kSingleSelection},
};

const ui::DialogTemplate kMainDialog = {"MainDialog",
                                        "Data manager",
                                        160,
                                        120,
                                        "MS Sans Serif",
                                        8,
                                        ui::kDialogCaption | ui::kDialogSysMenu,
                                        kMainControls,
                                        int(std::size(kMainControls))};

const ui::ControlTemplate kSettingControls[] = {
    {kSettingValue, ui::kEdit, "", 10, 10, 40, 12, ui::kTabStop},
    {ui::kIdOk, ui::kDefPushButton, "OK", 60, 10, 40, 14, ui::kTabStop},
};

const ui::DialogTemplate kSettingDialog = {"SettingDialog",
                                           "Settings",
                                           110,
                                           40,
                                           "MS Sans Serif",
                                           8,
                                           ui::kDialogCaption,
                                           kSettingControls,
                                           int(std::size(kSettingControls))};

std::string logPath;
std::string settingValue;

void Log(const std::string& line) {
  if (FILE* log = std::fopen(logPath.c_str(), "ab")) {
    std::fprintf(log, "%s\n", line.c_str());
    std::fclose(log);
  }
}

bool SettingProc(ui::Dialog* dialog, const ui::Message& m) {
  if (m.kind == ui::kCommand && m.id == ui::kIdOk && m.code == ui::kClicked) {
    settingValue = ui::GetItemText(dialog, kSettingValue);
    ui::EndDialog(dialog, 5);
    return true;
  }
  return false;
}

void Save(ui::Dialog* dialog) {
  std::string ident = ui::GetItemText(dialog, kIdent);
  ProgramLeg leg = {};
  std::snprintf(leg.ident, sizeof leg.ident, "%s", ident.c_str());
  std::snprintf(leg.name, sizeof leg.name, "SAVED");
  leg.longitude = {'E', 8, 33, 0, 33.5};
  leg.latitude = {'N', 47, 27, 30, 27.5};
  WriteProgramFile("TERVANE.dat", &leg, 1);
  ui::SetItemText(dialog, kStatus, ("SAVED " + ident).c_str());
}

void Command(ui::Dialog* dialog, int id) {
  switch (id) {
    case kSave:
      Save(dialog);
      break;
    case kAsk: {
      int answer = ui::MessageBox(dialog, "Replace the program?", "Data manager",
                                  ui::kMbOkCancel | ui::kMbIconQuestion);
      Log("box " + std::to_string(answer));
      ui::SetItemText(dialog, kStatus, ("ANSWER " + std::to_string(answer)).c_str());
      break;
    }
    case kOpen: {
      static const ui::FileFilter filters[] = {{"GPS Program (*.prg)", "*.prg"}};
      ui::FileDialogSettings settings;
      settings.owner = dialog;
      settings.title = "Open program";
      settings.filters = filters;
      settings.filterCount = 1;
      settings.initialFolder = sys::CurrentDirectory();
      settings.defaultExtension = "prg";
      settings.options = ui::kNoChangeDir;
      std::string path = "NEW.prg";
      Log(ui::GetOpenFileName(settings, path) ? "file " + path : "file cancelled");
      break;
    }
    case kSettings: {
      settingValue.clear();
      int result = ui::RunModalDialog(kSettingDialog, SettingProc, dialog);
      Log("settings " + std::to_string(result) + " " + settingValue);
      break;
    }
    case ui::kIdOk:
    case ui::kIdCancel:
      ui::EndDialog(dialog, id);
      break;
  }
}

bool MainProc(ui::Dialog* dialog, const ui::Message& m) {
  switch (m.kind) {
    case ui::kInit:
      Log("init");
      ui::LimitText(dialog, kIdent, 5);
      ui::ListViewInsertColumn(dialog, kList, 0, "Ident", 60, ui::kAlignLeft);
      ui::ListViewInsertRow(dialog, kList, 0, "EGLL", nullptr);
      ui::ListViewInsertRow(dialog, kList, 1, "LFPG", nullptr);
      return true;
    case ui::kCommand:
      Log("cmd " + std::to_string(m.id) + (m.code == ui::kLostFocus ? " lost" : " clicked"));
      if (m.code == ui::kClicked) Command(dialog, m.id);
      return true;
    case ui::kNotify:
      if (m.code == ui::kRowClick || m.code == ui::kRowDoubleClick) {
        Log("notify " + std::to_string(m.id) +
            (m.code == ui::kRowClick ? " click row " : " dblclick row ") + std::to_string(m.row));
      }
      return true;
    case ui::kDestroy:
      Log("destroy");
      return true;
    default:
      return false;
  }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t OpenMainDialog() {
  logPath = sys::CurrentDirectory() + "/dialog-log";
  return ui::RunModalDialog(kMainDialog, MainProc, nullptr);
}
