// The data manager's state and the routines its files share. TervData is one modal
// dialog, "MainDialog", run by OpenMainDialog (the library's only export): the
// program editor with its leg list and file operations, the database list, and the
// twelve configurable database buttons.
//
// Files:
//   main_dialog_template.cpp  the template of "MainDialog"
//   main_dialog.cpp           OpenMainDialog, MainDialogProc: opening, dispatch, closing,
//                             UpdateProgramButtons, ConfirmDiscard, SetBusy
//   leg_editor.cpp            the coordinate field checks, ReadLegFromEditor, ShowLegInEditor
//   program_table.cpp         FillLegList, ShiftLegs, Add, Insert, Update, Delete
//   program_files.cpp         Load Program, New Program, Save Program, Load to GPS
//   configuration.cpp         TervData.ini and the captions of the database buttons
//   database_records.cpp      database files read into chains of records
//   database_view.cpp         the kind and database buttons and the database list
//
// Invariants of DataManagerState, asserted where they are relied on:
//   (1) 0 <= legCount <= kMaxLegs, and the leg list shows exactly legs 0..legCount-1;
//   (2) fieldInError, refocusField and deferredCheck are 0 or the id of one of the
//       six coordinate fields;
//   (3) startDirectory, databaseFolder and programFolder end in '/';
//   (4) the database list's rows point into the chain of shownKind, so a chain is
//       released only after the list was emptied.
#pragma once

#include <string>

#include "navdb/database_records.h"
#include "ui/dialog.h"
#include "ui/file_dialog.h"
#include "wire/program_records.h"

// Control ids of "MainDialog".
enum MainDialogId : int {
  kOkButton = 1000,
  kIdentEdit = 1003,
  kNameEdit = 1004,
  kEastRadio = 1005,
  kWestRadio = 1006,
  kLonDegreesEdit = 1007,
  kLonMinutesEdit = 1008,
  kLonSecondsEdit = 1009,
  kNorthRadio = 1010,
  kSouthRadio = 1011,
  kLatDegreesEdit = 1012,
  kLatMinutesEdit = 1013,
  kLatSecondsEdit = 1014,
  kAddButton = 1016,
  kInsertButton = 1017,
  kUpdateButton = 1018,
  kDeleteButton = 1019,
  kLoadProgramButton = 1020,
  kNewProgramButton = 1021,
  kSaveProgramButton = 1022,
  kLoadToGpsButton = 1023,
  kProgramStatus = 1024,
  kNavaidsButton = 1025,
  kAirportsButton = 1026,
  kLegList = 1032,
  kDatabaseList = 1033,
  kIconPicture = 1036,  // the picture; needs an id here to be given its icon
  kBusyNotice = 1037,
  kFirstDatabaseButton = 1038,  // slot 1; slot i is 1037 + i
  kLastDatabaseButton = 1049,   // slot 12
  kSettingButton = 1050,
};

constexpr int kDatabaseSlots = 12;
constexpr int kButtonNameChars = 15;
constexpr int kDtbFileNameChars = 20;

// One database button: its caption and the key its two files are named from.
struct DatabaseSlot {
  std::string buttonName;   // at most 15 characters, Windows-1252
  std::string dtbFileName;  // at most 20 characters: files "A_<key>.dtb" and "N_<key>.dtb"
};

// Texts of the status control (kProgramStatus) besides a program file's name.
constexpr char kStatusGpsMemory[] = "ACTUAL GPS MEMORY";
constexpr char kStatusModified[] = "NEW OR MODIFIED DATA";
constexpr char kStatusNoData[] = "NO DATA";

constexpr char kErrorCaption[] = "ERROR from TervData";
constexpr char kInfoCaption[] = "INFO from TervData";

// Everything one opening of the dialog works with. Paths are held whole (no fixed
// buffers): a path too long for the system fails where it is used, with the
// message of that operation.
struct DataManagerState {
  std::string startDirectory;  // current directory at opening, ending in '/' (3)
  std::string configPath;      // startDirectory + "TervData.ini"
  std::string databaseFolder;  // startDirectory + "TERVANE/FS98dtb/" (3)
  std::string programFolder;   // file dialogs' folder: the last chosen file's, ending in '/' (3)
  std::string fileName;        // file dialogs' proposed file: a name, or a full path
  ui::FileDialogSettings fileDialog;  // shared by Load, New and Save Program

  ProgramLeg legs[kMaxLegs];  // the program table; entries 0..legCount-1 are the program
  int legCount;               // 0..99 (1)

  DatabaseSlot slots[kDatabaseSlots];  // the database buttons, Button1..Button12
  int selectedDatabaseButton;          // 1038..1049, 0 = none
  bool databaseButtonsEnabled;         // the twelve buttons were enabled by a kind button
  std::string airportsPath;            // files of the chosen button
  std::string navaidsPath;
  std::string loadedAirportsPath;  // file whose records `airports` holds ("" for none)
  std::string loadedNavaidsPath;
  DatabaseChain airports;   // records of loadedAirportsPath (4)
  DatabaseChain navaids;    // records of loadedNavaidsPath (4)
  bool databaseListFilled;  // the database list holds rows
  int databaseColumnCount;  // columns of the database list
  DatabaseKind shownKind;   // what the database list shows
  ProgramLeg stagingLeg;    // a database record on its way into the leg editor
  // The coordinates ShowLegInEditor last put into the editor (hemisphere 0: none).
  // While the editor's fields still show one of them, that coordinate is the leg's,
  // to the hundredth of a minute: a record taken from the databases is stored as a
  // route string resolved against them stores it, and an unchanged leg stays put.
  GeoCoord editorLongitude, editorLatitude;

  bool modified;          // the program changed since loaded, saved or sent to the GPS
  bool matchesGpsMemory;  // no transfer to the GPS memory is needed; Load to GPS disabled
  int refocusField;       // coordinate field that takes the focus back at the next command (2)
  int fieldInError;       // coordinate field out of range; program commands refused (2)
  int checkingField;      // coordinate field whose check is running, 0 for none
  int deferredCheck;      // coordinate field that lost the focus to a running check (2)
};

extern DataManagerState dm;

extern const ui::DialogTemplate kMainDialog;

bool MainDialogProc(ui::Dialog* dialog, const ui::Message& message);

// Main dialog (main_dialog.cpp).
void UpdateProgramButtons(ui::Dialog* dialog, int legCount, bool matchesGpsMemory);
bool ConfirmDiscard(ui::Dialog* dialog, bool modified);
void SetBusy(ui::Dialog* dialog, bool busy, int legCount, bool matchesGpsMemory);
void ShowProgramStatus(ui::Dialog* dialog, const char* text);

// Leg editor (leg_editor.cpp).
bool IsCoordinateField(int id);
void CheckCoordinateField(ui::Dialog* dialog, int id);
bool ReadLegFromEditor(ui::Dialog* dialog, ProgramLeg* target);
// The window's place and the database region and kind the last session showed
// (TervData.ini, section LastSession): restored at opening, saved at closing.
void RestoreLastSession(ui::Dialog* dialog, const std::string& path);
void SaveLastSession(ui::Dialog* dialog, const std::string& path);
// The tips of the editor's fields (what each takes), set at opening.
void DescribeEditorFields(ui::Dialog* dialog);
// After ReadLegFromEditor failed: the first empty field says so.
void SayWhyEditorIsRefused(ui::Dialog* dialog);
void ShowLegInEditor(ui::Dialog* dialog, const ProgramLeg& leg);

// Program table (program_table.cpp).
void FillLegList(ui::Dialog* dialog, int legCount);
enum ShiftDirection { kShiftInsert, kShiftRemove };
bool ShiftLegs(ProgramLeg legs[kMaxLegs], int index, int* legCount, ShiftDirection direction);
void AddLeg(ui::Dialog* dialog);
void InsertLeg(ui::Dialog* dialog);
void UpdateLeg(ui::Dialog* dialog);
void DeleteLeg(ui::Dialog* dialog);
void ShowFocusedLeg(ui::Dialog* dialog);

// Program files (program_files.cpp).
void SetUpFileDialog(ui::Dialog* dialog);
int ReadProgramWithMessages(ui::Dialog* dialog, const std::string& path);
void LoadProgram(ui::Dialog* dialog);
void NewProgram(ui::Dialog* dialog);
void SaveProgram(ui::Dialog* dialog);
void LoadToGps(ui::Dialog* dialog);

// Configuration (configuration.cpp).
void ReadConfiguration(const std::string& path);
bool WriteConfiguration(const std::string& path);
void CaptionDatabaseButtons(ui::Dialog* dialog);
void RunSettingDialog(ui::Dialog* dialog);

// Databases (database_view.cpp).
bool SelectDatabase(ui::Dialog* dialog, int id);
void ChooseDatabaseKind(ui::Dialog* dialog, int id);
void ChooseDatabase(ui::Dialog* dialog, int id);
void TransferDatabaseRecord(ui::Dialog* dialog);
void ReleaseDatabases(ui::Dialog* dialog);
