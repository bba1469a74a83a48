// Finding a record in a long database list: type-ahead (headless and under Qt, the
// platform's list-view behaviour), and under Qt the find field and the sort by a
// column header, which change only what the view shows: a double-click on a
// filtered, sorted row transfers that row's record, and the dialog's rows keep
// their order.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <iostream>

#include "datamgr_fixture.h"
#include "qt_backend.h"
#include "ui/dialog_model.h"
#include "ui/list_view.h"

namespace dmtest {
namespace {

constexpr int kEuropa = 1041;  // slot 4, key EUR

// Rows 0..5 as named; 40 filler rows follow so that the last rows lie below the
// first page.
const char* const kNamed[] = {
    "LONDON HEATHROW;EGLL;N 51* 28.24m;W  0* 27.72m;83\r\n",
    "LONDON GATWICK;EGKK;N 51* 8.88m;W  0* 11.42m;202\r\n",
    "LYON ST EXUPERY;LFLL;N 45* 43.55m;E  5* 5.43m;821\r\n",
    "PARIS CHARLES DE GAULLE;LFPG;N 49* 0.58m;E  2* 32.92m;392\r\n",
    "PARIS ORLY;LFPO;N 48* 43.43m;E  2* 22.78m;291\r\n",
    "GENEVA;LSGG;N 46* 14.30m;E  6* 6.55m;1411\r\n",
};

std::string Airports(int fillers) {
  std::string text;
  for (const char* line : kNamed) text += line;
  for (int i = 0; i < fillers; ++i) {
    char line[96];
    std::snprintf(line, sizeof line, "MID FIELD %04d;X%03d;N 50* 0.00m;E  1* 0.00m;100\r\n", i, i);
    text += line;
  }
  text += "ZURICH;LSZH;N 47* 27.50m;E  8* 33.50m;1416\r\n";
  return text;
}

class DatabaseList : public DataManagerTest {
 protected:
  void SetUp() override {
    DataManagerTest::SetUp();
    fs::create_directories(Dir() / "TERVANE/FS98dtb");
    WriteGpsMemory(Legs(1));
  }
  void WriteAirports(const std::string& text) {
    enginetest::WriteFile(Dir() / "TERVANE/FS98dtb/A_EUR.dtb", text);
  }
};

// One step of a type-ahead session: a pause, the keys typed, the row selected.
struct TypeAheadStep {
  uint64_t pauseMs;
  const char* keys;
  int expectedRow;  // -1: nothing matched, the selection stays
  int selectedAfter;
};

TEST_F(DatabaseList, TypeAheadSelectsTheFirstRowStartingWithWhatIsTyped) {
  WriteAirports(Airports(40));
  const int zurich = 46;
  const TypeAheadStep steps[] = {
      {0, "p", 3, 3},               // PARIS CHARLES DE GAULLE
      {0, "p", 4, 4},               // the same letter again: the next P row
      {0, "p", 3, 3},               // ... and round to the first
      {1000, "lo", 0, 0},           // a pause starts anew: LONDON HEATHROW
      {300, "ndon g", 1, 1},        // within the pause the search grows
      {1000, "LY", 2, 2},           // case is ignored
      {1000, "x", -1, 2},           // no match: the selection stays
      {999, "z", -1, 2},            // "xz" matches nothing either
      {1000, "z", zurich, zurich},  // below the first page: scrolled into view
      {1000, "zurich airport", -1, zurich},
  };
  Run([&](User& u) {
    u.Click(kAirports);
    u.Click(kEuropa);
    ASSERT_EQ(u.RowCount(kDatabaseList), zurich + 1);
    for (const TypeAheadStep& step : steps) {
      SCOPED_TRACE(std::string("typed \"") + step.keys + "\" after " +
                   std::to_string(step.pauseMs) + " ms");
      if (step.pauseMs > 0) u.Wait(step.pauseMs);
      EXPECT_EQ(u.TypeAhead(kDatabaseList, step.keys), step.expectedRow);
      EXPECT_EQ(u.SelectedRow(kDatabaseList), step.selectedAfter);
      EXPECT_EQ(u.FocusedRow(kDatabaseList), step.selectedAfter);
      EXPECT_TRUE(u.RowFullyVisible(kDatabaseList, step.selectedAfter));
    }
    // The selection is the record a double-click transfers.
    u.DoubleClickRow(kDatabaseList, u.FocusedRow(kDatabaseList));
    EXPECT_EQ(u.Text(kIdent), "LSZH");
    u.Click(kOk);
  });
}

// Names as the database files hold them (Windows-1252), accents and all.
const char kAccented[] =
    "Leeds Bradford Airport;LBIA;N 53* 51.95m;W  1* 39.64m;681\r\n"
    "Zielona G\xf3ra-Babimost Airport;EPZG;N 52* 8.30m;E 15* 47.90m;194\r\n"
    "S\xe3o Paulo/Guarulhos Airport;SBGR;S 23* 26.15m;W 46* 28.38m;2459\r\n"
    "Z\xfcrich Airport;LSZH;N 47* 27.50m;E  8* 32.95m;1416\r\n";

// Type-ahead ignores accents as it ignores case: "zur" is Zürich, not the first Z.
TEST_F(DatabaseList, TypeAheadIgnoresAccents) {
  WriteAirports(kAccented);
  const TypeAheadStep steps[] = {
      {0, "zur", 3, 3},           // Zürich, past Zielona Góra
      {1000, "sao p", 2, 2},      // São Paulo
      {1000, "zielona g", 1, 1},  // ó typed as o
      {1000, "zx", -1, 3},        // "z" went on to Zürich, "zx" finds nothing: it stays
  };
  Run([&](User& u) {
    u.Click(kAirports);
    u.Click(kEuropa);
    for (const TypeAheadStep& step : steps) {
      SCOPED_TRACE(step.keys);
      if (step.pauseMs > 0) u.Wait(step.pauseMs);
      EXPECT_EQ(u.TypeAhead(kDatabaseList, step.keys), step.expectedRow);
      EXPECT_EQ(u.SelectedRow(kDatabaseList), step.selectedAfter);
    }
    u.Click(kOk);
  });
}

class DatabaseListWindow : public DatabaseList {
 protected:
  void SetUp() override {
    DatabaseList::SetUp();
    ui_qt::Install();
  }
  void TearDown() override {
    ui_qt::SetShownHook(nullptr);
    ui_qt::Uninstall();
    DatabaseList::TearDown();
  }
  int RunWindow(std::function<void(ui::Dialog*, QDialog*)> drive) {
    ui_qt::SetShownHook([drive](ui::Dialog* d) {
      QDialog* window = ui_qt::DialogWidget(d);
      QTimer::singleShot(20000, window, [d] { ui::EndDialog(d, -2); });
      drive(d, window);
    });
    return OpenWithoutScript();
  }
  static QTreeView* ShowAirports(ui::Dialog* d) {
    QTest::mouseClick(ui_qt::ControlWidget(d, kAirports), Qt::LeftButton);
    QTest::mouseClick(ui_qt::ControlWidget(d, kEuropa), Qt::LeftButton);
    QApplication::processEvents();
    return qobject_cast<QTreeView*>(ui_qt::ControlWidget(d, kDatabaseList));
  }
  static QLineEdit* FindField(QDialog* window) {
    for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
      if (edit->placeholderText().startsWith("Find")) return edit;
    }
    return nullptr;
  }
  static void ClickHeader(QTreeView* list, int column) {
    QHeaderView* header = list->header();
    QPoint at(header->sectionViewportPosition(column) + 4, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
  }
  static QStringList Shown(QTreeView* list, int column) {
    QStringList cells;
    for (int r = 0; r < list->model()->rowCount(); ++r)
      cells << list->model()->index(r, column).data().toString();
    return cells;
  }
};

TEST_F(DatabaseListWindow, AFilteredSortedRowTransfersItsOwnRecord) {
  WriteAirports(Airports(40));
  RunWindow([](ui::Dialog* d, QDialog* window) {
    QTreeView* list = ShowAirports(d);
    ASSERT_EQ(list->model()->rowCount(), 47);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(0, 0)).center());
    QTest::keyClick(list, Qt::Key_F, Qt::ControlModifier);
    QLineEdit* find = FindField(window);
    ASSERT_NE(find, nullptr);
    EXPECT_TRUE(find->isVisible());
    QTest::keyClicks(find, "lf");  // any column: the idents LFLL, LFPG, LFPO
    EXPECT_EQ(Shown(list, 1), (QStringList{"LFLL", "LFPG", "LFPO"}));
    QTest::keyClicks(find, "p");
    EXPECT_EQ(Shown(list, 1), (QStringList{"LFPG", "LFPO"}));
    ClickHeader(list, 1);  // ascending
    EXPECT_EQ(Shown(list, 1), (QStringList{"LFPG", "LFPO"}));
    ClickHeader(list, 1);  // descending
    EXPECT_EQ(Shown(list, 1), (QStringList{"LFPO", "LFPG"}));
    // The dialog's rows keep their order and indices.
    EXPECT_EQ(ui::ListViewGetCell(d, kDatabaseList, 3, 1), "LFPG");
    EXPECT_EQ(ui::ListViewGetCell(d, kDatabaseList, 4, 1), "LFPO");
    // The first row shown is model row 4: PARIS ORLY.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                       list->visualRect(list->model()->index(0, 0)).center());
    EXPECT_EQ(ui::ListViewFocusedRow(d, kDatabaseList), 4);
    EXPECT_EQ(ui::GetItemText(d, kIdent), "LFPO");
    EXPECT_EQ(ui::GetItemText(d, kName), "PARIS ORLY");
    // Keys move through the rows as shown: Down from PARIS ORLY is LFPG.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(ui::ListViewSelectedRow(d, kDatabaseList), 3);
    // Escape closes the find field and shows every row again, still sorted.
    find->setFocus();
    QTest::keyClick(find, Qt::Key_Escape);
    EXPECT_FALSE(find->isVisible());
    EXPECT_EQ(list->model()->rowCount(), 47);
    EXPECT_FALSE(d->ended);  // Escape in the field is not the dialog's
    ClickHeader(list, 1);    // a third click: the file's order again
    EXPECT_EQ(Shown(list, 1).first(), "EGLL");
    // Type-ahead under Qt.
    list->setFocus();
    QTest::keyClicks(list, "zu");
    EXPECT_EQ(ui::ListViewSelectedRow(d, kDatabaseList), 46);
    ui::EndDialog(d, 1);
  });
}

TEST_F(DatabaseListWindow, AWindowMadeLargerGrowsItsDatabaseList) {
  WriteAirports(Airports(40));
  RunWindow([](ui::Dialog* d, QDialog* window) {
    QTreeView* list = ShowAirports(d);
    QWidget* ok = ui_qt::ControlWidget(d, kOk);
    QWidget* legs = ui_qt::ControlWidget(d, kLegList);
    QRect listBefore = list->geometry(), legsBefore = legs->geometry();
    QPoint okBefore = ok->pos();
    EXPECT_EQ(window->minimumSize(), window->size());
    window->resize(window->width() + 100, window->height() + 150);
    QApplication::processEvents();
    EXPECT_EQ(list->geometry(), listBefore.adjusted(0, 0, 100, 150));
    // What lies below the list moves down, keeping its size.
    EXPECT_EQ(ok->pos(), okBefore + QPoint(0, 150));
    EXPECT_EQ(legs->geometry(), legsBefore.translated(0, 150));
    ui::EndDialog(d, 1);
  });
}

// Enter in the find field or the list opens the row found, as a double-click; it
// never reaches OK, so three Enters after an edit keep the dialog and the edit.
// The discard question, asked by OK, keeps the program on Enter (Cancel).
TEST_F(DatabaseListWindow, EnterInTheFindFieldOrTheListOpensTheRowNotTheDialogsOk) {
  WriteAirports(Airports(40));
  const std::string before = enginetest::ReadFile(GpsMemory());
  RunWindow([](ui::Dialog* d, QDialog* window) {
    QTreeView* list = ShowAirports(d);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(0, 0)).center());
    QTest::keyClick(list, Qt::Key_F, Qt::ControlModifier);
    QLineEdit* find = FindField(window);
    ASSERT_NE(find, nullptr);
    QTest::keyClicks(find, "lsgg");
    QTest::keyClick(find, Qt::Key_Return);  // the row found goes to the leg editor
    EXPECT_EQ(ui::GetItemText(d, kIdent), "LSGG");
    QTest::mouseClick(ui_qt::ControlWidget(d, kAdd), Qt::LeftButton);
    ASSERT_EQ(ui::ListViewRowCount(d, kLegList), 2);
    // The sequence: the list, Ctrl+F, a search, three Enters.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(0, 0)).center());
    QTest::keyClick(list, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(find, "lfpo");
    QTest::keyClick(find, Qt::Key_Return);
    QTest::keyClick(list, Qt::Key_Return);
    QTest::keyClick(list, Qt::Key_Enter);
    EXPECT_FALSE(d->ended);
    EXPECT_EQ(ui::GetItemText(d, kIdent), "LFPO");
    EXPECT_EQ(ui::ListViewRowCount(d, kLegList), 2);
    // A search that finds nothing: Enter takes nothing and closes nothing.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(find, "nowhere");
    QTest::keyClick(find, Qt::Key_Return);
    EXPECT_FALSE(d->ended);
    EXPECT_EQ(ui::GetItemText(d, kIdent), "LFPO");
    // OK asks; Enter in the question answers Cancel.
    bool asked = false;
    QTimer::singleShot(50, [&asked] {
      QWidget* box = QApplication::activeModalWidget();
      asked = box != nullptr && box->windowTitle() == "INFO from TervData";
      if (box) QTest::keyClick(box, Qt::Key_Return);
    });
    QTest::mouseClick(ui_qt::ControlWidget(d, kOk), Qt::LeftButton);
    EXPECT_TRUE(asked);
    EXPECT_FALSE(d->ended);
    EXPECT_EQ(ui::ListViewRowCount(d, kLegList), 2);
    ui::EndDialog(d, 1);
  });
  EXPECT_EQ(enginetest::ReadFile(GpsMemory()), before);
}

// The find field ignores accents, says "no match" when it leaves the list empty,
// and a double-click on the emptied list takes nothing (not the row selected
// before the search, which it hides).
TEST_F(DatabaseListWindow, TheFindFieldIgnoresAccentsAndAnEmptiedListTakesNothing) {
  WriteAirports(kAccented);
  RunWindow([](ui::Dialog* d, QDialog* window) {
    QTreeView* list = ShowAirports(d);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(0, 0)).center());  // LBIA
    QTest::keyClick(list, Qt::Key_F, Qt::ControlModifier);
    QLineEdit* find = FindField(window);
    ASSERT_NE(find, nullptr);
    const struct {
      const char* typed;
      QStringList idents;
    } searches[] = {
        {"zurich", {"LSZH"}},
        {"sao paulo", {"SBGR"}},
        {"GORA", {"EPZG"}},
        {"airport", {"LBIA", "EPZG", "SBGR", "LSZH"}},
    };
    auto noMatchShown = [list] {
      for (QLabel* label : list->viewport()->findChildren<QLabel*>())
        if (label->isVisible() && label->text().startsWith("no match")) return true;
      return false;
    };
    for (const auto& search : searches) {
      find->clear();
      QTest::keyClicks(find, search.typed);
      EXPECT_EQ(Shown(list, 1), search.idents) << search.typed;
      EXPECT_FALSE(noMatchShown()) << search.typed;
    }
    find->clear();
    QTest::keyClicks(find, "nowhere");
    EXPECT_EQ(list->model()->rowCount(), 0);
    EXPECT_TRUE(noMatchShown());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(ui::GetItemText(d, kIdent), "");
    // Type-ahead that finds nothing says so too.
    find->clear();
    QTest::keyClick(find, Qt::Key_Escape);
    EXPECT_FALSE(noMatchShown());
    list->setFocus();
    QTest::keyClicks(list, "qq");
    EXPECT_TRUE(noMatchShown());
    ui::EndDialog(d, 1);
  });
}

// The figure for the note: filtering 1,773 rows by any column as one types.
TEST_F(DatabaseListWindow, FilteringALongListTakesLittleTime) {
  WriteAirports(Airports(1773 - 7));
  RunWindow([](ui::Dialog* d, QDialog* window) {
    QTreeView* list = ShowAirports(d);
    ASSERT_EQ(list->model()->rowCount(), 1773);
    QTest::keyClick(list, Qt::Key_F, Qt::ControlModifier);
    QLineEdit* find = FindField(window);
    ASSERT_NE(find, nullptr);
    QElapsedTimer clock;
    clock.start();
    QTest::keyClicks(find, "lfp");  // three filterings of the whole list
    QApplication::processEvents();
    double ms = clock.nsecsElapsed() / 1e6;
    EXPECT_EQ(list->model()->rowCount(), 2);
    std::cout << "filtering 1773 rows: " << ms / 3 << " ms per typed character\n";
    EXPECT_LT(ms, 3000.0);  // a quadratic filter would take far longer
    ui::EndDialog(d, 1);
  });
}

}  // namespace
}  // namespace dmtest
