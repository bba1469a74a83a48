// The Qt window of one dialog: widgets built from the template at its geometry
// (dialog units to pixels from the font's metrics), kept equal to the dialog model,
// and the user's mouse and keyboard turned into the calls of ui/user_input.h.
//
// Qt's own behaviours that would bypass the dialog procedure are taken over:
// buttons never click by themselves (their press takes the focus through the model,
// their release sends the command), Escape and the close box go to the procedure,
// Enter follows the template's default button, Tab follows the template's tab
// stops, and list views select and focus rows through the model only.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMap>
#include <QPoint>
#include <QSize>
#include <QTimer>
#include <QVector>

#include "ui/dialog_model.h"

class QLabel;
class QLineEdit;
class QTreeView;

namespace ui_qt {

class ListModel;
class ListProxy;

class DialogWindow : public QDialog {
 public:
  DialogWindow(ui::Dialog* dialog, QWidget* parent);
  ~DialogWindow() override;

  ui::Dialog* model() const { return dialog_; }
  QWidget* controlWidget(int index) const { return widgets_.value(index); }
  QSize baseUnits() const { return base_; }
  QRect toPixels(int x, int y, int width, int height) const;

  void apply(int index, ui::Change change, int row, int column);  // model → widgets
  void timerChanged(int timerId);
  void runLoop();
  void quitLoop();
  // A refused action (the model's beep): the focused control flashes.
  void flashRefusal();
  static constexpr int kFlashMs = 300;
  // The refusal said in the line beside its control ("" when none is shown).
  QString refusalShown() const;
  static constexpr int kRefusalShownMs = 6000;
  // The find field of a list view (Ctrl+F in the list): shown, filled, read.
  QLineEdit* finder(int index) const { return finders_.value(index); }
  void showFinder(int index);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void reject() override {}  // only the procedure ends a dialog

 private:
  QWidget* makeWidget(int index);
  void fillList(int index);
  ListModel* listModel(int index) const;
  ListProxy* listProxy(int index) const;
  QTreeView* listView(int index) const;
  void hideFinder(int index);
  void focusList(int index);
  void openFocusedRow(int index);
  void showNoMatch(int index, const QString& text);
  void showTip(int index);
  void flash(QWidget* target);
  bool filterFinder(int index, QEvent* event);
  void placeList(int index);
  void moveListFocus(int index, int viewRow, bool select);
  void showSelection(int index);
  bool filterButton(int index, QEvent* event);
  bool filterList(int index, QEvent* event);
  bool handleDialogKey(QKeyEvent* event);

  ui::Dialog* dialog_;
  QSize base_;                   // pixels per 4 × 8 dialog units
  QVector<QWidget*> widgets_;    // by control index
  QMap<QObject*, int> indexOf_;  // widget or list viewport → control index
  QMap<int, QTimer*> timers_;
  QEventLoop* loop_ = nullptr;
  int pressed_ = -1;  // button under a mouse press
  // The last press in a list view, to know the press that a double-click follows.
  quint64 lastListPress_ = 0;  // event timestamp, ms
  QPoint lastListPressAt_;
  Qt::MouseButton lastListButton_ = Qt::NoButton;
  int syncing_ = 0;                // > 0 while the model is being shown, so echoes are ignored
  QMap<int, QLineEdit*> finders_;  // list index → its find field (made on first use)
  QMap<QObject*, int> finderOf_;   // find field → list index
  QMap<int, QRect> listRects_;     // list index → the rectangle list and find field share
  QMap<int, QLabel*> noMatch_;     // list index → its "no match" line (made on first use)
  QElapsedTimer typing_;           // the type-ahead's clock
  QElapsedTimer refusalClock_;     // since a refusal was last shown on its control
  QLabel* refusalLine_ = nullptr;  // the line that says a refusal beside its control
  QTimer* refusalTimer_ = nullptr;
  int refusalOf_ = -1;            // the control it stands beside
  bool shown_ = false;            // the window's position is the user's from now on
  int growingList_ = -1;          // the list that grows with the window; -1: fixed size
  QVector<QRect> templateRects_;  // every control's place at the template's size
  QSize templateSize_;
};

}  // namespace ui_qt
