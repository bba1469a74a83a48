// A list view's rows as Qt sees them: a table model that reads the dialog model's
// rows when the view asks for them, so a list of 100,000 rows costs no widget
// items and no text conversion until a row is painted.
//
// The dialog model changes first and the list model follows. Rows appended at the
// end are announced to the view together, at the next event loop turn or before
// the next other change of the list, so filling a list row by row stays linear.
#pragma once

#include <QAbstractTableModel>

#include "ui/dialog_model.h"

namespace ui_qt {

class ListModel : public QAbstractTableModel {
 public:
  ListModel(ui::Dialog* dialog, int index, QObject* parent);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The dialog model's list changed.
  void Reset();  // columns replaced or every row deleted
  void RowInserted(int row);
  void RowDeleted(int row);
  void CellChanged(int row, int column);
  // Announces the rows appended since the last announcement.
  void Flush();

 private:
  const ui::Control& list() const { return dialog_->controls[size_t(index_)]; }

  ui::Dialog* dialog_;
  int index_;
  int shownRows_ = 0;     // rows the view knows of
  int shownColumns_ = 0;  // columns the view knows of
  bool flushQueued_ = false;
};

}  // namespace ui_qt
