// The main dialog as a user meets it: what opening shows with and without a GPS
// memory file, the only way out (OK, also by Enter), the confirmation of a
// modified program, the current directory given back, a state that never survives
// from one opening to the next, and the library's single export.
#include <array>
#include <cstdio>

#include "datamgr_fixture.h"
#include "support/exported_symbols.h"
#include "sys/paths.h"
#include "ui/list_view.h"

namespace dmtest {
namespace {

using ui::headless::MessageBoxes;

class MainDialog : public DataManagerTest {};

TEST_F(MainDialog, OpensWithoutGpsMemoryShowingTheIoMessageOnceAndNoData) {
  int result = Run([](User& u) {
    EXPECT_EQ(u.Title(), "Tervane data's Manager - V1.61");
    EXPECT_EQ(u.Text(kStatus), "NO DATA");
    EXPECT_EQ(u.RowCount(kLegList), 0);
    // Only Add among the program buttons; Load and New Program stay enabled.
    EXPECT_EQ(ProgramButtons(u), (std::vector<bool>{true, false, false, false, false, false}));
    EXPECT_TRUE(u.Enabled(kLoadProgram));
    EXPECT_TRUE(u.Enabled(kNewProgram));
    EXPECT_TRUE(u.Checked(kEast));
    EXPECT_TRUE(u.Checked(kNorth));
    EXPECT_FALSE(u.Visible(kBusyNotice));
    EXPECT_EQ(u.ColumnCount(kDatabaseList), 0);
    EXPECT_EQ(u.Focused(), kIdent);  // the first tab stop
    u.Click(kOk);
  });
  EXPECT_EQ(result, 1);
  ASSERT_EQ(MessageBoxes().size(), 1u);
  EXPECT_EQ(MessageBoxes()[0].text, kIoMessage);
  EXPECT_EQ(MessageBoxes()[0].caption, "ERROR from TervData");
  EXPECT_EQ(MessageBoxes()[0].flags, unsigned(ui::kMbOk | ui::kMbIconExclamation));
  EXPECT_EQ(MessageBoxes()[0].owner, "MainDialog");
}

TEST_F(MainDialog, OpensWithAFullGpsMemory) {
  WriteGpsMemory(Legs(kMaxLegs));
  Run([](User& u) {
    EXPECT_EQ(u.RowCount(kLegList), 99);
    EXPECT_EQ(u.Row(kLegList, 98), (std::vector<std::string>{"POINT 99", "P99", "99"}));
    EXPECT_EQ(u.Text(kStatus), "ACTUAL GPS MEMORY");
    // Add, Insert and Load to GPS disabled; Update, Delete and Save enabled.
    EXPECT_EQ(ProgramButtons(u), (std::vector<bool>{false, false, true, true, true, false}));
    EXPECT_EQ(u.ColumnHeader(kLegList, 0), "Name");
    EXPECT_EQ(u.ColumnWidth(kLegList, 0), 155);
    EXPECT_EQ(u.ColumnAlignment(kLegList, 1), ui::kAlignCentre);
    EXPECT_EQ(u.ColumnHeader(kLegList, 2), "Rank");
    u.Click(kOk);
  });
  EXPECT_TRUE(MessageBoxes().empty());
}

TEST_F(MainDialog, EditLimitsBoundTyping) {
  Run([](User& u) {
    const std::array<std::pair<int, int>, 8> limits = {{{kIdent, 5},
                                                        {kName, 20},
                                                        {kLonDeg, 3},
                                                        {kLonMin, 2},
                                                        {kLonSec, 2},
                                                        {kLatDeg, 2},
                                                        {kLatMin, 2},
                                                        {kLatSec, 2}}};
    for (auto [id, limit] : limits) EXPECT_EQ(u.Limit(id), limit) << id;
    EXPECT_FALSE(u.Type(kLonDeg, "1a2"));  // digits only
    EXPECT_EQ(u.Text(kLonDeg), "12");
    u.Click(kOk);
  });
}

TEST_F(MainDialog, EscapeAndTheCloseBoxDoNothingEnterActsAsOk) {
  Run([](User& u) {
    u.Escape();
    EXPECT_FALSE(u.Ended());
    u.Close();
    EXPECT_FALSE(u.Ended());
    u.Focus(kName);
    u.Enter();
    EXPECT_TRUE(u.Ended());
    EXPECT_EQ(u.Result(), 0);
  });
}

TEST_F(MainDialog, OkAsksBeforeDiscardingAModifiedProgram) {
  Run([](User& u) {
    TypeLeg(u, kZurich);
    u.Click(kAdd);
    ui::headless::AnswerMessageBox(ui::kIdCancel);
    u.Click(kOk);
    EXPECT_FALSE(u.Ended());
    EXPECT_EQ(u.RowCount(kLegList), 1);
    EXPECT_EQ(u.Text(kStatus), "NEW OR MODIFIED DATA");
    ui::headless::AnswerMessageBox(ui::kIdOk);
    u.Click(kOk);
    EXPECT_TRUE(u.Ended());
  });
  ASSERT_EQ(MessageBoxes().size(), 3u);  // the opening's IO message, then the two questions
  EXPECT_EQ(MessageBoxes()[1].text, kDiscardMessage);
  EXPECT_EQ(MessageBoxes()[1].caption, "INFO from TervData");
  // Enter in the question keeps the program: Cancel is its default button.
  EXPECT_EQ(MessageBoxes()[1].flags, unsigned(ui::kMbOkCancel | ui::kMbDefButton2));
}

// Enter with the focus in a list opens the focused row, as a double-click does, and
// never reaches the default button: three Enters after an edit keep the dialog open
// and the program as edited. An empty list takes nothing.
TEST_F(MainDialog, EnterInAListOpensItsRowAndNeverClosesTheDialog) {
  WriteGpsMemory(Legs(2));
  const std::string before = enginetest::ReadFile(GpsMemory());
  Run([](User& u) {
    u.Focus(kDatabaseList);  // no rows yet: nothing to open, nothing to close
    u.Enter();
    EXPECT_FALSE(u.Ended());
    TypeLeg(u, kZurich);
    u.Click(kAdd);
    ASSERT_EQ(u.RowCount(kLegList), 3);
    u.ClickRow(kLegList, 1);
    for (int i = 0; i < 3; ++i) u.Enter();
    EXPECT_FALSE(u.Ended());
    EXPECT_EQ(u.Text(kIdent), "P02");  // the row went to the leg editor
    EXPECT_EQ(u.RowCount(kLegList), 3);
    CloseConfirming(u);
  });
  EXPECT_EQ(enginetest::ReadFile(GpsMemory()), before);
}

TEST_F(MainDialog, ClosingGivesBackTheStartDirectoryAfterAFileDialogMovedIt) {
  fs::path elsewhere = Dir() / "elsewhere";
  fs::create_directories(elsewhere);
  WriteGpsMemory(Legs(2));
  Run([&](User& u) {
    ui::headless::AnswerFileDialog((elsewhere / "trip.prg").string());
    u.Click(kSaveProgram);
    EXPECT_EQ(fs::current_path(), elsewhere);  // the file dialog moved it
    u.Click(kOk);
  });
  EXPECT_EQ(fs::current_path(), Dir());
}

// Ended without OK (by the dialog layer, as when the application quits): the start
// directory is given back all the same.
TEST_F(MainDialog, EndingOtherwiseGivesBackTheStartDirectoryToo) {
  fs::path elsewhere = Dir() / "elsewhere";
  fs::create_directories(elsewhere);
  WriteGpsMemory(Legs(2));
  Run([&](User& u) {
    ui::headless::AnswerFileDialog((elsewhere / "trip.prg").string());
    u.Click(kSaveProgram);
    ASSERT_EQ(fs::current_path(), elsewhere);
    ui::EndDialog(u.dialog(), -2);
  });
  EXPECT_EQ(fs::current_path(), Dir());
}

// Every opening starts from the files: the program from the GPS memory, the file
// dialogs in the program folder. What the last session showed is kept (the
// database region and kind, and the window's place), and Load Program proposes no
// file that does not exist.
TEST_F(MainDialog, EveryOpeningStartsFreshButWhereTheLastSessionLeftTheWindow) {
  WriteGpsMemory(Legs(3));
  fs::create_directories(Dir() / "TERVANE/FS98dtb");
  enginetest::WriteFile(Dir() / "TERVANE/FS98dtb/N_EUR.dtb",
                        "TRAVON;VOR-DME;N 47* 30.00m;E  4* 30.00m;112.30;TRV;950\r\n");
  Run([&](User& u) {
    u.MoveWindow(120, 80);
    ui::headless::AnswerFileDialog((Dir() / "TERVANE/first.prg").string());
    u.Click(kNewProgram);  // the file dialogs now open in TERVANE/ proposing first.prg
    EXPECT_EQ(u.Text(kStatus), "NO DATA");
    TypeLeg(u, kZurich);
    u.Click(kAdd);  // modified
    u.Click(kNavaids);
    u.Click(1041);  // a database chosen
    CloseConfirming(u);
  });
  Run([&](User& u) {
    EXPECT_EQ(u.RowCount(kLegList), 3);  // the file was not touched by New Program
    EXPECT_EQ(u.Text(kStatus), "ACTUAL GPS MEMORY");
    EXPECT_EQ(u.Text(kIdent), "");
    // The region and kind of the last session, shown again.
    EXPECT_TRUE(u.Checked(kNavaids));
    EXPECT_TRUE(u.Checked(1041));
    EXPECT_TRUE(u.Enabled(1038));
    EXPECT_EQ(u.RowCount(kDatabaseList), 1);
    EXPECT_EQ(u.Cell(kDatabaseList, 0, 5), "TRV");
    int x = 0, y = 0;
    EXPECT_TRUE(ui::GetDialogPosition(u.dialog(), &x, &y));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(120, 80));
    ui::headless::CancelFileDialog();
    u.Click(kLoadProgram);  // not modified: no question first
    u.Click(kOk);
    EXPECT_TRUE(u.Ended());
  });
  const auto& dialogs = ui::headless::FileDialogs();
  ASSERT_EQ(dialogs.size(), 2u);
  EXPECT_EQ(dialogs[1].folder, (Dir() / "TERVANE/Programs/").string());
  EXPECT_EQ(dialogs[1].proposedName, "");  // no NoName.prg to open
}

TEST_F(MainDialog, FailsCleanlyWhenTheDialogCannotBeShown) {
  // No script for the dialog: the headless layer cannot show it.
  ui::headless::SetProblemHandler([](const std::string&) {});
  EXPECT_EQ(OpenWithoutScript(), 0);
  EXPECT_FALSE(fs::exists(Dir() / "TervData.ini"));
}

TEST_F(MainDialog, TheLibraryExportsOnlyOpenMainDialog) {
  EXPECT_EQ(
      testsupport::ExportedSymbols(std::string(std::getenv("TERVANE_SIM_DIR")) + "/TervData.so"),
      std::vector<std::string>{"OpenMainDialog"});
}

}  // namespace
}  // namespace dmtest
