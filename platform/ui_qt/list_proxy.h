// What a list view shows of its rows: filtered by the find field (any column,
// ignoring case and accents: "zurich" finds "Zürich Airport") and sorted by a clicked column
// header. Both are the view's business only: the dialog model and its procedure keep the rows in
// their own order and indices, and every row a user touches is mapped back to its model row before
// it reaches the model (so a double-click on a filtered, sorted row acts on that row's record).
#pragma once

#include <QSortFilterProxyModel>

namespace ui_qt {

class ListProxy : public QSortFilterProxyModel {
 public:
  explicit ListProxy(QObject* parent);

  // Model row of a view row and back; -1 when there is none (filtered out).
  int ModelRow(int viewRow) const;
  int ViewRow(int modelRow) const;

  // A header click: ascending, then descending, then the model's own order again.
  void CycleSort(int column);
  int SortedColumn() const { return sortedColumn_; }

  // The find field's text; "" shows every row.
  void SetFindText(const QString& text);
  // A text as the find field compares it: lower case, accents dropped.
  static QString Folded(const QString& text);

 protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
  // Numbers (a rank, a frequency) compare as numbers, other cells as text.
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

 private:
  int sortedColumn_ = -1;
  QString find_;  // folded
};

}  // namespace ui_qt
