// The database area of the main dialog: the NavAids and Airports kind buttons, the
// twelve database buttons and the database list. The lists of the region files are
// not read yet: a first click on a kind button enables the database buttons, and the
// list stays empty.
#include "data_manager.h"
#include "ui/list_view.h"

void ChooseDatabaseKind(ui::Dialog* dialog, int) {
  if (dm.databaseButtonsEnabled) return;
  for (int id = kFirstDatabaseButton; id <= kLastDatabaseButton; ++id) {
    ui::EnableItem(dialog, id, true);
  }
  dm.databaseButtonsEnabled = true;
}

void ChooseDatabase(ui::Dialog*, int id) {
  if (id == dm.selectedDatabaseButton) return;
  dm.selectedDatabaseButton = id;
}

void TransferDatabaseRecord(ui::Dialog*) {}

void ReleaseDatabases(ui::Dialog* dialog) {
  if (dm.databaseListFilled) ui::ListViewDeleteAllRows(dialog, kDatabaseList);
  dm.databaseListFilled = false;
}
