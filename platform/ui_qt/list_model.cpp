// The table model of a list view (see the header).
#include "list_model.h"

#include <QTimer>

#include "qt_text.h"

namespace ui_qt {

namespace {

// Every cell is vertically centred, and any alignment other than centre or right falls through to
// left.
Qt::Alignment CellAlignment(ui::ColumnAlign align) {
  switch (align) {
    case ui::kAlignCentre:
      return Qt::AlignHCenter | Qt::AlignVCenter;
    case ui::kAlignRight:
      return Qt::AlignRight | Qt::AlignVCenter;
    case ui::kAlignLeft:
      break;
  }
  return Qt::AlignLeft | Qt::AlignVCenter;
}

}  // namespace

// The view starts out knowing every row and column the list already has, so nothing waits to be
// announced.
ListModel::ListModel(ui::Dialog* dialog, int index, QObject* parent)
    : QAbstractTableModel(parent), dialog_(dialog), index_(index) {
  shownRows_ = int(list().rows.size());
  shownColumns_ = int(list().columns.size());
}

// This counts the rows announced so far, not the list's current size, so appended rows stay hidden
// from the view until Flush runs; a valid parent always gets 0 because the table has no children.
int ListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : shownRows_;
}

int ListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : shownColumns_;
}

// The bounds are checked against the dialog model's list itself, and a row with fewer cells than
// there are columns shows empty text in the missing ones.
QVariant ListModel::data(const QModelIndex& index, int role) const {
  const ui::Control& c = list();
  if (!index.isValid() || size_t(index.row()) >= c.rows.size() ||
      size_t(index.column()) >= c.columns.size()) {
    return {};
  }
  if (role == Qt::DisplayRole) {
    const ui::ListRow& row = c.rows[size_t(index.row())];
    size_t column = size_t(index.column());
    return column < row.cells.size() ? ToQt(row.cells[column]) : QString();
  }
  if (role == Qt::TextAlignmentRole) {
    return int(CellAlignment(c.columns[size_t(index.column())].align));
  }
  return {};
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  const ui::Control& c = list();
  if (orientation != Qt::Horizontal || section < 0 || size_t(section) >= c.columns.size()) {
    return {};
  }
  if (role == Qt::DisplayRole) return ToQt(c.columns[size_t(section)].header);
  if (role == Qt::TextAlignmentRole) return int(CellAlignment(c.columns[size_t(section)].align));
  return {};
}

void ListModel::Reset() {
  beginResetModel();
  shownRows_ = int(list().rows.size());
  shownColumns_ = int(list().columns.size());
  endResetModel();
}

// This is called after the dialog model has already inserted the row. For example, with 10 rows
// shown and 11 in the list, an insert at row 10 queues one flush, and appending 1,000 rows still
// queues only one. An insert at row 3 with 11 rows is announced at once. With 13 rows (two appends
// still waiting), an insert at row 3 resets.
void ListModel::RowInserted(int row) {
  int rows = int(list().rows.size());
  if (row >= shownRows_) {
    // Among or after the rows not yet announced: announced with them.
    if (!flushQueued_) {
      flushQueued_ = true;
      QTimer::singleShot(0, this, [this] { Flush(); });
    }
    return;
  }
  if (shownRows_ == rows - 1) {
    beginInsertRows(QModelIndex(), row, row);
    shownRows_ = rows;
    endInsertRows();
    return;
  }
  Reset();  // an insert among announced rows while others wait: the view starts over
}

// Only a single deletion inside the announced rows is announced as a removal: with 10 shown and 9
// left, deleting row 4 removes row 4. Any other case resets, and a flush still queued then finds
// nothing to add.
void ListModel::RowDeleted(int row) {
  int rows = int(list().rows.size());
  if (shownRows_ == rows + 1 && row < shownRows_) {
    beginRemoveRows(QModelIndex(), row, row);
    shownRows_ = rows;
    endRemoveRows();
    return;
  }
  Reset();
}

// A cell of an unannounced row is skipped, because the view reads it when that row is announced.
void ListModel::CellChanged(int row, int column) {
  if (row >= shownRows_) return;  // read when the row is announced
  QModelIndex cell = this->index(row, column);
  emit dataChanged(cell, cell, {Qt::DisplayRole});
}

// The flag is cleared first, so the next append queues a new flush. For example, with 10 rows
// shown and 1010 in the list, rows 10 to 1009 are announced in one insert.
void ListModel::Flush() {
  flushQueued_ = false;
  int rows = int(list().rows.size());
  if (rows == shownRows_) return;
  if (rows < shownRows_) {
    Reset();
    return;
  }
  beginInsertRows(QModelIndex(), shownRows_, rows - 1);
  shownRows_ = rows;
  endInsertRows();
}

}  // namespace ui_qt
