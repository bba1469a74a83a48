// The database area as a user meets it: the first kind click, the files a database
// button chooses (matched ignoring case), the records held per kind so that a file
// is read again only after another button was chosen, the columns of each kind,
// the lines of a file as rows, and a record's transfer into the leg editor.
#include <chrono>

#include "datamgr_fixture.h"
#include "support/fifo_watchdog.h"

namespace dmtest {
namespace {

using ui::headless::MessageBoxes;

constexpr int kEuropa = 1041;  // slot 4, key EUR
constexpr int kAfrica = 1042;  // slot 5, key AFR

class DatabaseView : public DataManagerTest {
 protected:
  void SetUp() override {
    DataManagerTest::SetUp();
    fs::create_directories(Folder());
    WriteGpsMemory(Legs(1));
  }
  fs::path Folder() const { return Dir() / "TERVANE/FS98dtb"; }
  void WriteDatabase(const char* name, const std::string& text) {
    enginetest::WriteFile(Folder() / name, text);
  }
};

const char kEuropeAirports[] =
    "LONDON HEATHROW;EGLL;N 51* 28.24m;W  0* 27.72m;83;128.07;118.50;121.90\r\n"
    "PARIS CHARLES DE GAULLE;LFPG;N 49* 0.58m;E  2* 32.92m;392\r\n";
const char kEuropeNavaids[] =
    "DETLING;VOR-DME;N 51* 18.22m;E  0* 35.83m;117.30;DET;623\n"
    "A NAVAID NAME OF THIRTY CHARS;NDB;N 50* 1.00m;E  1* 2.00m;375;ABCDEFG;12\n";

TEST_F(DatabaseView, TheFirstKindClickOnlyEnablesTheDatabaseButtons) {
  WriteDatabase("A_EUR.dtb", kEuropeAirports);
  Run([](User& u) {
    for (int id = 1038; id <= 1049; ++id) EXPECT_FALSE(u.Enabled(id)) << id;
    u.Click(kAirports);
    for (int id = 1038; id <= 1049; ++id) EXPECT_TRUE(u.Enabled(id)) << id;
    EXPECT_TRUE(u.Checked(kAirports));
    EXPECT_EQ(u.ColumnCount(kDatabaseList), 0);
    EXPECT_EQ(u.RowCount(kDatabaseList), 0);
    u.Click(kOk);
  });
}

TEST_F(DatabaseView, EachKindShowsItsFileAndIsReadAgainOnlyAfterAnotherButton) {
  WriteDatabase("A_EUR.dtb", kEuropeAirports);
  WriteDatabase("N_EUR.dtb", kEuropeNavaids);
  WriteDatabase("A_AFR.dtb", "CAIRO;HECA;N 30* 7.27m;E 31* 24.33m;382\n");
  Run([&](User& u) {
    u.Click(kAirports);
    u.Click(kEuropa);
    ASSERT_EQ(u.ColumnCount(kDatabaseList), 8);
    EXPECT_EQ(u.ColumnHeader(kDatabaseList, 7), "GND");
    EXPECT_EQ(u.ColumnWidth(kDatabaseList, 0), 171);
    EXPECT_EQ(u.ColumnAlignment(kDatabaseList, 0), ui::kAlignLeft);
    EXPECT_EQ(u.ColumnAlignment(kDatabaseList, 1), ui::kAlignCentre);
    ASSERT_EQ(u.RowCount(kDatabaseList), 2);
    EXPECT_EQ(u.Row(kDatabaseList, 0),
              (std::vector<std::string>{"LONDON HEATHROW", "EGLL", "N 51* 28.24m", "W  0* 27.72m",
                                        "83", "128.07", "118.50", "121.90"}));
    EXPECT_EQ(u.Cell(kDatabaseList, 1, 5), "");  // missing fields stay blank
    EXPECT_TRUE(u.Visible(kDatabaseList));
    EXPECT_FALSE(u.Visible(kBusyNotice));

    // Changes on disk show only when the file is read again.
    WriteDatabase("A_EUR.dtb", "CHANGED;XXXX;N 1* 0.00m;E 1* 0.00m\n");
    u.Click(kNavaids);
    ASSERT_EQ(u.ColumnCount(kDatabaseList), 7);
    EXPECT_EQ(u.ColumnHeader(kDatabaseList, 5), "Ident");
    EXPECT_EQ(u.Cell(kDatabaseList, 0, 0), "DETLING");
    u.Click(kAirports);
    EXPECT_EQ(u.Cell(kDatabaseList, 0, 0), "LONDON HEATHROW");  // no file read
    u.ClickRow(kDatabaseList, 1);
    u.Click(kEuropa);    // the chosen button again: nothing
    u.Click(kAirports);  // the shown kind again: nothing either
    EXPECT_EQ(u.Cell(kDatabaseList, 0, 0), "LONDON HEATHROW");
    EXPECT_EQ(u.SelectedRow(kDatabaseList), 1);  // the list was not filled anew
    u.Click(kAfrica);
    EXPECT_EQ(u.Cell(kDatabaseList, 0, 0), "CAIRO");
    u.Click(kEuropa);
    EXPECT_EQ(u.Cell(kDatabaseList, 0, 0), "CHANGED");  // read again after another button
    EXPECT_TRUE(u.Enabled(kOk));                        // the busy notice gave everything back
    EXPECT_FALSE(u.Enabled(kLoadToGps));
    u.Click(kOk);
  });
}

TEST_F(DatabaseView, LinesBecomeRowsWhateverTheirEnds) {
  std::string longName(300, 'L');
  WriteDatabase("A_EUR.dtb", "FIRST;AAAA\r\n\nCR LF;BBBB;x;y;1;2;3;4;extra\r\n" + longName +
                                 ";LONG\n" + "LAST;CCCC;N 1* 0.00m;E 2* 0.00m");
  Run([&](User& u) {
    u.Click(kAirports);
    u.Click(kEuropa);
    ASSERT_EQ(u.RowCount(kDatabaseList), 5);
    EXPECT_EQ(u.Row(kDatabaseList, 1), std::vector<std::string>(8, ""));  // the empty line
    EXPECT_EQ(u.Cell(kDatabaseList, 2, 7), "4");                          // extra ignored
    EXPECT_EQ(u.Cell(kDatabaseList, 3, 0), longName);  // a long line stays one record
    EXPECT_EQ(u.Cell(kDatabaseList, 3, 1), "LONG");
    EXPECT_EQ(u.Cell(kDatabaseList, 4, 3), "E 2* 0.00m");  // the last line read whole
    u.Click(kOk);
  });
}

TEST_F(DatabaseView, AMissingFileShowsTheColumnsAndNoRows) {
  Run([&](User& u) {
    u.Click(kNavaids);
    u.Click(kEuropa);
    EXPECT_EQ(u.ColumnCount(kDatabaseList), 7);
    EXPECT_EQ(u.RowCount(kDatabaseList), 0);
    u.Click(kOk);
  });
  EXPECT_TRUE(MessageBoxes().empty());
}

// A database "file" that is a FIFO is refused at once; a reader that waited on it
// would be released only by the watchdog, seconds later.
TEST_F(DatabaseView, AFileThatIsNoRegularFileShowsNoRowsAndIsNotWaitedOn) {
  // The FIFO holds a record and a writer: taken as a file, it would show the record
  // and keep the dialog waiting for the writer to leave.
  testsupport::FifoHeldOpen fifo((Folder() / "A_EUR.dtb").string(), kEuropeAirports, 3);
  ASSERT_TRUE(fifo.made());
  Run([&](User& u) {
    u.Click(kAirports);
    auto start = std::chrono::steady_clock::now();
    u.Click(kEuropa);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(u.ColumnCount(kDatabaseList), 8);
    EXPECT_EQ(u.RowCount(kDatabaseList), 0);
    u.Click(kOk);
  });
}

TEST_F(DatabaseView, ADoubleClickTransfersARecordIntoTheLegEditor) {
  WriteDatabase("A_EUR.dtb", kEuropeAirports);
  WriteDatabase("N_EUR.dtb", kEuropeNavaids);
  Run([&](User& u) {
    u.Click(kAirports);
    u.Click(kEuropa);
    u.DoubleClickRow(kDatabaseList, 0);
    EXPECT_EQ(u.Text(kIdent), "EGLL");
    EXPECT_EQ(u.Text(kName), "LONDON HEATHROW");
    EXPECT_TRUE(u.Checked(kWest));
    EXPECT_EQ(u.Text(kLonDeg), "0");
    EXPECT_EQ(u.Text(kLonMin), "27");
    EXPECT_EQ(u.Text(kLonSec), "43");
    EXPECT_EQ(u.Text(kLatDeg), "51");
    EXPECT_EQ(u.Text(kLatMin), "28");
    EXPECT_EQ(u.RowCount(kLegList), 1);  // the program is unchanged
    u.Click(kAdd);
    EXPECT_EQ(u.Row(kLegList, 1), (std::vector<std::string>{"LONDON HEATHROW", "EGLL", "2"}));
    // A navaid's ident is its sixth field, and its name is cut to 20 characters.
    u.Click(kNavaids);
    u.DoubleClickRow(kDatabaseList, 1);
    EXPECT_EQ(u.Text(kIdent), "ABCDE");
    EXPECT_EQ(u.Text(kName), "A NAVAID NAME OF THI");
    CloseConfirming(u);
  });
}

TEST_F(DatabaseView, AnIllegalCoordinateIsReportedLongitudeFirst) {
  WriteDatabase("A_EUR.dtb",
                "BAD BOTH;BADB;X 1* 0.00m;Y 1* 0.00m\n"
                "BAD LAT;BADL;Q 1* 0.00m;E 1* 0.00m\n"
                "\n");
  Run([&](User& u) {
    u.Click(kAirports);
    u.Click(kEuropa);
    for (int row : {0, 1, 2}) {
      ui::headless::AnswerMessageBox(ui::kIdOk);
      u.DoubleClickRow(kDatabaseList, row);
    }
    EXPECT_EQ(u.Text(kIdent), "");  // the editor is unchanged
    u.Click(kOk);
  });
  ASSERT_EQ(MessageBoxes().size(), 3u);
  EXPECT_EQ(MessageBoxes()[0].text, "This Database item has an illegal\nLongitude field.");
  EXPECT_EQ(MessageBoxes()[0].caption, "ERROR from TervData");
  EXPECT_EQ(MessageBoxes()[0].flags, unsigned(ui::kMbOk | ui::kMbIconExclamation));
  EXPECT_EQ(MessageBoxes()[1].text, "This Database item has an illegal\nLatitude field.");
  EXPECT_EQ(MessageBoxes()[2].text, "This Database item has an illegal\nLongitude field.");
}

TEST_F(DatabaseView, ANewKeyInTheSettingsShowsItsFileAtOnceMatchedIgnoringCase) {
  WriteDatabase("A_EUR.dtb", kEuropeAirports);
  WriteDatabase("A_MyAlps.DTB", "SION;LSGS;N 46* 13.15m;E  7* 19.60m;1585\n");
  ui::headless::OnDialog("SettingDialog", [](User& s) {
    s.Type(1058, "myalps");  // slot 4's key
    s.Click(1075);
  });
  Run([&](User& u) {
    u.Click(kAirports);
    u.Click(kEuropa);
    EXPECT_EQ(u.Cell(kDatabaseList, 0, 0), "LONDON HEATHROW");
    u.Click(kSetting);
    ASSERT_EQ(u.RowCount(kDatabaseList), 1);
    EXPECT_EQ(u.Cell(kDatabaseList, 0, 0), "SION");
    EXPECT_EQ(u.Text(kEuropa), "Europa");  // the name can stay as it was
    u.Click(kOk);
  });
}

}  // namespace
}  // namespace dmtest
