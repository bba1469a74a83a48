// The main dialog's file operations: Load Program with the reader's messages, New
// and Save Program with the file taken over, Load to GPS into the start directory
// whatever the current one, and writes that fail without being taken for saved.
#include "datamgr_fixture.h"
#include "sys/paths.h"
#include "ui/file_dialog.h"

namespace dmtest {
namespace {

using ui::headless::FileDialogs;
using ui::headless::MessageBoxes;

class ProgramFiles : public DataManagerTest {};

TEST_F(ProgramFiles, LoadProgramShowsTheFileAndTakesItOver) {
  std::vector<ProgramLeg> legs = Legs(4);
  ASSERT_EQ(WriteProgramFile((Programs() + "/alps.prg").c_str(), legs.data(), 4), 1);
  WriteGpsMemory(Legs(2));
  Run([&](User& u) {
    ui::headless::AnswerFileDialog("alps.prg");
    u.Click(kLoadProgram);
    EXPECT_EQ(u.RowCount(kLegList), 4);
    EXPECT_EQ(u.Text(kStatus), "alps.prg");
    EXPECT_TRUE(u.Enabled(kLoadToGps));  // a loaded file is not the GPS memory
    ui::headless::CancelFileDialog();
    u.Click(kSaveProgram);
    u.Click(kOk);
    EXPECT_TRUE(u.Ended());  // loading leaves the program unmodified
  });
  ASSERT_EQ(FileDialogs().size(), 2u);
  const auto& open = FileDialogs()[0];
  EXPECT_FALSE(open.save);
  EXPECT_EQ(open.title, "Selection of GPS Program to open");
  EXPECT_EQ(open.options, unsigned(ui::kFileMustExist | ui::kPathMustExist | ui::kHideReadOnly));
  EXPECT_EQ(open.proposedName, "");  // "NoName.prg" does not exist: nothing to propose
  EXPECT_EQ(open.filterIndex, 1);
  const auto& save = FileDialogs()[1];
  EXPECT_EQ(save.title, "Selection of GPS Program to save");
  EXPECT_EQ(save.options, unsigned(ui::kOverwritePrompt | ui::kCreatePrompt | ui::kPathMustExist |
                                   ui::kHideReadOnly));
  EXPECT_EQ(save.proposedName, "alps.prg");
}

TEST_F(ProgramFiles, AFaultyFirstLegShowsTheSyntaxMessageAndNoData) {
  std::string path = Programs() + "/bad.prg";
  enginetest::WriteFile(path, "AB\r\nBAD LEG\r\nX 8* 33.50m\r\nN 47* 27.50m\r\n\r\n");
  WriteGpsMemory(Legs(2));
  Run([&](User& u) {
    TypeLeg(u, kZurich);
    u.Click(kAdd);                              // modified
    ui::headless::AnswerMessageBox(ui::kIdOk);  // go on without saving
    ui::headless::AnswerFileDialog(path);
    ui::headless::AnswerMessageBox(ui::kIdOk);  // the syntax message
    u.Click(kLoadProgram);
    EXPECT_EQ(u.RowCount(kLegList), 0);
    EXPECT_EQ(u.Text(kStatus), "NO DATA");
    EXPECT_FALSE(u.Enabled(kInsert));
    // modified keeps its value, so closing still asks.
    CloseConfirming(u);
  });
  ASSERT_EQ(MessageBoxes().size(), 3u);
  EXPECT_EQ(MessageBoxes()[1].text,
            "GPS program loading fail on following syntax error:\n\nFile:" + path +
                "\nError No:101 in Leg:1, Line:3\n\n"
                "Please consult readme.txt file for error references.");
  EXPECT_EQ(MessageBoxes()[1].caption, "ERROR from TervData");
  EXPECT_EQ(MessageBoxes()[1].flags, unsigned(ui::kMbOk | ui::kMbIconExclamation));
  EXPECT_EQ(MessageBoxes()[2].text, kDiscardMessage);
}

TEST_F(ProgramFiles, AHundredthLegKeepsTheFirst99WithTheSyntaxMessage) {
  enginetest::WriteFile(Programs() + "/long.prg", enginetest::GeneratedProgram(100));
  Run([&](User& u) {
    ui::headless::AnswerFileDialog("long.prg");
    ui::headless::AnswerMessageBox(ui::kIdOk);
    u.Click(kLoadProgram);
    EXPECT_EQ(u.RowCount(kLegList), 99);
    EXPECT_EQ(u.Text(kStatus), "long.prg");
    u.Click(kOk);
  });
  ASSERT_EQ(MessageBoxes().size(), 2u);
  EXPECT_NE(MessageBoxes()[1].text.find("Error No:109 in Leg:100, Line:1"), std::string::npos)
      << MessageBoxes()[1].text;
}

TEST_F(ProgramFiles, NewAddSaveProposesTheFolderAndNameChosenAtNew) {
  fs::path trips = Dir() / "trips";
  fs::create_directories(trips);
  Run([&](User& u) {
    ui::headless::AnswerFileDialog((trips / "alps.prg").string());
    u.Click(kNewProgram);
    EXPECT_EQ(u.Text(kStatus), "NO DATA");
    EXPECT_FALSE(fs::exists(trips / "alps.prg"));  // New writes nothing
    TypeLeg(u, kZurich);
    u.Click(kAdd);
    ui::headless::AnswerFileDialog("alps.prg");
    u.Click(kSaveProgram);
    EXPECT_EQ(u.Text(kStatus), "alps.prg");
    EXPECT_TRUE(u.Enabled(kLoadToGps));  // Save leaves Load to GPS as it was
    u.Click(kOk);
    EXPECT_TRUE(u.Ended());  // saved: no question
  });
  ASSERT_EQ(FileDialogs().size(), 2u);
  EXPECT_EQ(FileDialogs()[0].title, "Selection of GPS Program to create");
  EXPECT_EQ(FileDialogs()[0].options,
            unsigned(ui::kOverwritePrompt | ui::kPathMustExist | ui::kHideReadOnly));
  EXPECT_EQ(FileDialogs()[1].folder, trips.string() + "/");
  EXPECT_EQ(FileDialogs()[1].proposedName, "alps.prg");
  std::vector<ProgramLeg> legs = ReadProgram((trips / "alps.prg").string());
  ASSERT_EQ(legs.size(), 1u);
  EXPECT_STREQ(legs[0].ident, "LSZH");
}

TEST_F(ProgramFiles, LoadToGpsWritesTheStartDirectoryFileWhereverTheCurrentOneIs) {
  fs::path elsewhere = Dir() / "elsewhere";
  fs::create_directories(elsewhere);
  Run([&](User& u) {
    TypeLeg(u, kZurich);
    u.Click(kAdd);
    TypeLeg(u, kMunich);
    u.Click(kAdd);
    ui::headless::AnswerFileDialog((elsewhere / "trip.prg").string());
    u.Click(kSaveProgram);
    ASSERT_EQ(fs::current_path(), elsewhere);
    u.Click(kLoadToGps);
    EXPECT_EQ(u.Text(kStatus), "ACTUAL GPS MEMORY");
    EXPECT_FALSE(u.Enabled(kLoadToGps));
    u.Click(kOk);
    EXPECT_TRUE(u.Ended());
  });
  EXPECT_FALSE(fs::exists(elsewhere / "TERVANE.dat"));
  std::vector<ProgramLeg> legs = ReadProgram(GpsMemory());
  ASSERT_EQ(legs.size(), 2u);
  EXPECT_STREQ(legs[1].name, "MUNICH");
}

TEST_F(ProgramFiles, LoadToGpsOnAnEmptyProgramOnlyBeeps) {
  Run([&](User& u) {
    TypeLeg(u, kZurich);
    u.Click(kAdd);
    u.ClickRow(kLegList, 0);
    u.Click(kDelete);
    // Load to GPS is disabled now; its command still refuses an empty program.
    size_t beeps = Beeps();
    ui::SendCommand(u.dialog(), kLoadToGps);
    EXPECT_EQ(Beeps() - beeps, 1u);
    u.Click(kOk);
  });
  EXPECT_FALSE(fs::exists(GpsMemory()));
}

// A write that fails is reported and leaves the status and the flags as they were:
// the user is still asked before closing, so the program is not lost.
TEST_F(ProgramFiles, AFailedSaveIsReportedAndNothingIsTakenForSaved) {
  Run([&](User& u) {
    TypeLeg(u, kZurich);
    u.Click(kAdd);
    // A folder where nobody may create files, root included.
    std::string target = "/proc/tervane-trip.prg";
    ui::headless::AnswerFileDialog(target);
    ui::headless::AnswerMessageBox(ui::kIdOk);
    u.Click(kSaveProgram);
    ASSERT_FALSE(MessageBoxes().empty());
    EXPECT_EQ(MessageBoxes().back().caption, "ERROR from TervData");
    EXPECT_NE(MessageBoxes().back().text.find(target), std::string::npos);
    EXPECT_EQ(u.Text(kStatus), "NEW OR MODIFIED DATA");
    EXPECT_EQ(u.RowCount(kLegList), 1);
    EXPECT_TRUE(u.Enabled(kLoadToGps));
    ui::headless::AnswerMessageBox(ui::kIdCancel);
    u.Click(kOk);
    EXPECT_FALSE(u.Ended());  // still modified
    CloseConfirming(u);
  });
}

TEST_F(ProgramFiles, AFailedLoadToGpsIsReportedAndNothingIsTakenForSent) {
  fs::create_directories(GpsMemory());  // TERVANE.dat is a folder: it cannot be written
  Run([&](User& u) {
    TypeLeg(u, kZurich);
    u.Click(kAdd);
    ui::headless::AnswerMessageBox(ui::kIdOk);
    u.Click(kLoadToGps);
    EXPECT_EQ(MessageBoxes().back().caption, "ERROR from TervData");
    EXPECT_EQ(u.Text(kStatus), "NEW OR MODIFIED DATA");
    EXPECT_TRUE(u.Enabled(kLoadToGps));
    CloseConfirming(u);
  });
  EXPECT_TRUE(fs::is_directory(GpsMemory()));
}

}  // namespace
}  // namespace dmtest
