// The data manager's main dialog worked with messages from a second thread while
// the first runs it (see datamgr_driver.h).
#include "datamgr_driver.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "sys/paths.h"
#include "sys/text_codec.h"
#include "window_driver.h"
#include "wire/program_file.h"

namespace {

// Control ids of the data manager's "MainDialog".
enum : int {
  // GetDlgItem finds the controls by these ids, so they must match the dialog template. A wrong id
  // gives a null control and failed checks.
  kOkButton = 1000,
  kLoadProgramButton = 1020,
  kProgramStatus = 1024,
  kAirportsButton = 1026,
  kLegList = 1032,
  kDatabaseList = 1033,
  kFirstDatabaseButton = 1038,
  kEuropeButton = 1041,
};
// WaitForDialog matches the window by this exact title. If it differs, no dialog is found within
// the 20 seconds.
const wchar_t kTitle[] = L"Tervane data's Manager - V1.61";

// This counts the failed checks of one DriveDataManagerDialog call. It is reset at that call's
// start and decides its result.
int failures = 0;

// Flushing makes each check's line appear at once, even if the dialog thread later hangs or the
// process stops.
void Expect(bool ok, const std::string& what) {
  std::printf("datamgr: %s %s\n", ok ? "ok  " : "FAIL", what.c_str());
  std::fflush(stdout);
  if (!ok) ++failures;
}

// The fixed-size fields need not end in a NUL, so strnlen bounds the read at `size`. The CP1252
// bytes become UTF-8 so they compare with the list's cell text.
std::string Field(const char* text, size_t size) {
  return sys::Cp1252ToUtf8(std::string(text, strnlen(text, size)));
}

// The control's place in the dialog's client area is its template rectangle in
// the dialog's own dialog units: place and size each converted on their own, as
// the dialog manager converts them.
bool PlacedByTemplate(HWND dialog, int id, RECT units) {
  // With no such control, GetWindowRect leaves `actual` zeroed, and the `control` test below makes
  // the result false.
  HWND control = GetDlgItem(dialog, id);
  RECT expected = units;  // left, top, width, height
  // MapDialogRect converts all four fields, so after it `right` and `bottom` hold the width and
  // height in pixels, not corners.
  MapDialogRect(dialog, &expected);
  RECT actual{};
  GetWindowRect(control, &actual);
  // Two points, the rectangle's corners, go from screen coordinates into the dialog's client
  // coordinates.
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

}  // namespace

bool DriveDataManagerDialog(const std::string& simDir, const char* readyFile,
                            const char* doneFile) {
  using namespace win_driver;
  // Reset so that failures from an earlier call in this process do not carry over.
  failures = 0;
  HWND dialog = WaitForDialog(GetCurrentProcessId(), kTitle, 20000);
  Expect(dialog != nullptr, "the main dialog's window appeared");
  // Without the window, no other check can run.
  if (!dialog) return false;
  Expect(ControlText(dialog, kOkButton) == "OK", "the OK button reads \"OK\"");
  Expect(ControlText(dialog, kLoadProgramButton) == "Load Program",
         "the Load Program button reads \"Load Program\"");
  Expect(PlacedByTemplate(dialog, kOkButton, {325, 249, 42, 17}),
         "the OK button sits at its template place (325, 249, 42 x 17 dialog units)");
  Expect(PlacedByTemplate(dialog, kLegList, {193, 137, 174, 91}),
         "the leg list sits at its template place");

  ProgramLeg legs[kMaxLegs];
  // The same TERVANE.dat the dialog shows, read relative to `simDir` into `legs`. `legCount` tells
  // how many entries are valid.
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
  // Rows are compared only when the counts agree. The loop stops at the first mismatch; column 0
  // holds the name and column 1 the ident.
  bool same = rows == program.legCount;
  for (int row = 0; same && row < rows; ++row) {
    same = ListCell(legList, row, 1) == Field(legs[row].ident, sizeof legs[row].ident) &&
           ListCell(legList, row, 0) == Field(legs[row].name, sizeof legs[row].name);
  }
  Expect(same, "every row shows its leg's name and ident (first " + ListCell(legList, 0, 1) +
                   ", last " + ListCell(legList, rows - 1, 1) + ")");
  Expect(ControlText(dialog, kProgramStatus) == "ACTUAL GPS MEMORY",
         "the status reads \"ACTUAL GPS MEMORY\"");

  // This is checked before "Airports" is clicked, because the click is what enables these buttons.
  Expect(!IsEnabled(dialog, kFirstDatabaseButton), "the database buttons start disabled");
  Expect(Click(dialog, kAirportsButton), "\"Airports\" was clicked");
  Expect(IsChecked(dialog, kAirportsButton), "\"Airports\" is checked");
  Expect(IsEnabled(dialog, kFirstDatabaseButton) && IsEnabled(dialog, kEuropeButton),
         "the database buttons are enabled, the first reads \"" +
             ControlText(dialog, kFirstDatabaseButton) + "\"");
  // The button's text is read before the click so the report can name it.
  std::string europe = ControlText(dialog, kEuropeButton);
  Expect(Click(dialog, kEuropeButton), "the database button \"" + europe + "\" was clicked");
  HWND databaseList = GetDlgItem(dialog, kDatabaseList);
  int airports = ListRowCount(databaseList);
  std::vector<std::string> databaseColumns = ListColumns(databaseList);
  Expect(airports > 0 && databaseColumns.size() > 2,
         "the database list shows " + std::to_string(airports) + " airports in " +
             std::to_string(databaseColumns.size()) + " columns, the first " +
             ListCell(databaseList, 0, 0) + " " + ListCell(databaseList, 0, 1));

  // Both files are needed. The ready file is created empty. WaitForFile returns after 60 seconds
  // even if the done file never appears, and OK is clicked either way.
  if (readyFile && doneFile) {
    if (FILE* ready = std::fopen(readyFile, "w")) std::fclose(ready);
    WaitForFile(doneFile, 60000);
  }
  // Clicking OK ends the dialog on the thread that runs it, which lets that thread's call return.
  Expect(Click(dialog, kOkButton), "OK was clicked");
  // True only when every check of this call passed.
  return failures == 0;
}
