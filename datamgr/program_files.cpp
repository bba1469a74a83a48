// The four file operations of the main dialog: Load Program, New Program and Save
// Program through the open and save file dialogs, and Load to GPS, which writes the
// GPS memory file of the start directory that the gauge reloads after the dialog.
// The reader's failures are shown in message boxes; a write that fails is reported
// and changes nothing, so a program is never taken for saved when it is not.
//
// Besides program files, Load and Save Program take the flight plans of other
// programs (GPX, FlightGear routes, Little Navmap, X-Plane FMS, Garmin FPL, route
// strings), chosen by the file's extension and converted by the plan library. A
// conversion that fails shows its message and keeps the program as it was; what a
// conversion could not carry over is shown after it. Which formats a build
// exchanges is plan_exchange.h's business.
#include <filesystem>
#include <string>

#include "data_manager.h"
#include "plan_exchange.h"
#include "sys/text_codec.h"
#include "ui/list_view.h"
#include "ui/message_box.h"
#include "wire/program_file.h"

void SetUpFileDialog(ui::Dialog* dialog) {
  dm.fileDialog = ui::FileDialogSettings{};
  dm.fileDialog.owner = dialog;
  dm.fileDialog.filters = ProgramFileFilters(&dm.fileDialog.filterCount);
  dm.fileDialog.filterIndex = 1;
  dm.fileDialog.defaultExtension = "prg";
}

// Reads a program file into the table and returns the number of legs to keep,
// showing the reader's message when it failed: none after a system error, the
// legs read completely before a syntax error.
int ReadProgramWithMessages(ui::Dialog* dialog, const std::string& path) {
  ProgramReadResult result = ReadProgramFile(path.c_str(), dm.legs);
  if (result.status == kStatusUnreadable) {
    ui::MessageBox(dialog,
                   "GPS program loading fail with a system IO error:\n\n"
                   "Reasons can be the file was not found or system fail\n"
                   "when reading the file (system read file error).",
                   kErrorCaption, ui::kMbOk | ui::kMbIconExclamation);
    return 0;
  }
  if (result.status != kStatusEnd) {
    std::string text = "GPS program loading fail on following syntax error:\n\nFile:" + path +
                       "\nError No:" + std::to_string(result.status) +
                       " in Leg:" + std::to_string(result.errorLeg) +
                       ", Line:" + std::to_string(result.errorLine) +
                       "\n\nPlease consult readme.txt file for error references.";
    ui::MessageBox(dialog, text.c_str(), kErrorCaption, ui::kMbOk | ui::kMbIconExclamation);
  }
  return result.legCount;
}

// Runs one of the file dialogs on the shared settings; false when cancelled.
static bool ChooseProgramFile(bool save, const char* title, unsigned options) {
  dm.fileDialog.title = title;
  dm.fileDialog.options = options;
  dm.fileDialog.initialFolder = dm.programFolder;
  if (save) return ui::GetSaveFileName(dm.fileDialog, dm.fileName);
  // Opening proposes the last file only where it is: a name to save under
  // ("NoName.prg", or a New Program's name not yet saved) is no file to open.
  std::string proposed = dm.fileName;
  std::string full =
      proposed.find('/') == std::string::npos ? dm.programFolder + proposed : proposed;
  std::error_code error;
  if (!std::filesystem::is_regular_file(full, error)) proposed.clear();
  if (!ui::GetOpenFileName(dm.fileDialog, proposed)) return false;
  dm.fileName = proposed;
  return true;
}

// After a file was chosen (dm.fileName holds its full path): the status shows its
// name, and the next file dialog opens in its folder proposing that name.
static void TakeOverChosenFile(ui::Dialog* dialog) {
  size_t slash = dm.fileName.rfind('/');
  std::string name = slash == std::string::npos ? dm.fileName : dm.fileName.substr(slash + 1);
  if (slash != std::string::npos) dm.programFolder = dm.fileName.substr(0, slash + 1);
  dm.fileName = name;
  ShowProgramStatus(dialog, name.c_str());
}

static void ReportWriteFailure(ui::Dialog* dialog, const std::string& path) {
  std::string text = "GPS program saving fail with a system IO error:\n\n" + path +
                     "\n\ncould not be written. Nothing was saved; the program is unchanged.";
  ui::MessageBox(dialog, text.c_str(), kErrorCaption, ui::kMbOk | ui::kMbIconExclamation);
}

// The format of a chosen file other than the program file; kProgram for a program
// file or a name whose extension no plan format claims (read as a program file, as
// every file was before).
static plan::Format PlanFormatOf(const std::string& path) {
  plan::Format format = plan::FormatFromExtension(path);
  return format == plan::Format::kUnknown ? plan::Format::kProgram : format;
}

// What a conversion could not carry over, in one information box.
static void ShowPlanNotices(ui::Dialog* dialog, const plan::Outcome& outcome, const char* heading) {
  if (outcome.notices.empty()) return;
  std::string text = heading;
  for (const std::string& notice : outcome.notices) text += "\n- " + notice;
  ui::MessageBox(dialog, sys::Utf8ToCp1252(text).c_str(), kInfoCaption,
                 ui::kMbOk | ui::kMbIconInformation);
}

// Loads another program's flight plan; on failure the message is shown and the
// program, its list and its status stay as they were.
static void LoadPlanFile(ui::Dialog* dialog, plan::Format format) {
  plan::ReadOptions options;
  options.databaseFolder = dm.databaseFolder;
  plan::Plan loaded;
  plan::Outcome outcome = ReadForeignPlan(dm.fileName, format, options, &loaded);
  if (!outcome.ok) {
    std::string text =
        "GPS program loading fail:\n\n" + outcome.error + "\n\nThe program is unchanged.";
    ui::MessageBox(dialog, sys::Utf8ToCp1252(text).c_str(), kErrorCaption,
                   ui::kMbOk | ui::kMbIconExclamation);
    return;
  }
  if (dm.legCount > 0) ui::ListViewDeleteAllRows(dialog, kLegList);
  dm.legCount = int(loaded.legs.size());
  for (int i = 0; i < dm.legCount; ++i) dm.legs[i] = loaded.legs[size_t(i)];
  FillLegList(dialog, dm.legCount);
  TakeOverChosenFile(dialog);
  dm.modified = false;
  dm.matchesGpsMemory = false;
  UpdateProgramButtons(dialog, dm.legCount, dm.matchesGpsMemory);
  ShowPlanNotices(dialog, outcome, "Converted; not everything could be carried over:");
}

void LoadProgram(ui::Dialog* dialog) {
  if (!ConfirmDiscard(dialog, dm.modified)) return;
  if (!ChooseProgramFile(false, "Selection of GPS Program to open",
                         ui::kFileMustExist | ui::kPathMustExist | ui::kHideReadOnly)) {
    return;
  }
  plan::Format format = PlanFormatOf(dm.fileName);
  if (format != plan::Format::kProgram) {
    LoadPlanFile(dialog, format);
    return;
  }
  if (dm.legCount > 0) ui::ListViewDeleteAllRows(dialog, kLegList);
  dm.legCount = ReadProgramWithMessages(dialog, dm.fileName);
  if (dm.legCount == 0) {
    // The file is not taken over: the next dialog proposes it again.
    ui::EnableItem(dialog, kInsertButton, false);
    ShowProgramStatus(dialog, kStatusNoData);
    return;
  }
  FillLegList(dialog, dm.legCount);
  TakeOverChosenFile(dialog);
  dm.modified = false;
  dm.matchesGpsMemory = false;
  UpdateProgramButtons(dialog, dm.legCount, dm.matchesGpsMemory);
}

void NewProgram(ui::Dialog* dialog) {
  if (!ConfirmDiscard(dialog, dm.modified)) return;
  if (!ChooseProgramFile(true, "Selection of GPS Program to create",
                         ui::kOverwritePrompt | ui::kPathMustExist | ui::kHideReadOnly)) {
    return;
  }
  ui::ListViewDeleteAllRows(dialog, kLegList);
  dm.legCount = 0;
  TakeOverChosenFile(dialog);
  dm.modified = false;
  dm.matchesGpsMemory = true;
  UpdateProgramButtons(dialog, dm.legCount, dm.matchesGpsMemory);  // shows "NO DATA"
}

void SaveProgram(ui::Dialog* dialog) {
  if (!ChooseProgramFile(
          true, "Selection of GPS Program to save",
          ui::kOverwritePrompt | ui::kCreatePrompt | ui::kPathMustExist | ui::kHideReadOnly)) {
    return;
  }
  plan::Format format = PlanFormatOf(dm.fileName);
  if (format != plan::Format::kProgram) {
    plan::Plan saved;
    saved.legs.assign(dm.legs, dm.legs + dm.legCount);
    plan::Outcome outcome = WriteForeignPlan(dm.fileName, format, saved, dm.databaseFolder);
    if (!outcome.ok) {
      std::string text = "GPS program saving fail:\n\n" + outcome.error +
                         "\n\nNothing was saved; the program is unchanged.";
      ui::MessageBox(dialog, sys::Utf8ToCp1252(text).c_str(), kErrorCaption,
                     ui::kMbOk | ui::kMbIconExclamation);
      return;  // not taken over: the next dialog proposes it again
    }
    ShowPlanNotices(dialog, outcome, "Saved; not everything could be carried over:");
  } else if (!WriteProgramFile(dm.fileName.c_str(), dm.legs, dm.legCount)) {
    ReportWriteFailure(dialog, dm.fileName);
    // The file is not taken over: the next dialog proposes it again.
    return;
  }
  ui::ListViewDeleteAllRows(dialog, kLegList);
  FillLegList(dialog, dm.legCount);
  TakeOverChosenFile(dialog);
  dm.modified = false;
}

void LoadToGps(ui::Dialog* dialog) {
  if (dm.legCount == 0) {
    ui::Beep(ui::kBeepDefault);
    return;
  }
  // Always the start directory's file: a file dialog may have moved the current one.
  std::string path = dm.startDirectory + kGpsMemoryFileName;
  if (!WriteProgramFile(path.c_str(), dm.legs, dm.legCount)) {
    ReportWriteFailure(dialog, path);
    return;
  }
  ShowProgramStatus(dialog, kStatusGpsMemory);
  dm.modified = false;
  dm.matchesGpsMemory = true;
  UpdateProgramButtons(dialog, dm.legCount, dm.matchesGpsMemory);
}
