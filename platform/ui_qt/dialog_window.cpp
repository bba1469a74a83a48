// A dialog's Qt window: builds the widgets from the template, shows every change of
// the dialog model, and feeds the user's actions into the model (see the header).
#include "dialog_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScreen>
#include <QStyleHints>
#include <QTreeView>
#include <QValidator>
#include <algorithm>

#include "list_model.h"
#include "list_proxy.h"
#include "qt_text.h"
#include "ui/dialog.h"
#include "ui/user_input.h"

namespace ui_qt {

using ui::Change;
using ui::Control;

namespace {

// Typing into an edit follows the model's rules (limit, digits only); text set by
// the program is not validated by Qt, as on the original platform.
class EditValidator : public QValidator {
 public:
  EditValidator(ui::Dialog* dialog, int index, QObject* parent)
      : QValidator(parent), dialog_(dialog), index_(index) {}
  State validate(QString& input, int&) const override {
    const Control& edit = dialog_->controls[size_t(index_)];
    std::string typed = FromQt(input);
    if (ui::input::AcceptsTypedText(edit, typed)) return Acceptable;
    if ((edit.style & ui::kDigitsOnly) &&
        typed.find_first_not_of("0123456789") != std::string::npos) {
      // Said in words on the field, once the typing has been refused.
      ui::Dialog* dialog = dialog_;
      int index = index_;
      QTimer::singleShot(0, parent(), [dialog, index] {
        if (!dialog->ended) ui::input::RefuseNonDigit(dialog, index);
      });
    }
    return Invalid;
  }

 private:
  ui::Dialog* dialog_;
  int index_;
};

// The original platform's MulDiv: a * b / c rounded half away from zero.
int MulDiv(int a, int b, int c) {
  long long p = static_cast<long long>(a) * b;
  return int(p >= 0 ? (2 * p + c) / (2 * c) : -((-2 * p + c) / (2 * c)));
}

Qt::Alignment TextAlignment(uint32_t style) {
  Qt::Alignment h = (style & ui::kTextCentre)  ? Qt::AlignHCenter
                    : (style & ui::kTextRight) ? Qt::AlignRight
                                               : Qt::AlignLeft;
  return h | ((style & ui::kVCentre) ? Qt::AlignVCenter : Qt::AlignTop);
}

QPixmap IconPixmap(const ui::Icon* icon) {
  if (!icon || !icon->pixels || icon->width <= 0 || icon->height <= 0) return QPixmap();
  QImage image(reinterpret_cast<const uchar*>(icon->pixels), icon->width, icon->height,
               icon->width * 4, QImage::Format_ARGB32);
  return QPixmap::fromImage(image.copy());
}

bool IsButtonKind(ui::ControlKind kind) {
  return kind == ui::kPushButton || kind == ui::kDefPushButton || kind == ui::kCheckBox ||
         kind == ui::kAutoRadioButton;
}

}  // namespace

DialogWindow::DialogWindow(ui::Dialog* dialog, QWidget* parent) : QDialog(parent), dialog_(dialog) {
  const ui::DialogTemplate& t = *dialog->source;
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (t.style & ui::kDialogSysMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (t.style & ui::kDialogSystemModal) flags |= Qt::WindowStaysOnTopHint;
  setWindowFlags(flags);
  setWindowModality(Qt::ApplicationModal);
  setWindowTitle(ToQt(dialog->title));

  QFont font(QString::fromLatin1(t.fontName ? t.fontName : "MS Sans Serif"),
             t.fontPoints > 0 ? t.fontPoints : 8);
  setFont(font);
  // Dialog base units as the original platform derives them: the average width of
  // the 52 letters, rounded, and the font's height.
  QFontMetrics metrics(font);
  int letters = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  base_ = QSize((letters / 26 + 1) / 2, metrics.height());
  QSize templateSize = toPixels(0, 0, t.width, t.height).size();
  setFixedSize(templateSize);

  widgets_.resize(int(dialog->controls.size()));
  for (int i = 0; i < int(dialog->controls.size()); ++i) widgets_[i] = makeWidget(i);
  // A dialog with a list may be made larger: its largest list grows with the window.
  int largest = 0;
  for (auto list = listRects_.constBegin(); list != listRects_.constEnd(); ++list) {
    int area = list.value().width() * list.value().height();
    if (area > largest) {
      largest = area;
      growingList_ = list.key();
    }
  }
  if (growingList_ >= 0) {
    setMinimumSize(templateSize);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setSizeGripEnabled(true);
    for (int i = 0; i < widgets_.size(); ++i) templateRects_.append(widgets_[i]->geometry());
    templateSize_ = templateSize;
  }
  // Frames lie under everything, whatever their place in the template.
  for (int i = 0; i < widgets_.size(); ++i) {
    if (dialog->controls[size_t(i)].kind == ui::kGroupBox) widgets_[i]->lower();
  }
}

DialogWindow::~DialogWindow() = default;

QRect DialogWindow::toPixels(int x, int y, int width, int height) const {
  int left = MulDiv(x, base_.width(), 4), top = MulDiv(y, base_.height(), 8);
  return QRect(left, top, MulDiv(width, base_.width(), 4), MulDiv(height, base_.height(), 8));
}

QWidget* DialogWindow::makeWidget(int index) {
  const Control& c = dialog_->controls[size_t(index)];
  const ui::ControlTemplate& t = *c.source;
  QWidget* w = nullptr;
  switch (c.kind) {
    case ui::kPushButton:
    case ui::kDefPushButton: {
      auto* b = new QPushButton(this);
      b->setAutoDefault(false);
      b->setDefault(c.kind == ui::kDefPushButton);
      w = b;
      break;
    }
    case ui::kCheckBox:
    case ui::kAutoRadioButton:
      if (c.style & ui::kPushLike) {
        auto* b = new QPushButton(this);
        b->setAutoDefault(false);
        b->setCheckable(true);
        w = b;
      } else if (c.kind == ui::kCheckBox) {
        w = new QCheckBox(this);
      } else {
        auto* r = new QRadioButton(this);
        r->setAutoExclusive(false);  // groups are the model's
        w = r;
      }
      break;
    case ui::kGroupBox:
      w = new QGroupBox(this);
      w->setAttribute(Qt::WA_TransparentForMouseEvents);
      break;
    case ui::kStaticText:
    case ui::kIconStatic: {
      auto* label = new QLabel(this);
      label->setAlignment(c.kind == ui::kIconStatic ? Qt::AlignLeft | Qt::AlignTop
                                                    : TextAlignment(c.style));
      label->setWordWrap(!(c.style & ui::kVCentre));
      if (c.style & ui::kSunken) {
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      } else if (c.style & ui::kBorder) {
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
      }
      label->setAttribute(Qt::WA_TransparentForMouseEvents);
      w = label;
      break;
    }
    case ui::kEdit: {
      auto* edit = new QLineEdit(this);
      edit->setAlignment(TextAlignment(c.style & ~ui::kVCentre) | Qt::AlignVCenter);
      edit->setValidator(new EditValidator(dialog_, index, edit));
      connect(edit, &QLineEdit::textEdited, this, [this, index, edit](const QString& text) {
        if (!syncing_)
          ui::input::EditTextChanged(dialog_, index, FromQt(text), edit->cursorPosition());
      });
      w = edit;
      break;
    }
    case ui::kListView: {
      auto* tree = new QTreeView(this);
      auto* proxy = new ListProxy(tree);
      proxy->setSourceModel(new ListModel(dialog_, index, tree));
      tree->setModel(proxy);
      tree->setRootIsDecorated(false);
      tree->setItemsExpandable(false);
      tree->setUniformRowHeights(true);
      tree->setAllColumnsShowFocus(true);
      tree->setSelectionMode(QAbstractItemView::SingleSelection);
      tree->setSortingEnabled(false);  // sorted by the header clicks below only
      // Sorting is the view's own, so every list may be sorted by its header.
      tree->header()->setSectionsClickable(true);
      tree->header()->setStretchLastSection(false);
      tree->header()->setSectionsMovable(false);
      connect(tree->header(), &QHeaderView::sectionClicked, this, [this, index, proxy](int col) {
        listModel(index)->Flush();
        proxy->CycleSort(col);
        QHeaderView* header = listView(index)->header();
        header->setSortIndicatorShown(proxy->SortedColumn() >= 0);
        if (proxy->SortedColumn() >= 0) header->setSortIndicator(col, proxy->sortOrder());
        showSelection(index);
        const Control& list = dialog_->controls[size_t(index)];
        int shown = proxy->ViewRow(list.focusedRow);
        if (shown >= 0) listView(index)->scrollTo(proxy->index(shown, 0));
      });
      tree->setToolTip(
          "Type the first letters of a row to select it; Ctrl+F finds rows by any "
          "column; a click on a column header sorts (a third click restores the order).");
      if (c.style & ui::kShowSelectionAlways) {
        QPalette palette = tree->palette();
        palette.setColor(QPalette::Inactive, QPalette::Highlight,
                         palette.color(QPalette::Active, QPalette::Highlight));
        palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         palette.color(QPalette::Active, QPalette::HighlightedText));
        tree->setPalette(palette);
      }
      tree->viewport()->installEventFilter(this);
      indexOf_.insert(tree->viewport(), index);
      w = tree;
      break;
    }
  }
  // Focus moves only through the model; Qt may give it by Tab where the template
  // has a tab stop, never by a click of its own.
  if (ui::ControlTakesFocus(c)) {
    w->setFocusPolicy((c.style & ui::kTabStop) ? Qt::TabFocus : Qt::NoFocus);
  } else {
    w->setFocusPolicy(Qt::NoFocus);
  }
  w->setGeometry(toPixels(t.x, t.y, t.width, t.height));
  if (c.kind == ui::kListView) listRects_.insert(index, w->geometry());
  w->installEventFilter(this);
  indexOf_.insert(w, index);
  widgets_[index] = w;
  apply(index, Change::kText, -1, -1);
  apply(index, Change::kChecked, -1, -1);
  apply(index, Change::kIcon, -1, -1);
  w->setEnabled(c.enabled);
  w->setVisible(c.visible);
  return w;
}

ListModel* DialogWindow::listModel(int index) const {
  return static_cast<ListModel*>(listProxy(index)->sourceModel());
}

ListProxy* DialogWindow::listProxy(int index) const {
  return static_cast<ListProxy*>(listView(index)->model());
}

QTreeView* DialogWindow::listView(int index) const {
  return static_cast<QTreeView*>(widgets_[index]);
}

void DialogWindow::fillList(int index) {
  QTreeView* tree = listView(index);
  const Control& list = dialog_->controls[size_t(index)];
  listModel(index)->Reset();
  for (int col = 0; col < int(list.columns.size()); ++col) {
    tree->header()->resizeSection(col, list.columns[size_t(col)].width);
  }
  showSelection(index);
}

void DialogWindow::showSelection(int index) {
  QTreeView* tree = listView(index);
  listModel(index)->Flush();
  const Control& list = dialog_->controls[size_t(index)];
  QItemSelectionModel* selection = tree->selectionModel();
  ListProxy* rows = listProxy(index);
  selection->clearSelection();
  // Rows the find field hides show no selection; the model keeps it.
  int selected = rows->ViewRow(list.selectedRow), focused = rows->ViewRow(list.focusedRow);
  if (selected >= 0) {
    selection->select(rows->index(selected, 0),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  selection->setCurrentIndex(focused >= 0 ? rows->index(focused, 0) : QModelIndex(),
                             QItemSelectionModel::NoUpdate);
}

void DialogWindow::apply(int index, Change change, int row, int column) {
  ++syncing_;
  if (index < 0) {
    switch (change) {
      case Change::kTitle:
        setWindowTitle(ToQt(dialog_->title));
        break;
      case Change::kIcon:
        setWindowIcon(QIcon(IconPixmap(dialog_->icon)));
        break;
      case Change::kRepaint:
        repaint();
        break;
      case Change::kFocus:
        if (QWidget* f = focusWidget()) f->clearFocus();
        break;
      default:
        break;
    }
    --syncing_;
    return;
  }
  QWidget* w = widgets_.value(index);
  if (!w) {  // still being built
    --syncing_;
    return;
  }
  const Control& c = dialog_->controls[size_t(index)];
  switch (change) {
    case Change::kText:
      if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        edit->setText(ToQt(c.text));
      } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        button->setText(ToQt(c.text));
      } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
        group->setTitle(ToQt(c.text));
      } else if (auto* label = qobject_cast<QLabel*>(w)) {
        if (c.kind == ui::kStaticText) label->setText(ToQt(c.text));
      }
      break;
    case Change::kEnabled:
      w->setEnabled(c.enabled);
      break;
    case Change::kVisible:
      w->setVisible(c.visible);
      break;
    case Change::kChecked:
      if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        if (button->isCheckable()) button->setChecked(c.checked);
      }
      break;
    case Change::kIcon:
      if (c.kind == ui::kIconStatic) static_cast<QLabel*>(w)->setPixmap(IconPixmap(c.icon));
      break;
    case Change::kFocus:
      w->setFocus(Qt::OtherFocusReason);
      break;
    case Change::kTextSelection:
      if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        if (c.selStart == c.selEnd) {
          edit->setCursorPosition(c.selEnd);
        } else {
          edit->setSelection(c.selStart, c.selEnd - c.selStart);
        }
      }
      break;
    case Change::kLimit:
      break;  // the validator reads the limit from the model
    case Change::kColumns:
      fillList(index);
      break;
    case Change::kRowInserted:
      // Appended rows are announced together; the selection is shown once they are.
      listModel(index)->RowInserted(row);
      break;
    case Change::kRowDeleted:
      listModel(index)->RowDeleted(row);
      showSelection(index);
      break;
    case Change::kAllRowsDeleted:
      listModel(index)->Reset();
      break;
    case Change::kCell:
      listModel(index)->CellChanged(row, column);
      break;
    case Change::kRowSelection:
      showSelection(index);
      break;
    case Change::kScroll: {
      listModel(index)->Flush();
      int shown = listProxy(index)->ViewRow(row);
      if (shown >= 0)
        listView(index)->scrollTo(listProxy(index)->index(shown, 0),
                                  QAbstractItemView::EnsureVisible);
      break;
    }
    case Change::kRepaint:
      w->repaint();
      break;
    case Change::kTitle:
      break;
    case Change::kTip:
    case Change::kRefusal:
      showTip(index);
      if (change == Change::kRefusal && !c.refusal.empty()) {
        refusalClock_.start();
        flash(w);
      }
      break;
  }
  --syncing_;
}

// A control's tooltip: its refusal first, then its tip. A refusal is also shown at
// once in a line beside the control, inside the window (a tooltip popup would be
// closed by the very focus change that refused), until it is taken back or for a
// few seconds.
void DialogWindow::showTip(int index) {
  QWidget* w = widgets_.value(index);
  const Control& c = dialog_->controls[size_t(index)];
  QString text = ToQt(c.refusal);
  if (!c.tip.empty()) text += (text.isEmpty() ? "" : "\n") + ToQt(c.tip);
  w->setToolTip(text);
  if (!refusalLine_) {
    refusalLine_ = new QLabel(this);
    refusalLine_->setObjectName("tervaneRefusal");
    refusalLine_->setStyleSheet(
        "background: #fff4c0; color: #a00000; border: 1px solid #a00000; padding: 1px 3px;");
    refusalLine_->setAttribute(Qt::WA_TransparentForMouseEvents);
    refusalLine_->hide();
    refusalTimer_ = new QTimer(this);
    refusalTimer_->setSingleShot(true);
    connect(refusalTimer_, &QTimer::timeout, refusalLine_, &QWidget::hide);
  }
  if (c.refusal.empty()) {
    if (refusalOf_ == index) refusalLine_->hide();
    return;
  }
  refusalOf_ = index;
  refusalLine_->setText(ToQt(c.refusal));
  refusalLine_->adjustSize();
  // Below the control, or above it where the window ends; kept inside the window.
  QRect at = w->geometry();
  int y = at.bottom() + 2;
  if (y + refusalLine_->height() > height()) y = at.top() - refusalLine_->height() - 2;
  int x = std::clamp(at.left(), 0, std::max(0, width() - refusalLine_->width()));
  refusalLine_->move(x, std::max(0, y));
  refusalLine_->raise();
  refusalLine_->show();
  refusalTimer_->start(kRefusalShownMs);
}

QString DialogWindow::refusalShown() const {
  return refusalLine_ && !refusalLine_->isHidden() ? refusalLine_->text() : QString();
}

void DialogWindow::timerChanged(int timerId) {
  const ui::DialogTimer* running = nullptr;
  for (const ui::DialogTimer& t : dialog_->timers) {
    if (t.id == timerId) running = &t;
  }
  QTimer* timer = timers_.value(timerId);
  if (!running) {
    if (timer) {
      timers_.remove(timerId);
      timer->stop();
      timer->deleteLater();
    }
    return;
  }
  if (!timer) {
    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this, timerId] {
      if (!dialog_->ended) ui::input::FireTimer(dialog_, timerId);
    });
    timers_.insert(timerId, timer);
  }
  timer->start(int(running->periodMs));
}

void DialogWindow::runLoop() {
  QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
  if (dialog_->placed && screen) {
    // Where the procedure asked, kept whole on the screen (one may have gone since).
    QRect area = screen->availableGeometry();
    int x = std::clamp(dialog_->x, area.left(), std::max(area.left(), area.right() - width()));
    int y = std::clamp(dialog_->y, area.top(), std::max(area.top(), area.bottom() - height()));
    move(x, y);
  } else if ((dialog_->source->style & ui::kDialogCentred) && screen) {
    move(screen->availableGeometry().center() - rect().center());
  }
  show();
  shown_ = true;
  ui::SetDialogPosition(dialog_, pos().x(), pos().y());
  if (dialog_->source->style & ui::kDialogForeground) {
    raise();
    activateWindow();
  }
  QEventLoop loop;
  loop_ = &loop;
  if (!dialog_->ended) loop.exec(QEventLoop::DialogExec);
  loop_ = nullptr;
  hide();
}

void DialogWindow::quitLoop() {
  if (loop_) loop_->quit();
}

bool DialogWindow::handleDialogKey(QKeyEvent* event) {
  if (dialog_->ended) return true;
  switch (event->key()) {
    case Qt::Key_Escape:
      ui::input::Escape(dialog_);
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      ui::input::Enter(dialog_);
      return true;
    default:
      return false;
  }
}

bool DialogWindow::filterButton(int index, QEvent* event) {
  auto* button = static_cast<QAbstractButton*>(widgets_[index]);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton || dialog_->ended) return true;
      if (ui::input::Press(dialog_, index)) {
        pressed_ = index;
        button->setDown(true);
      }
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton || pressed_ != index) return true;
      pressed_ = -1;
      button->setDown(false);
      if (button->rect().contains(mouse->position().toPoint()) && !dialog_->ended) {
        ui::input::Release(dialog_, index);
      }
      return true;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Space) {
        if (event->type() == QEvent::KeyPress) {
          if (!key->isAutoRepeat()) button->setDown(true);
        } else if (!key->isAutoRepeat()) {
          button->setDown(false);
          if (!dialog_->ended) ui::input::Click(dialog_, index);
        }
        return true;
      }
      return event->type() == QEvent::KeyPress && handleDialogKey(key);
    }
    default:
      return false;
  }
}

bool DialogWindow::filterList(int index, QEvent* event) {
  QTreeView* tree = listView(index);
  listModel(index)->Flush();
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      bool right = mouse->button() == Qt::RightButton;
      if ((!right && mouse->button() != Qt::LeftButton) || dialog_->ended) return true;
      QPoint at = mouse->position().toPoint();
      QModelIndex item = tree->indexAt(at);
      int row = item.isValid() ? listProxy(index)->ModelRow(item.row()) : -1;
      if (event->type() == QEvent::MouseButtonDblClick) {
        lastListPress_ = 0;  // a third press starts anew
        const Control& list = dialog_->controls[size_t(index)];
        if (row < 0 && listProxy(index)->ViewRow(list.focusedRow) < 0) {
          // Below the rows the double-click acts on the focused row; one that the
          // find field hides is not there for the user, so the list takes nothing.
          ui::input::RowPress(dialog_, index, -1, right);
          return true;
        }
        ui::input::RowDoubleClick(dialog_, index, row, right);
        return true;
      }
      // Qt delivers the second press of a double-click before the double-click
      // itself; the original platform has only the double-click then.
      const QStyleHints* hints = QGuiApplication::styleHints();
      bool second =
          lastListPress_ != 0 && mouse->button() == lastListButton_ &&
          mouse->timestamp() - lastListPress_ < quint64(hints->mouseDoubleClickInterval()) &&
          (at - lastListPressAt_).manhattanLength() <= hints->mouseDoubleClickDistance();
      lastListPress_ = second ? 0 : std::max<quint64>(1, mouse->timestamp());
      lastListPressAt_ = at;
      lastListButton_ = mouse->button();
      if (!second) ui::input::RowPress(dialog_, index, row, right);
      return true;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
      return true;  // no drag selection
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      const Control& list = dialog_->controls[size_t(index)];
      ListProxy* proxy = listProxy(index);
      // The keys move through the rows in the order shown.
      int count = proxy->rowCount();
      int page = std::max(1, ui::input::RowsPerPage(list) - 1);
      int row = proxy->ViewRow(list.focusedRow);
      if (key->matches(QKeySequence::Find)) {
        if (!dialog_->ended) showFinder(index);
        return true;
      }
      switch (key->key()) {
        case Qt::Key_Up:
          row = row < 0 ? 0 : std::max(0, row - 1);
          break;
        case Qt::Key_Down:
          row = std::min(count - 1, row + 1);
          break;
        case Qt::Key_PageUp:
          row = std::max(0, row - page);
          break;
        case Qt::Key_PageDown:
          row = std::min(count - 1, row + page);
          break;
        case Qt::Key_Home:
          row = 0;
          break;
        case Qt::Key_End:
          row = count - 1;
          break;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
          return false;
        case Qt::Key_Return:
        case Qt::Key_Enter:
          if (!dialog_->ended) openFocusedRow(index);
          return true;
        default: {
          if (handleDialogKey(key)) return true;
          // Type-ahead: printable characters without Ctrl or Alt.
          QString typed = key->text();
          bool printable = !typed.isEmpty() && typed.at(0).isPrint() &&
                           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
          if (printable && !dialog_->ended) {
            if (!typing_.isValid()) typing_.start();
            int found = 0;
            for (char ch : FromQt(typed)) {
              found = ui::input::TypeAhead(dialog_, index, ch, uint64_t(typing_.elapsed()) + 1);
              if (dialog_->ended) return true;
            }
            // A search that finds nothing says so until the next key or a pause.
            const Control& list = dialog_->controls[size_t(index)];
            showNoMatch(index, found < 0 && !list.rows.empty()
                                   ? QStringLiteral("no match for \"%1\"").arg(ToQt(list.typeAhead))
                                   : QString());
            if (found < 0) {
              QTimer::singleShot(int(ui::input::kTypeAheadPauseMs), this, [this, index] {
                QLineEdit* field = finders_.value(index);
                if (widgets_.value(index) &&
                    (!field || field->isHidden() || field->text().isEmpty()))
                  showNoMatch(index, QString());
              });
            }
          }
          return true;
        }
      }
      if (count > 0 && !dialog_->ended) {
        moveListFocus(index, row, !(key->modifiers() & Qt::ControlModifier));
      }
      return true;
    }
    case QEvent::FocusIn:
      // Qt makes the first row current when a list gains the focus; the model says
      // which row has it.
      QTimer::singleShot(0, this, [this, index] {
        if (widgets_.value(index)) showSelection(index);
      });
      return false;
    default:
      return false;
  }
}

bool DialogWindow::eventFilter(QObject* watched, QEvent* event) {
  if (auto finder = finderOf_.constFind(watched); finder != finderOf_.constEnd())
    return filterFinder(finder.value(), event);
  auto found = indexOf_.constFind(watched);
  if (found == indexOf_.constEnd()) return QDialog::eventFilter(watched, event);
  int index = found.value();
  const Control& c = dialog_->controls[size_t(index)];
  if (IsButtonKind(c.kind)) return filterButton(index, event);
  if (c.kind == ui::kListView) return filterList(index, event);
  if (c.kind == ui::kEdit) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton || dialog_->ended)
          return true;
        ui::input::Press(dialog_, index);
        return dialog_->focus != index;  // the caret goes where clicked only if it kept the focus
      case QEvent::KeyPress:
        return handleDialogKey(static_cast<QKeyEvent*>(event));
      default:
        return false;
    }
  }
  return false;
}

void DialogWindow::moveListFocus(int index, int viewRow, bool select) {
  ListProxy* proxy = listProxy(index);
  int row = proxy->ModelRow(viewRow);
  if (row < 0) return;
  ui::input::MoveRowFocus(dialog_, index, row, select);
  listView(index)->scrollTo(proxy->index(viewRow, 0));
}

// The list and its find field share the list's rectangle: the field, when shown,
// takes its bottom.
void DialogWindow::placeList(int index) {
  QRect area = listRects_.value(index);
  QLineEdit* field = finders_.value(index);
  if (!field || field->isHidden()) {
    listView(index)->setGeometry(area);
    return;
  }
  int height = field->sizeHint().height();
  listView(index)->setGeometry(area.adjusted(0, 0, 0, -height));
  field->setGeometry(area.left(), area.bottom() + 1 - height, area.width(), height);
}

void DialogWindow::showFinder(int index) {
  QLineEdit* field = finders_.value(index);
  if (!field) {
    field = new QLineEdit(this);
    field->setPlaceholderText("Find (any column); Esc closes");
    field->setClearButtonEnabled(true);
    field->setFocusPolicy(Qt::ClickFocus);
    connect(field, &QLineEdit::textChanged, this, [this, index](const QString& text) {
      listModel(index)->Flush();
      listProxy(index)->SetFindText(text);
      showSelection(index);
      bool none = !text.isEmpty() && listProxy(index)->rowCount() == 0;
      showNoMatch(index, none ? QStringLiteral("no match for \"%1\"").arg(text) : QString());
    });
    field->installEventFilter(this);
    finders_.insert(index, field);
    finderOf_.insert(field, index);
  }
  field->show();
  placeList(index);
  field->setFocus(Qt::ShortcutFocusReason);
  field->selectAll();
}

// Enter on a list: its focused row, as a double-click on it. A row the find field
// hides is not there for the user, so then nothing happens.
void DialogWindow::openFocusedRow(int index) {
  const Control& list = dialog_->controls[size_t(index)];
  if (listProxy(index)->ViewRow(list.focusedRow) < 0) return;
  ui::input::RowDoubleClick(dialog_, index, list.focusedRow, false);
}

// Back from the find field to its list, through the model as a click would.
void DialogWindow::focusList(int index) {
  if (dialog_->focus == index) {
    listView(index)->setFocus(Qt::OtherFocusReason);
  } else {
    ui::input::Press(dialog_, index);
  }
}

void DialogWindow::flashRefusal() {
  // A refusal said on its own field just now is the one this beep is for.
  if (refusalClock_.isValid() && refusalClock_.elapsed() < kFlashMs) return;
  QWidget* target = dialog_->focus >= 0 ? widgets_.value(dialog_->focus) : nullptr;
  flash(target ? target : this);
}

void DialogWindow::flash(QWidget* target) {
  if (target->property("tervaneFlashing").toBool()) return;
  // A short red flash of the field that refused (or of the window), so a refusal is
  // seen where no bell sounds.
  QString before = target->styleSheet();
  target->setProperty("tervaneFlashing", true);
  target->setStyleSheet(before + QStringLiteral(" background-color: #ff8c8c;"));
  QPointer<QWidget> guard(target);
  QTimer::singleShot(kFlashMs, this, [guard, before] {
    if (!guard) return;
    guard->setStyleSheet(before);
    guard->setProperty("tervaneFlashing", false);
  });
}

// The list says so when a search finds nothing: a line over its rows ("" hides it).
void DialogWindow::showNoMatch(int index, const QString& text) {
  QLabel* label = noMatch_.value(index);
  if (!label) {
    if (text.isEmpty()) return;
    label = new QLabel(listView(index)->viewport());
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setStyleSheet(QStringLiteral("color: #a00000; background: transparent;"));
    noMatch_.insert(index, label);
  }
  label->setText(text);
  label->setGeometry(
      0, 0, listView(index)->viewport()->width(),
      std::max(label->sizeHint().height(), listView(index)->viewport()->height() / 2));
  label->setVisible(!text.isEmpty());
  if (!text.isEmpty()) label->raise();
}

void DialogWindow::hideFinder(int index) {
  QLineEdit* field = finders_.value(index);
  if (!field) return;
  field->clear();
  showNoMatch(index, QString());
  field->hide();
  placeList(index);
  focusList(index);
  const Control& list = dialog_->controls[size_t(index)];
  int shown = listProxy(index)->ViewRow(list.focusedRow);
  if (shown >= 0) listView(index)->scrollTo(listProxy(index)->index(shown, 0));
}

bool DialogWindow::filterFinder(int index, QEvent* event) {
  if (event->type() != QEvent::KeyPress || dialog_->ended) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  switch (key->key()) {
    case Qt::Key_Escape:
      hideFinder(index);
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down: {
      // To the rows found: the first is selected when none of them is. Enter also
      // opens that row, as a double-click would; with no row found it does nothing
      // (the dialog's default button never takes it).
      const Control& list = dialog_->controls[size_t(index)];
      if (listProxy(index)->rowCount() == 0) return true;
      int shown = listProxy(index)->ViewRow(list.selectedRow);
      focusList(index);
      moveListFocus(index, shown >= 0 ? shown : 0, true);
      if (key->key() != Qt::Key_Down && !dialog_->ended) openFocusedRow(index);
      return true;
    }
    default:
      return false;
  }
}

// The largest list takes the extra size; what lies below it moves down and what
// lies right of it moves right, so nothing overlaps and the rest keeps its place.
void DialogWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (growingList_ < 0 || templateRects_.size() != widgets_.size()) return;
  int dw = std::max(0, width() - templateSize_.width());
  int dh = std::max(0, height() - templateSize_.height());
  QRect grown = templateRects_[growingList_];
  for (int i = 0; i < widgets_.size(); ++i) {
    QRect r = templateRects_[i];
    if (i == growingList_) {
      r.adjust(0, 0, dw, dh);
    } else {
      if (r.top() > grown.bottom()) r.translate(0, dh);
      if (r.left() > grown.right()) r.translate(dw, 0);
    }
    if (listRects_.contains(i)) {
      listRects_[i] = r;
      placeList(i);
    } else {
      widgets_[i]->setGeometry(r);
    }
  }
}

void DialogWindow::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  if (shown_ && !dialog_->ended) ui::SetDialogPosition(dialog_, pos().x(), pos().y());
}

void DialogWindow::keyPressEvent(QKeyEvent* event) {
  if (!handleDialogKey(event)) QWidget::keyPressEvent(event);
}

void DialogWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  if (!dialog_->ended) ui::input::Close(dialog_);
}

bool DialogWindow::focusNextPrevChild(bool next) {
  // Qt also calls this to move the focus off a widget being disabled; the original
  // platform leaves the focus where it is then.
  if (syncing_ || dialog_->ended) return true;
  ui::input::Tab(dialog_, next);
  return true;
}

}  // namespace ui_qt
