// tervane-win-datamgr: drives the data manager's main dialog through the Win32
// dialog backend, as the simulator's GPS units open it: TervData.dll is loaded by
// name from the simulator folder and its OpenMainDialog runs on this thread, while
// a second thread finds the dialog window and works it with messages.
//
//   tervane-win-datamgr SIM_DIR [READY_FILE DONE_FILE]
//
// The second thread checks that the controls were made from the template (texts,
// places in dialog units), that the leg list shows the columns and the legs of the
// GPS memory file TERVANE.dat, clicks "Airports" and a database button and checks
// the database list filled, then clicks OK. With READY_FILE and DONE_FILE it
// creates the first once the dialog shows the airports and waits (at most a
// minute) for the second before OK, so a screenshot can be taken. Exits 0 when
// every check passed.
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "sys/library.h"
#include "sys/paths.h"
#include "sys/text_codec.h"
#include "window_driver.h"
#include "wire/program_file.h"

namespace {

using namespace win_driver;

// Control ids of the data manager's "MainDialog".
enum : int {
  kOkButton = 1000,
  kLoadProgramButton = 1020,
  kProgramStatus = 1024,
  kAirportsButton = 1026,
  kLegList = 1032,
  kDatabaseList = 1033,
  kFirstDatabaseButton = 1038,
  kEuropeButton = 1041,
};
const wchar_t kTitle[] = L"Tervane data's Manager - V1.61";

int failures = 0;

void Expect(bool ok, const std::string& what) {
  std::printf("datamgr: %s %s\n", ok ? "ok  " : "FAIL", what.c_str());
  std::fflush(stdout);
  if (!ok) ++failures;
}

std::string Field(const char* text, size_t size) {
  return sys::Cp1252ToUtf8(std::string(text, strnlen(text, size)));
}

// The control's place in the dialog's client area is its template rectangle in
// the dialog's own dialog units: place and size each converted on their own, as
// the dialog manager converts them.
bool PlacedByTemplate(HWND dialog, int id, RECT units) {
  HWND control = GetDlgItem(dialog, id);
  RECT expected = units;  // left, top, width, height
  MapDialogRect(dialog, &expected);
  RECT actual{};
  GetWindowRect(control, &actual);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&actual), 2);
  bool same = control && actual.left == expected.left && actual.top == expected.top &&
              actual.right - actual.left == expected.right &&
              actual.bottom - actual.top == expected.bottom;
  if (!same)
    std::printf(
        "datamgr: control %d is at %ld,%ld (%ld x %ld), its template place %ld,%ld "
        "(%ld x %ld)\n",
        id, actual.left, actual.top, actual.right - actual.left, actual.bottom - actual.top,
        expected.left, expected.top, expected.right, expected.bottom);
  return same;
}

void WaitForFile(const std::string& path, int timeoutMs) {
  for (int waited = 0; waited < timeoutMs; waited += 100) {
    if (sys::IsRegularFile(path.c_str())) return;
    Sleep(100);
  }
}

void DriveDialog(const std::string& simDir, const char* readyFile, const char* doneFile) {
  HWND dialog = WaitForDialog(GetCurrentProcessId(), kTitle, 20000);
  Expect(dialog != nullptr, "the main dialog's window appeared");
  if (!dialog) return;
  Expect(ControlText(dialog, kOkButton) == "OK", "the OK button reads \"OK\"");
  Expect(ControlText(dialog, kLoadProgramButton) == "Load Program",
         "the Load Program button reads \"Load Program\"");
  Expect(PlacedByTemplate(dialog, kOkButton, {325, 249, 42, 17}),
         "the OK button sits at its template place (325, 249, 42 x 17 dialog units)");
  Expect(PlacedByTemplate(dialog, kLegList, {193, 137, 174, 91}),
         "the leg list sits at its template place");

  ProgramLeg legs[kMaxLegs];
  ProgramReadResult program = ReadProgramFile((simDir + "/TERVANE.dat").c_str(), legs);
  HWND legList = GetDlgItem(dialog, kLegList);
  std::vector<std::string> columns = ListColumns(legList);
  std::string shown;
  for (const std::string& column : columns) shown += " [" + column + "]";
  Expect(columns == std::vector<std::string>{"Name", "Ident", "Rank"},
         "the leg list's columns are Name, Ident, Rank:" + shown);
  int rows = ListRowCount(legList);
  Expect(program.legCount > 0 && rows == program.legCount,
         "the leg list shows the " + std::to_string(program.legCount) +
             " legs of TERVANE.dat (rows: " + std::to_string(rows) + ")");
  bool same = rows == program.legCount;
  for (int row = 0; same && row < rows; ++row) {
    same = ListCell(legList, row, 1) == Field(legs[row].ident, sizeof legs[row].ident) &&
           ListCell(legList, row, 0) == Field(legs[row].name, sizeof legs[row].name);
  }
  Expect(same, "every row shows its leg's name and ident (first " + ListCell(legList, 0, 1) +
                   ", last " + ListCell(legList, rows - 1, 1) + ")");
  Expect(ControlText(dialog, kProgramStatus) == "ACTUAL GPS MEMORY",
         "the status reads \"ACTUAL GPS MEMORY\"");

  Expect(!IsEnabled(dialog, kFirstDatabaseButton), "the database buttons start disabled");
  Expect(Click(dialog, kAirportsButton), "\"Airports\" was clicked");
  Expect(IsChecked(dialog, kAirportsButton), "\"Airports\" is checked");
  Expect(IsEnabled(dialog, kFirstDatabaseButton) && IsEnabled(dialog, kEuropeButton),
         "the database buttons are enabled, the first reads \"" +
             ControlText(dialog, kFirstDatabaseButton) + "\"");
  std::string europe = ControlText(dialog, kEuropeButton);
  Expect(Click(dialog, kEuropeButton), "the database button \"" + europe + "\" was clicked");
  HWND databaseList = GetDlgItem(dialog, kDatabaseList);
  int airports = ListRowCount(databaseList);
  std::vector<std::string> databaseColumns = ListColumns(databaseList);
  Expect(airports > 0 && databaseColumns.size() > 2,
         "the database list shows " + std::to_string(airports) + " airports in " +
             std::to_string(databaseColumns.size()) + " columns, the first " +
             ListCell(databaseList, 0, 0) + " " + ListCell(databaseList, 0, 1));

  if (readyFile && doneFile) {
    if (FILE* ready = std::fopen(readyFile, "w")) std::fclose(ready);
    WaitForFile(doneFile, 60000);
  }
  Expect(Click(dialog, kOkButton), "OK was clicked");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 4) {
    std::fprintf(stderr, "usage: tervane-win-datamgr SIM_DIR [READY_FILE DONE_FILE]\n");
    return 2;
  }
  std::string simDir = argv[1];
  // The simulator's current folder is its own: the data manager opens its files
  // from there, and the unit loads TervData.dll by name as here.
  if (!sys::SetCurrentDirectory(simDir.c_str())) {
    std::printf("datamgr: no simulator folder %s\n", simDir.c_str());
    return 1;
  }
  sys::Library* library = sys::LoadLibraryByName("TervData.dll");
  if (!library) {
    std::printf("datamgr: TervData.dll cannot be loaded: %s\n", sys::LastLibraryError().c_str());
    return 1;
  }
  std::printf("datamgr: loaded %s\n", sys::LibraryPath(library));
  using OpenMainDialogRoutine = int32_t (*)();
  auto open =
      reinterpret_cast<OpenMainDialogRoutine>(sys::LibrarySymbol(library, "OpenMainDialog"));
  Expect(open != nullptr, "TervData.dll exports OpenMainDialog");
  if (!open) return 1;
  std::thread driver(DriveDialog, simDir, argc == 4 ? argv[2] : nullptr,
                     argc == 4 ? argv[3] : nullptr);
  int32_t opened = open();
  driver.join();
  Expect(opened == 1, "OpenMainDialog returned 1 after OK");
  sys::FreeLibraryByHandle(library);
  std::printf("%s\n", failures == 0 ? "data manager check passed" : "data manager check FAILED");
  return failures == 0 ? 0 : 1;
}
