// The Qt backend offscreen: the window built from the template at its geometry,
// real mouse and key events reaching the procedure in the original platform's
// order, Escape and the close box left to the procedure, list rows selected and
// focused through the model, message boxes answered by their buttons.
#include "qt_backend.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <functional>

#include "test_dialog.h"
#include "ui/dialog_model.h"
#include "ui/headless.h"
#include "ui/list_view.h"

namespace {

namespace td = testdialog;

// Each test starts from a cleared test-dialog log and flags and a cleared headless record, whose
// beeps one test counts, and then installs the Qt backend.
class UiQt : public ::testing::Test {
 protected:
  void SetUp() override {
    td::Reset();
    ui::headless::Reset();
    ui_qt::Install();
  }
  void TearDown() override {
    // The hook is cleared before uninstalling so that it cannot run with this test's `drive` for a
    // dialog shown later.
    ui_qt::SetShownHook(nullptr);
    ui_qt::Uninstall();
  }

  // Runs `dialogTemplate` under Qt; `drive` acts once the window is shown. A dialog
  // still open after ten seconds is ended with -2 so a broken test cannot hang.
  int Run(std::function<void(ui::Dialog*, QDialog*)> drive,
          const ui::DialogTemplate& dialogTemplate = td::kTemplate,
          ui::DialogProc proc = td::Proc) {
    // The window is the timer's context object, so Qt drops the ten-second fallback if that widget
    // is destroyed first.
    ui_qt::SetShownHook([drive](ui::Dialog* d) {
      QDialog* window = ui_qt::DialogWidget(d);
      QTimer::singleShot(10000, window, [d] { ui::EndDialog(d, -2); });
      drive(d, window);
    });
    // Blocks until the dialog ends and returns the value given to EndDialog, for example 7 when
    // the test procedure handles OK.
    return ui::RunModalDialog(dialogTemplate, proc, nullptr);
  }

  // QTest presses and releases at the widget's centre, so the backend receives a real press and
  // release pair, not a synthesized command.
  static void Click(ui::Dialog* d, int id) {
    QTest::mouseClick(ui_qt::ControlWidget(d, id), Qt::LeftButton);
  }

  static bool Logged(const std::string& line) {
    return std::find(td::log.begin(), td::log.end(), line) != td::log.end();
  }
};

// The original platform's MulDiv, written out again for an independent check.
int Scale(int units, int base, int per) { return (2 * units * base + per) / (2 * per); }

TEST_F(UiQt, EveryControlSitsAtItsTemplatePlace) {
  Run([](ui::Dialog* d, QDialog* window) {
    QFontMetrics metrics(window->font());
    int letters = metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Derives the base units from font metrics. The average width of 52 letters is halved and
    // rounded: for 312 pixels, 312 / 26 = 12 and (12 + 1) / 2 = 6.
    int bx = (letters / 26 + 1) / 2, by = metrics.height();
    EXPECT_EQ(ui_qt::BaseUnits(d), QSize(bx, by));
    // An 8-point sans-serif dialog font: a few pixels wide, about twice as high.
    EXPECT_GE(bx, 4);
    EXPECT_LE(bx, 10);
    EXPECT_GE(by, 10);
    EXPECT_LE(by, 20);
    const ui::DialogTemplate& t = td::kTemplate;
    // With bx = 7, the width of 230 units becomes (2·230·7 + 4) / 8 = 403, which is 402.5 rounded
    // up.
    EXPECT_EQ(window->size(), QSize(Scale(t.width, bx, 4), Scale(t.height, by, 8)));
    for (int i = 0; i < t.controlCount; ++i) {
      const ui::ControlTemplate& c = t.controls[i];
      QWidget* w = ui_qt::ControlWidgetAt(d, i);
      ASSERT_NE(w, nullptr);
      EXPECT_EQ(w->geometry(), QRect(Scale(c.x, bx, 4), Scale(c.y, by, 8), Scale(c.width, bx, 4),
                                     Scale(c.height, by, 8)))
          << "control " << i << " (id " << c.id << ")";
    }
    EXPECT_EQ(window->windowTitle(), "Test dialog");
    // The template marks this static kHidden, so it must be built but not shown.
    EXPECT_FALSE(ui_qt::ControlWidget(d, td::kHiddenNote)->isVisible());
    auto* ok = qobject_cast<QPushButton*>(ui_qt::ControlWidget(d, td::kOk));
    ASSERT_NE(ok, nullptr);
    // The control is a kDefPushButton in the template, and it must become Qt's default button.
    EXPECT_TRUE(ok->isDefault());
    auto* list = qobject_cast<QTreeView*>(ui_qt::ControlWidget(d, td::kList));
    ASSERT_NE(list, nullptr);
    QApplication::processEvents();  // appended rows are announced at the next turn
    EXPECT_EQ(list->model()->rowCount(), 5);
    EXPECT_EQ(list->model()->headerData(1, Qt::Horizontal).toString(), "Ident");
    // The procedure's column width arrives unscaled in pixels, unlike template geometry.
    EXPECT_EQ(list->columnWidth(0), 155);
    // Ending the dialog lets Run return. Otherwise the ten-second timer would end it with -2.
    Click(d, td::kOk);
  });
}

TEST_F(UiQt, AClickSendsItsCommandAfterTheEditsLostFocus) {
  int result = Run([](ui::Dialog* d, QDialog* window) {
    auto* name = ui_qt::ControlWidget(d, td::kName);
    QTest::mouseClick(name, Qt::LeftButton);
    QTest::keyClicks(name, "ZURICH");
    EXPECT_EQ(ui::GetItemText(d, td::kName), "ZURICH");
    Click(d, td::kAdd);
    // Clicking a push button moves the focus onto it, both in the model and in Qt.
    EXPECT_EQ(ui::FocusedItem(d), td::kAdd);
    EXPECT_EQ(window->focusWidget(), ui_qt::ControlWidget(d, td::kAdd));
    Click(d, td::kOk);
  });
  // 7 is the value the test procedure ends with when it handles OK.
  EXPECT_EQ(result, 7);
  auto lost = std::find(td::log.begin(), td::log.end(), "cmd 102 lost");
  ASSERT_NE(lost, td::log.end());
  // Checks that an entry follows before dereferencing it. The lost-focus entry must directly
  // precede the click entry.
  ASSERT_NE(lost + 1, td::log.end());
  EXPECT_EQ(*(lost + 1), "cmd 200 clicked");
}

TEST_F(UiQt, TypingFollowsTheLimitsAndAFieldInErrorKeepsTheFocus) {
  Run([](ui::Dialog* d, QDialog* window) {
    auto* ident = ui_qt::ControlWidget(d, td::kIdent);
    QTest::mouseClick(ident, Qt::LeftButton);
    QTest::keyClicks(ident, "ABCDEFG");
    // LimitText(5) from the init handler cuts "ABCDEFG" to "ABCDE".
    EXPECT_EQ(ui::GetItemText(d, td::kIdent), "ABCDE");
    auto* degrees = qobject_cast<QLineEdit*>(ui_qt::ControlWidget(d, td::kDegrees));
    QTest::mouseClick(degrees, Qt::LeftButton);
    QTest::keyClicks(degrees, "2x00");
    // The field is digits-only, so the "x" is dropped, and "200" fits the limit of 3.
    EXPECT_EQ(degrees->text(), "200");
    Click(d, td::kAdd);
    // Leaving the field with 200 > 180 makes the procedure select all the text, take the focus
    // back and beep. The Add click therefore does not move the focus.
    EXPECT_EQ(ui::FocusedItem(d), td::kDegrees);
    EXPECT_EQ(window->focusWidget(), degrees);
    EXPECT_EQ(degrees->selectedText(), "200");
    QTest::keyClicks(degrees, "90");  // replaces the selected value
    EXPECT_EQ(ui::GetItemText(d, td::kDegrees), "90");
    Click(d, td::kOk);
  });
  // There is only one beep, because 90 passes the ≤ 180 check when OK is clicked.
  EXPECT_EQ(ui::headless::Beeps().size(), 1u);
}

TEST_F(UiQt, EscapeAndTheCloseBoxDoNothingUnlessHandled) {
  int result = Run([](ui::Dialog* d, QDialog* window) {
    QTest::keyClick(ui_qt::ControlWidget(d, td::kIdent), Qt::Key_Escape);
    QTest::keyClick(window, Qt::Key_Escape);
    window->close();
    // The procedure has no case for command 2, and handleClose is false after Reset, so neither
    // Escape nor the close box ends the dialog.
    EXPECT_FALSE(d->ended);
    EXPECT_TRUE(window->isVisible());
    QTest::keyClick(ui_qt::ControlWidget(d, td::kName), Qt::Key_Return);  // the default button
  });
  EXPECT_EQ(result, 7);
  // Exactly three "cmd 2 clicked" entries are required from these three actions, and the close box
  // must also reach the procedure as "close".
  EXPECT_EQ(std::count(td::log.begin(), td::log.end(), "cmd 2 clicked"), 3);
  EXPECT_TRUE(Logged("close"));
}

TEST_F(UiQt, EnterWithoutADefaultButtonDoesNotClickAnything) {
  int result = Run(
      [](ui::Dialog* d, QDialog*) {
        QTest::keyClick(ui_qt::ControlWidget(d, 10), Qt::Key_Return);
        EXPECT_FALSE(d->ended);
        Click(d, 11);
      },
      td::kPlainTemplate, td::PlainProc);
  EXPECT_EQ(result, 1);
  // Enter still delivers command 1, which PlainProc ignores. The exact log pins that order: that
  // command, then the edit losing focus, then the click.
  EXPECT_EQ(td::log, (std::vector<std::string>{"cmd 1 clicked", "cmd 10 lost", "cmd 11 clicked"}));
}

// The window's keys come to the same rule as the headless ones: Enter never presses
// a disabled default button, nor a focused push button that disabled itself.
TEST_F(UiQt, EnterNeverPressesADisabledDefaultButton) {
  int result = Run(
      [](ui::Dialog* d, QDialog* window) {
        // The first focus passed over the edit the template disables.
        EXPECT_EQ(ui::FocusedItem(d), td::kGatedSecond);
        EXPECT_EQ(window->focusWidget(), ui_qt::ControlWidget(d, td::kGatedSecond));
        ui::EnableItem(d, td::kGatedOk, false);
        // Enter with the default button disabled must not end the dialog.
        QTest::keyClick(ui_qt::ControlWidget(d, td::kGatedSecond), Qt::Key_Return);
        EXPECT_FALSE(d->ended);
        ui::EnableItem(d, td::kGatedOk, true);
        Click(d, td::kGatedApply);
        // GatedProc disables Apply when it is clicked. The focus stays on the now-disabled button,
        // and Enter from there is refused too.
        EXPECT_FALSE(ui_qt::ControlWidget(d, td::kGatedApply)->isEnabled());
        EXPECT_EQ(ui::FocusedItem(d), td::kGatedApply);
        QTest::keyClick(window, Qt::Key_Return);
        EXPECT_FALSE(d->ended);
        QWidget* third = ui_qt::ControlWidget(d, td::kGatedThird);
        QTest::mouseClick(third, Qt::LeftButton);
        QTest::keyClick(third, Qt::Key_Return);  // the default button, enabled again
      },
      td::kGatedTemplate, td::GatedProc);
  EXPECT_EQ(result, td::kGatedOk);
  // The exact log shows that neither refused Enter reached the procedure. Only the edit reports
  // losing focus, because buttons do not.
  EXPECT_EQ(td::log, (std::vector<std::string>{"cmd 31 lost", "cmd 33 clicked", "cmd 34 clicked"}));
}

TEST_F(UiQt, RowClicksSelectAndFocusThroughTheModel) {
  Run([](ui::Dialog* d, QDialog*) {
    auto* list = qobject_cast<QTreeView*>(ui_qt::ControlWidget(d, td::kList));
    // Lets the appended rows reach the view before their rectangles are asked for.
    QApplication::processEvents();
    QWidget* rows = list->viewport();
    QPoint third = list->visualRect(list->model()->index(2, 0)).center();
    QTest::mouseClick(rows, Qt::LeftButton, {}, third);
    EXPECT_EQ(ui::ListViewSelectedRow(d, td::kList), 2);
    EXPECT_EQ(ui::ListViewFocusedRow(d, td::kList), 2);
    EXPECT_TRUE(list->selectionModel()->isRowSelected(2, QModelIndex()));
    // A point 3 pixels above the viewport's bottom edge, which the test assumes lies below the
    // five rows.
    QPoint below(10, rows->height() - 3);
    QTest::mouseClick(rows, Qt::LeftButton, {}, below);
    // Clicking empty space clears the selection but keeps the focused row at 2.
    EXPECT_EQ(ui::ListViewSelectedRow(d, td::kList), -1);
    EXPECT_EQ(ui::ListViewFocusedRow(d, td::kList), 2);
    EXPECT_TRUE(list->selectionModel()->selectedRows().isEmpty());
    QTest::mouseDClick(rows, Qt::LeftButton, {}, third);
    // Ctrl+Down moves the focus only; Down moves and selects.
    QTest::keyClick(list, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(ui::ListViewSelectedRow(d, td::kList), 2);
    EXPECT_EQ(ui::ListViewFocusedRow(d, td::kList), 3);
    QTest::keyClick(list, Qt::Key_Down);
    // After Ctrl+Down the focus was on row 3, so Down moves the focus to row 4 and selects it.
    EXPECT_EQ(ui::ListViewSelectedRow(d, td::kList), 4);
    Click(d, td::kOk);
  });
  // The focused and selected rows are read inside the notify handler. This shows that the model is
  // already updated when the procedure is told of a click, including a click on no row (-1).
  EXPECT_TRUE(Logged("notify 400 click row -1 focused 2 selected -1"));
  EXPECT_TRUE(Logged("notify 400 dblclick row 2 focused 2 selected 2"));
}

TEST_F(UiQt, RadioGroupsAndPushLikeButtonsShowTheModel) {
  Run([](ui::Dialog* d, QDialog*) {
    Click(d, td::kSouth);
    auto* north = qobject_cast<QAbstractButton*>(ui_qt::ControlWidget(d, td::kNorth));
    auto* south = qobject_cast<QAbstractButton*>(ui_qt::ControlWidget(d, td::kSouth));
    // North and South form one kGroupStart group, so checking South clears North. East, in its own
    // group, keeps the check set at init.
    EXPECT_FALSE(north->isChecked());
    EXPECT_TRUE(south->isChecked());
    EXPECT_TRUE(ui::IsItemChecked(d, td::kEast));
    Click(d, td::kAirports);
    EXPECT_TRUE(ui::IsItemChecked(d, td::kAirports));
    EXPECT_TRUE(
        qobject_cast<QAbstractButton*>(ui_qt::ControlWidget(d, td::kAirports))->isChecked());
    Click(d, td::kOk);
  });
}

TEST_F(UiQt, MessageBoxesAnswerWithTheButtonPressedAndTimersRun) {
  Run([](ui::Dialog* d, QDialog*) {
    // Scheduled before the click, because the message box blocks inside Click until it is
    // answered. After 50 ms the timer finds the box as the active modal widget and presses Cancel.
    QTimer::singleShot(50, [] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->windowTitle(), "INFO from Test");
      EXPECT_EQ(box->text(), "Sure?");
      box->button(QMessageBox::Cancel)->click();
    });
    Click(d, td::kAsk);
    Click(d, td::kTimer);
    // The timer set by the Timer button fires every 1000 ms. Waiting 1300 ms lets it fire at least
    // once while the dialog runs.
    QTest::qWait(1300);
    Click(d, td::kOk);
  });
  // "box 2" is the value MessageBox returned for Cancel, as logged by the procedure.
  EXPECT_TRUE(Logged("box 2"));
  EXPECT_TRUE(Logged("timer 1"));
}

}  // namespace
