// A list view's filter and sort, mapped back to the dialog model's rows (see the
// header).
#include "list_proxy.h"

namespace ui_qt {

ListProxy::ListProxy(QObject* parent) : QSortFilterProxyModel(parent) {
  setSortCaseSensitivity(Qt::CaseInsensitive);
  sort(-1);  // the model's order until a header is clicked
}

// ASCII text only needs lower-casing. Other text is decomposed, so "é" becomes "e" plus a
// combining accent, and the non-spacing marks are then dropped.
QString ListProxy::Folded(const QString& text) {
  bool ascii = true;
  for (QChar c : text) ascii &= c.unicode() < 0x80;
  if (ascii) return text.toLower();
  QString decomposed = text.normalized(QString::NormalizationForm_D), folded;
  folded.reserve(decomposed.size());
  for (QChar c : decomposed)
    if (c.category() != QChar::Mark_NonSpacing) folded.append(c.toLower());
  return folded;
}

// The folded forms are compared, so typing only a different case of the same text does not filter
// again.
void ListProxy::SetFindText(const QString& text) {
  QString folded = Folded(text);
  if (folded == find_) return;
  find_ = folded;
  invalidateFilter();
}

// Any column: an ident or a name.
bool ListProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
  // Each cell is folded on every call, so the filter's cost grows with rows times columns; a
  // substring anywhere in any one cell keeps the row.
  if (find_.isEmpty()) return true;
  QAbstractItemModel* rows = sourceModel();
  for (int column = 0; column < rows->columnCount(sourceParent); ++column) {
    QString cell = rows->index(sourceRow, column, sourceParent).data().toString();
    if (Folded(cell).contains(find_)) return true;
  }
  return false;
}

// The range check uses the proxy's row count, which counts only the rows that pass the filter.
int ListProxy::ModelRow(int viewRow) const {
  if (viewRow < 0 || viewRow >= rowCount()) return -1;
  return mapToSource(index(viewRow, 0)).row();
}

int ListProxy::ViewRow(int modelRow) const {
  if (!sourceModel() || modelRow < 0 || modelRow >= sourceModel()->rowCount()) return -1;
  QModelIndex shown = mapFromSource(sourceModel()->index(modelRow, 0));
  return shown.isValid() ? shown.row() : -1;
}

// For example, clicking column 2 sorts it ascending, a second click sorts it descending, and a
// third goes back to the model's order; clicking another column starts again at ascending.
void ListProxy::CycleSort(int column) {
  if (column != sortedColumn_) {
    sortedColumn_ = column;
    sort(column, Qt::AscendingOrder);
  } else if (sortOrder() == Qt::AscendingOrder) {
    sort(column, Qt::DescendingOrder);
  } else {
    sortedColumn_ = -1;
    sort(-1);
  }
}

// Cells are trimmed and compared as numbers only when both parse, so "9" sorts before "10". A
// number against text compares as case-insensitive text.
bool ListProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  QString a = left.data().toString().trimmed(), b = right.data().toString().trimmed();
  bool aNumber = false, bNumber = false;
  double x = a.toDouble(&aNumber), y = b.toDouble(&bNumber);
  if (aNumber && bNumber) return x < y;
  int byText = QString::compare(a, b, Qt::CaseInsensitive);
  // Equal texts keep the model's order.
  return byText != 0 ? byText < 0 : left.row() < right.row();
}

}  // namespace ui_qt
