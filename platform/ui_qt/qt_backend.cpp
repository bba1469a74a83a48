// The Qt backend: dialog windows, message boxes, file dialogs and beeps.
#include "qt_backend.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "dialog_window.h"
#include "name_only_icon_provider.h"
#include "qt_text.h"
#include "ui/backend.h"
#include "ui/dialog_model.h"

namespace ui_qt {

// Set by SetShownHook and run once for each dialog loop, after that loop has started.
static std::function<void(ui::Dialog*)> shownHook;

// backendData holds the window that CreateDialogWindow stored; a null dialog gives null.
static DialogWindow* WindowOf(ui::Dialog* dialog) {
  return dialog ? static_cast<DialogWindow*>(dialog->backendData) : nullptr;
}

// The window a modal piece belongs to: its owner dialog's, else the active one.
static QWidget* ParentFor(ui::Dialog* owner) {
  if (DialogWindow* window = WindowOf(owner)) return window;
  return QApplication::activeWindow();
}

namespace {

// Pairs a Qt button with the id that ShowMessageBox returns for it.
struct ButtonChoice {
  QMessageBox::StandardButton button;
  int id;
};

class QtBackend final : public ui::Backend {
 public:
  const char* Name() const override { return "qt"; }

  // Widgets need a QApplication, so with only a core application the problem is reported and no
  // window is made.
  bool CreateDialogWindow(ui::Dialog* dialog) override {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
      ui::ReportProblem("the Qt backend needs a QApplication");
      return false;
    }
    dialog->backendData = new DialogWindow(dialog, ParentFor(dialog->owner));
    return true;
  }

  // The zero-delay timer runs the hook from inside the loop that runLoop starts. It checks the
  // hook and the dialog's end again because either may have changed before then, and the window is
  // the timer's context, so the call is dropped if the window is deleted first.
  void RunDialogLoop(ui::Dialog* dialog) override {
    DialogWindow* window = WindowOf(dialog);
    if (shownHook) {
      QTimer::singleShot(0, window, [dialog] {
        if (shownHook && !dialog->ended) shownHook(dialog);
      });
    }
    window->runLoop();
  }

  // Nulling backendData makes the later change, end and timer calls do nothing through WindowOf.
  void DestroyDialogWindow(ui::Dialog* dialog) override {
    delete WindowOf(dialog);
    dialog->backendData = nullptr;
  }

  void DialogChanged(ui::Dialog* dialog, int index, ui::Change change, int row,
                     int column) override {
    if (DialogWindow* window = WindowOf(dialog)) window->apply(index, change, row, column);
  }

  void DialogEnded(ui::Dialog* dialog) override {
    if (DialogWindow* window = WindowOf(dialog)) window->quitLoop();
  }

  void TimerChanged(ui::Dialog* dialog, int timerId) override {
    if (DialogWindow* window = WindowOf(dialog)) window->timerChanged(timerId);
  }

  // An icon field that matches no known value shows no icon.
  int ShowMessageBox(const ui::MessageBoxRequest& request) override {
    QMessageBox box(ParentFor(request.owner));
    box.setWindowTitle(ToQt(request.caption));
    box.setText(ToQt(request.text));
    switch (request.flags & ui::kMbIconMask) {
      case ui::kMbIconError:
        box.setIcon(QMessageBox::Critical);
        break;
      case ui::kMbIconQuestion:
        box.setIcon(QMessageBox::Question);
        break;
      case ui::kMbIconExclamation:
        box.setIcon(QMessageBox::Warning);
        break;
      case ui::kMbIconInformation:
        box.setIcon(QMessageBox::Information);
        break;
      default:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    // The order of the choices matters, because the default-button field picks a choice by its
    // position.
    std::vector<ButtonChoice> choices;
    switch (request.flags & ui::kMbButtonsMask) {
      case ui::kMbOkCancel:
        choices = {{QMessageBox::Ok, ui::kIdOk}, {QMessageBox::Cancel, ui::kIdCancel}};
        break;
      case ui::kMbAbortRetryIgnore:
        choices = {{QMessageBox::Abort, ui::kIdAbort},
                   {QMessageBox::Retry, ui::kIdRetry},
                   {QMessageBox::Ignore, ui::kIdIgnore}};
        break;
      case ui::kMbYesNoCancel:
        choices = {{QMessageBox::Yes, ui::kIdYes},
                   {QMessageBox::No, ui::kIdNo},
                   {QMessageBox::Cancel, ui::kIdCancel}};
        break;
      case ui::kMbYesNo:
        choices = {{QMessageBox::Yes, ui::kIdYes}, {QMessageBox::No, ui::kIdNo}};
        break;
      case ui::kMbRetryCancel:
        choices = {{QMessageBox::Retry, ui::kIdRetry}, {QMessageBox::Cancel, ui::kIdCancel}};
        break;
      default:
        choices = {{QMessageBox::Ok, ui::kIdOk}};
        break;
    }
    QMessageBox::StandardButtons buttons;
    for (const ButtonChoice& c : choices) buttons |= c.button;
    box.setStandardButtons(buttons);
    // The masked field shifted down gives a 0-based position. A position beyond the buttons, such
    // as 2 with Yes/No, falls back to the first button.
    size_t defaultChoice = (request.flags & ui::kMbDefButtonMask) >> 8;
    if (defaultChoice >= choices.size()) defaultChoice = 0;
    box.setDefaultButton(choices[defaultChoice].button);
    box.exec();
    auto clicked = box.standardButton(box.clickedButton());
    for (const ButtonChoice& c : choices) {
      if (c.button == clicked) return c.id;
    }
    // Closed without a button: the original answers Cancel where there is one.
    for (const ButtonChoice& c : choices) {
      if (c.id == ui::kIdCancel) return c.id;
    }
    // A single button answers with its own id; for example, Yes/No or Abort/Retry/Ignore closed
    // without a button answers 0.
    return choices.size() == 1 ? choices.front().id : 0;
  }

  // Qt's own dialog is forced so that the icon provider below is used. The settings are written
  // back in place: filterIndex counts from 1.
  std::string ShowFileDialog(const ui::FileDialogRequest& request) override {
    ui::FileDialogSettings& s = *request.settings;
    QFileDialog dialog(ParentFor(s.owner), ToQt(s.title ? s.title : ""),
                       QString::fromLocal8Bit(request.folder.c_str()));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Icons and types from names only: Qt's provider reads files to guess their type,
    // and a read in /proc or of a FIFO blocks the GUI thread (name_only_icon_provider.h).
    static NameOnlyIconProvider icons;
    // One static provider serves every file dialog and outlives each of them.
    dialog.setIconProvider(&icons);
    dialog.setOption(QFileDialog::DontUseCustomDirectoryIcons);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode((!request.save && (s.options & ui::kFileMustExist))
                           ? QFileDialog::ExistingFile
                           : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(s.options & ui::kOverwritePrompt));
    QStringList filters;
    for (int i = 0; i < s.filterCount; ++i) {
      QString name = ToQt(s.filters[i].name ? s.filters[i].name : "");
      QString listed = QString::fromLatin1(s.filters[i].pattern ? s.filters[i].pattern : "*");
      // Qt reads the patterns from the name's last parentheses, separated by
      // blanks; the platform lists them with ';' and a name often shows them so.
      QString patterns = QString(listed).replace(';', ' ');
      // For example, the name "Text files (*.txt;*.log)" with the pattern "*.txt;*.log" loses its
      // shown suffix and becomes "Text files (*.txt *.log)".
      QString shown = "(" + listed + ")";
      if (name.endsWith(shown))
        name.chop(shown.size());
      else if (name.endsWith("(" + patterns + ")"))
        name.chop(patterns.size() + 2);
      filters << name.trimmed() + " (" + patterns + ")";
    }
    if (!filters.isEmpty()) {
      dialog.setNameFilters(filters);
      // An index outside 1 to the filter count leaves Qt's own first filter selected.
      if (s.filterIndex >= 1 && s.filterIndex <= filters.size()) {
        dialog.selectNameFilter(filters[s.filterIndex - 1]);
      }
    }
    if (!s.defaultExtension.empty())
      dialog.setDefaultSuffix(QString::fromStdString(s.defaultExtension));
    if (!request.proposedName.empty())
      dialog.selectFile(QString::fromLocal8Bit(request.proposedName.c_str()));
    // A cancel, or acceptance with nothing selected, returns the empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return "";
    int chosenFilter = int(filters.indexOf(dialog.selectedNameFilter()));
    if (chosenFilter >= 0) s.filterIndex = chosenFilter + 1;
    // The local 8-bit encoding matches how the folder and proposed name were read in.
    return dialog.selectedFiles().first().toLocal8Bit().toStdString();
  }

  // The bell where the system has one, and a flash of the refused field: most
  // desktops sound no bell.
  void SoundBeep(ui::BeepKind) override {
    QApplication::beep();
    if (auto* window = dynamic_cast<DialogWindow*>(QApplication::activeModalWidget()))
      window->flashRefusal();
  }
};

// A function-local static, made on first use and kept until the program exits.
QtBackend& TheBackend() {
  static QtBackend backend;
  return backend;
}

}  // namespace

void Install() { ui::SetBackend(&TheBackend()); }
void Uninstall() { ui::SetBackend(nullptr); }

QDialog* DialogWidget(ui::Dialog* dialog) { return WindowOf(dialog); }

// The id is mapped to a control index first, and an unknown id or a missing window gives null.
QWidget* ControlWidget(ui::Dialog* dialog, int id) {
  DialogWindow* window = WindowOf(dialog);
  int index = ui::FindControl(dialog, id);
  return window && index >= 0 ? window->controlWidget(index) : nullptr;
}

QWidget* ControlWidgetAt(ui::Dialog* dialog, int index) {
  DialogWindow* window = WindowOf(dialog);
  return window ? window->controlWidget(index) : nullptr;
}

QSize BaseUnits(ui::Dialog* dialog) {
  DialogWindow* window = WindowOf(dialog);
  return window ? window->baseUnits() : QSize();
}

QRect DialogUnitsToPixels(ui::Dialog* dialog, int x, int y, int width, int height) {
  DialogWindow* window = WindowOf(dialog);
  return window ? window->toPixels(x, y, width, height) : QRect();
}

void SetShownHook(std::function<void(ui::Dialog*)> hook) { shownHook = std::move(hook); }

}  // namespace ui_qt
