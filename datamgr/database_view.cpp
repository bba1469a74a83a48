// The database area of the main dialog: the NavAids and Airports kind buttons, the
// twelve database buttons and the database list, with the transfer of a record into
// the leg editor. Each kind keeps the records of the last file read for it, so
// switching kinds for the same database button reads no file again; a file is read
// again only after another database button was chosen for that kind.
#include <cassert>
#include <cstring>
#include <string>

#include "data_manager.h"
#include "sys/paths.h"
#include "ui/list_view.h"
#include "ui/message_box.h"
#include "wire/program_file.h"

struct DatabaseColumn {
  const char* header;
  int width;  // pixels
};

static const DatabaseColumn kAirportColumns[kAirportFields] = {
    {"Name", 171}, {"Ident", 48}, {"Lat", 60}, {"Long", 68},
    {"Elev", 38},  {"ATIS", 45},  {"TWR", 45}, {"GND", 45},
};
static const DatabaseColumn kNavaidColumns[kNavaidFields] = {
    {"Name", 189}, {"Type", 60},  {"Lat", 60},  {"Long", 68},
    {"Freq", 45},  {"Ident", 48}, {"Elev", 50},
};

// The file of a database button, matched ignoring case inside the database folder
// as typed keys expect ("eur" finds A_EUR.dtb). A name that matches nothing keeps
// its spelling (and then cannot be opened).
static std::string DatabaseFilePath(const char* prefix, const std::string& key) {
  std::string name = prefix + key + ".dtb";
  std::string found = sys::FindFileIgnoringCase(dm.databaseFolder, name);
  return found.empty() ? dm.databaseFolder + name : found;
}

bool SelectDatabase(ui::Dialog* dialog, int id) {
  if (!dm.databaseButtonsEnabled) {
    for (int button = kFirstDatabaseButton; button <= kLastDatabaseButton; ++button) {
      ui::EnableItem(dialog, button, true);
    }
    dm.databaseButtonsEnabled = true;
    return false;
  }
  if (id == dm.selectedDatabaseButton) return false;
  assert(id >= kFirstDatabaseButton && id <= kLastDatabaseButton);
  const std::string& key = dm.slots[id - kFirstDatabaseButton].dtbFileName;
  dm.airportsPath = DatabaseFilePath("A_", key);
  dm.navaidsPath = DatabaseFilePath("N_", key);
  dm.selectedDatabaseButton = id;
  return true;
}

static void SetDatabaseColumns(ui::Dialog* dialog, DatabaseKind kind) {
  while (ui::ListViewColumnCount(dialog, kDatabaseList) > 0) {
    ui::ListViewDeleteColumn(dialog, kDatabaseList, 0);
  }
  const DatabaseColumn* columns = kind == kAirportsKind ? kAirportColumns : kNavaidColumns;
  for (int i = 0; i < DatabaseFieldCount(kind); ++i) {
    ui::ColumnAlign align = i == 0 ? ui::kAlignLeft : ui::kAlignCentre;
    if (ui::ListViewInsertColumn(dialog, kDatabaseList, i, columns[i].header, columns[i].width,
                                 align) < 0) {
      return;
    }
  }
}

static void FillDatabaseList(ui::Dialog* dialog, const DatabaseChain& chain, DatabaseKind kind) {
  int fieldCount = DatabaseFieldCount(kind);
  int row = 0;
  for (DatabaseRecord* record = chain.first; record; record = record->next, ++row) {
    const char* name = record->fields[0] ? record->fields[0] : "";
    row = ui::ListViewInsertRow(dialog, kDatabaseList, row, name, record);
    if (row < 0) return;
    for (int field = 1; field < fieldCount; ++field) {
      if (record->fields[field]) {
        ui::ListViewSetCell(dialog, kDatabaseList, row, field, record->fields[field]);
      }
    }
  }
}

static void EmptyDatabaseList(ui::Dialog* dialog) {
  if (dm.databaseListFilled) ui::ListViewDeleteAllRows(dialog, kDatabaseList);
  dm.databaseListFilled = false;
}

void ChooseDatabaseKind(ui::Dialog* dialog, int id) {
  DatabaseKind kind = id == kAirportsButton ? kAirportsKind : kNavaidsKind;
  const std::string& path = kind == kAirportsKind ? dm.airportsPath : dm.navaidsPath;
  std::string& loadedPath = kind == kAirportsKind ? dm.loadedAirportsPath : dm.loadedNavaidsPath;
  DatabaseChain& chain = kind == kAirportsKind ? dm.airports : dm.navaids;

  if (!dm.databaseButtonsEnabled) {
    SelectDatabase(dialog, 0);  // the first kind click only enables the database buttons
    return;
  }
  if (dm.selectedDatabaseButton == 0) return;
  if (path == loadedPath && dm.shownKind == kind) return;  // already shown
  if (chain.first && path != loadedPath) {
    SetBusy(dialog, true, dm.legCount, dm.matchesGpsMemory);
    EmptyDatabaseList(dialog);  // the rows may point into the chain (4)
    FreeDatabaseRecords(&chain);
  }
  if (!chain.first) {
    SetBusy(dialog, true, dm.legCount, dm.matchesGpsMemory);
    chain = LoadDatabaseFile(path, kind);
    loadedPath = path;
  }
  SetBusy(dialog, true, dm.legCount, dm.matchesGpsMemory);
  EmptyDatabaseList(dialog);
  SetDatabaseColumns(dialog, kind);
  dm.databaseColumnCount = DatabaseFieldCount(kind);
  FillDatabaseList(dialog, chain, kind);
  dm.databaseListFilled = true;
  dm.shownKind = kind;
  SetBusy(dialog, false, dm.legCount, dm.matchesGpsMemory);
}

void ChooseDatabase(ui::Dialog* dialog, int id) {
  if (!SelectDatabase(dialog, id)) return;
  if (ui::IsItemChecked(dialog, kAirportsButton)) {
    ChooseDatabaseKind(dialog, kAirportsButton);
  } else if (ui::IsItemChecked(dialog, kNavaidsButton)) {
    ChooseDatabaseKind(dialog, kNavaidsButton);
  }
}

static void ShowCoordinateError(ui::Dialog* dialog, const char* field) {
  std::string text = std::string("This Database item has an illegal\n") + field + " field.";
  ui::MessageBox(dialog, text.c_str(), kErrorCaption, ui::kMbOk | ui::kMbIconExclamation);
}

static void CopyCut(char* target, size_t size, const char* text) {
  size_t length = text ? strnlen(text, size - 1) : 0;
  if (length) std::memcpy(target, text, length);
  target[length] = '\0';
}

void TransferDatabaseRecord(ui::Dialog* dialog) {
  int row = ui::ListViewFocusedRow(dialog, kDatabaseList);
  if (row < 0) return;
  auto* record =
      static_cast<const DatabaseRecord*>(ui::ListViewRowData(dialog, kDatabaseList, row));
  if (!record || dm.shownKind == kNoKind) return;
  bool airport = dm.shownKind == kAirportsKind;
  const char* ident = record->fields[airport ? int(kAirportIdent) : int(kNavaidIdent)];
  const char* longitude = record->fields[airport ? int(kAirportLong) : int(kNavaidLong)];
  const char* latitude = record->fields[airport ? int(kAirportLat) : int(kNavaidLat)];
  CopyCut(dm.stagingLeg.name, sizeof dm.stagingLeg.name, record->fields[0]);
  CopyCut(dm.stagingLeg.ident, sizeof dm.stagingLeg.ident, ident);
  if (ParseGeoCoord(&dm.stagingLeg.longitude, longitude ? longitude : "", 1, kStatusOk) !=
      kStatusOk) {
    ShowCoordinateError(dialog, "Longitude");
    return;
  }
  if (ParseGeoCoord(&dm.stagingLeg.latitude, latitude ? latitude : "", 0, kStatusOk) != kStatusOk) {
    ShowCoordinateError(dialog, "Latitude");
    return;
  }
  ShowLegInEditor(dialog, dm.stagingLeg);
}

void ReleaseDatabases(ui::Dialog* dialog) {
  EmptyDatabaseList(dialog);
  FreeDatabaseRecords(&dm.airports);
  FreeDatabaseRecords(&dm.navaids);
}
