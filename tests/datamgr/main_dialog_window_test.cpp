// The data manager's main dialog as a real Qt window (offscreen): the controls at
// their template places, a coordinate field in error keeping the focus through a
// click on a program button, Escape and the window's close doing nothing, and a
// leg typed, added and sent to the GPS memory with real mouse and key events.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "datamgr_fixture.h"
#include "qt_backend.h"
#include "ui/dialog_model.h"
#include "ui/list_view.h"

namespace dmtest {
namespace {

class MainDialogWindow : public DataManagerTest {
 protected:
  void SetUp() override {
    DataManagerTest::SetUp();
    ui_qt::Install();
  }
  void TearDown() override {
    ui_qt::SetShownHook(nullptr);
    ui_qt::Uninstall();
    DataManagerTest::TearDown();
  }

  // Opens the dialog under Qt; `drive` acts once the window is shown. A dialog
  // still open after ten seconds is ended so a broken test cannot hang.
  int RunWindow(std::function<void(ui::Dialog*, QDialog*)> drive) {
    ui_qt::SetShownHook([drive](ui::Dialog* d) {
      QDialog* window = ui_qt::DialogWidget(d);
      QTimer::singleShot(10000, window, [d] { ui::EndDialog(d, -2); });
      drive(d, window);
    });
    return OpenWithoutScript();
  }

  static void Click(ui::Dialog* d, int id) {
    QTest::mouseClick(ui_qt::ControlWidget(d, id), Qt::LeftButton);
  }
  static void TypeInto(ui::Dialog* d, int id, const char* text) {
    QWidget* edit = ui_qt::ControlWidget(d, id);
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClicks(edit, text);
  }
};

static bool Flashing(ui::Dialog* d, int id) {
  return ui_qt::ControlWidget(d, id)->styleSheet().contains("background-color");
}

// The line beside the field that says the refusal in the window ("" when hidden).
static QString RefusalLine(QDialog* window) {
  auto* line = window->findChild<QLabel*>("tervaneRefusal");
  return line && !line->isHidden() ? line->text() : QString();
}

// A refusal is said in words on the field concerned: its tooltip holds the reason
// and the allowed range, and that field flashes, not the button that was clicked.
TEST_F(MainDialogWindow, ARefusalIsSaidOnTheFieldConcerned) {
  WriteGpsMemory(Legs(1));
  RunWindow([](ui::Dialog* d, QDialog* window) {
    TypeInto(d, kLatDeg, "9a");  // the letter is refused as it is typed
    QApplication::processEvents();
    EXPECT_EQ(ui::GetItemText(d, kLatDeg), "9");
    EXPECT_TRUE(ui_qt::ControlWidget(d, kLatDeg)->toolTip().startsWith("Only digits"))
        << ui_qt::ControlWidget(d, kLatDeg)->toolTip().toStdString();
    QTest::qWait(400);  // the flash is over
    QTest::keyClick(ui_qt::ControlWidget(d, kLatDeg), Qt::Key_End);
    QTest::keyClicks(ui_qt::ControlWidget(d, kLatDeg), "1");  // 91
    ASSERT_EQ(ui::GetItemText(d, kLatDeg), "91");
    TypeInto(d, kName, "X");  // the latitude loses the focus: out of range
    EXPECT_TRUE(Flashing(d, kLatDeg));
    EXPECT_TRUE(ui_qt::ControlWidget(d, kLatDeg)
                    ->toolTip()
                    .contains("Latitude degrees 91 is out of range: 0 to 90"))
        << ui_qt::ControlWidget(d, kLatDeg)->toolTip().toStdString();
    EXPECT_EQ(RefusalLine(window), "Latitude degrees 91 is out of range: 0 to 90");
    QTest::qWait(400);  // the flash is over
    // Corrected; then Add with an empty ident: the ident says why, the Add button
    // does not flash.
    QTest::keyClick(ui_qt::ControlWidget(d, kLatDeg), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(ui_qt::ControlWidget(d, kLatDeg), "47");
    for (int id : {kLonDeg, kLonMin, kLonSec, kLatMin, kLatSec}) TypeInto(d, id, "0");
    Click(d, kAdd);
    EXPECT_TRUE(Flashing(d, kIdent));
    EXPECT_FALSE(Flashing(d, kAdd));
    EXPECT_TRUE(ui_qt::ControlWidget(d, kIdent)->toolTip().startsWith("Ident is empty: 1 to 5"))
        << ui_qt::ControlWidget(d, kIdent)->toolTip().toStdString();
    EXPECT_EQ(RefusalLine(window), "Ident is empty: 1 to 5 characters");
    EXPECT_EQ(ui::ListViewRowCount(d, kLegList), 1);
    TypeInto(d, kIdent, "LSZH");
    Click(d, kAdd);
    EXPECT_EQ(RefusalLine(window), "");  // taken: nothing more to say
    ui::EndDialog(d, 1);
  });
}

// The window opens where the user left it the last time (TervData.ini).
TEST_F(MainDialogWindow, TheWindowOpensWhereTheLastSessionLeftIt) {
  WriteGpsMemory(Legs(1));
  QPoint first;
  RunWindow([&first](ui::Dialog* d, QDialog* window) {
    first = window->pos() + QPoint(-40, -30);
    window->move(first);
    QApplication::processEvents();
    Click(d, kOk);
  });
  RunWindow([&first](ui::Dialog* d, QDialog* window) {
    EXPECT_EQ(window->pos(), first);
    Click(d, kOk);
  });
}

struct Place {
  int id, x, y, width, height;
};

TEST_F(MainDialogWindow, ControlsSitAtTheirTemplatePlaces) {
  WriteGpsMemory(Legs(2));
  RunWindow([](ui::Dialog* d, QDialog*) {
    const Place places[] = {
        {kOk, 325, 249, 42, 17},         {kIdent, 36, 145, 37, 12},   {kLatSec, 138, 181, 14, 12},
        {kLonDeg, 67, 206, 18, 12},      {kStatus, 65, 232, 114, 15}, {kLegList, 193, 137, 174, 91},
        {kDatabaseList, 7, 15, 360, 91}, {1049, 308, 120, 59, 12},    {kSetting, 7, 3, 38, 11}};
    for (const Place& p : places) {
      EXPECT_EQ(ui_qt::ControlWidget(d, p.id)->geometry(),
                ui_qt::DialogUnitsToPixels(d, p.x, p.y, p.width, p.height))
          << p.id;
    }
    auto* legs = qobject_cast<QTreeView*>(ui_qt::ControlWidget(d, kLegList));
    ASSERT_NE(legs, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(legs->model()->rowCount(), 2);
    EXPECT_EQ(legs->model()->data(legs->model()->index(1, 0)).toString(), "POINT 02");
    EXPECT_FALSE(ui_qt::ControlWidget(d, kBusyNotice)->isVisible());
    Click(d, kOk);
  });
}

TEST_F(MainDialogWindow, AFieldInErrorKeepsTheFocusAndOnlyOkLeaves) {
  WriteGpsMemory(Legs(2));
  int result = RunWindow([](ui::Dialog* d, QDialog* window) {
    TypeInto(d, kLonDeg, "200");
    Click(d, kLoadProgram);
    EXPECT_EQ(ui::FocusedItem(d), kLonDeg);
    EXPECT_EQ(window->focusWidget(), ui_qt::ControlWidget(d, kLonDeg));
    EXPECT_TRUE(ui::headless::FileDialogs().empty());
    QTest::keyClick(window, Qt::Key_Escape);
    window->close();
    EXPECT_FALSE(d->ended);
    EXPECT_TRUE(window->isVisible());
    QTest::keyClicks(ui_qt::ControlWidget(d, kLonDeg), "20");  // replaces the selection
    EXPECT_EQ(ui::GetItemText(d, kLonDeg), "20");
    // Enter alone is refused while the field has not been checked again.
    QTest::keyClick(ui_qt::ControlWidget(d, kLonDeg), Qt::Key_Return);
    EXPECT_FALSE(d->ended);
    QTest::keyClick(ui_qt::ControlWidget(d, kLonDeg), Qt::Key_Tab);
    EXPECT_EQ(ui::FocusedItem(d), kLonMin);
    QTest::keyClick(ui_qt::ControlWidget(d, kLonMin), Qt::Key_Return);  // OK, the default
    EXPECT_TRUE(d->ended);
    EXPECT_EQ(d->result, 0);
  });
  EXPECT_EQ(result, 1);
}

TEST_F(MainDialogWindow, ALegTypedAndAddedIsSentToTheGpsMemory) {
  WriteGpsMemory(Legs(1));
  RunWindow([](ui::Dialog* d, QDialog*) {
    TypeInto(d, kIdent, "LSZH");
    TypeInto(d, kName, "ZURICH");
    TypeInto(d, kLonDeg, "8");
    TypeInto(d, kLonMin, "33");
    TypeInto(d, kLonSec, "0");
    TypeInto(d, kLatDeg, "47");
    TypeInto(d, kLatMin, "27");
    TypeInto(d, kLatSec, "30");
    Click(d, kAdd);
    EXPECT_EQ(ui::GetItemText(d, kStatus), "NEW OR MODIFIED DATA");
    Click(d, kLoadToGps);
    EXPECT_EQ(ui::GetItemText(d, kStatus), "ACTUAL GPS MEMORY");
    Click(d, kOk);
  });
  std::vector<ProgramLeg> legs = ReadProgram(GpsMemory());
  ASSERT_EQ(legs.size(), 2u);
  EXPECT_STREQ(legs[1].ident, "LSZH");
  EXPECT_DOUBLE_EQ(double(legs[1].latitude.decimalMinutes), 27.5);
}

}  // namespace
}  // namespace dmtest
