// Load and Save Program with other programs' flight plans: a GPX fixture loaded
// through the open dialog (with the notices of what it could not carry over), the
// program saved as an X-Plane FMS through the save dialog, and a plan that cannot
// be read shown under the usual error caption with the program kept as it was.
#include <filesystem>

#include "datamgr_fixture.h"
#include "plan/plan.h"
#include "plan/route_database.h"
#include "ui/file_dialog.h"

namespace dmtest {
namespace {

using ui::headless::FileDialogs;
using ui::headless::MessageBoxes;

class PlanFiles : public DataManagerTest {
 protected:
  void CopyFixture(const char* name) {
    fs::copy_file(std::string(PLAN_FIXTURES) + "/" + name, Programs() + "/" + name);
  }
};

TEST_F(PlanFiles, AGpxLoadsAndSavesAsAnFms) {
  CopyFixture("egll-lsgg.gpx");
  WriteGpsMemory(Legs(2));
  Run([&](User& u) {
    ui::headless::AnswerFileDialog("egll-lsgg.gpx");
    ui::headless::AnswerMessageBox(ui::kIdOk);  // the notices
    u.Click(kLoadProgram);
    EXPECT_EQ(u.RowCount(kLegList), 4);
    EXPECT_EQ(u.Text(kStatus), "egll-lsgg.gpx");
    EXPECT_TRUE(u.Enabled(kLoadToGps));
    ui::headless::AnswerFileDialog("egll-lsgg.fms");
    ui::headless::AnswerMessageBox(ui::kIdOk);  // names are not written
    u.Click(kSaveProgram);
    EXPECT_EQ(u.Text(kStatus), "egll-lsgg.fms");
    u.Click(kOk);
    EXPECT_TRUE(u.Ended());
  });
  ASSERT_EQ(FileDialogs().size(), 2u);
  EXPECT_EQ(FileDialogs()[0].filterIndex, 1);  // the program file stays the default filter
  ASSERT_EQ(MessageBoxes().size(), 2u);
  EXPECT_EQ(MessageBoxes()[0].caption, "INFO from TervData");
  EXPECT_NE(MessageBoxes()[0].text.find("- 1 track (<trk>) ignored"), std::string::npos)
      << MessageBoxes()[0].text;
  EXPECT_NE(MessageBoxes()[1].text.find("leg names are not written"), std::string::npos);

  plan::Plan saved;
  plan::Outcome read =
      plan::ReadPlanFile(Programs() + "/egll-lsgg.fms", plan::Format::kXPlaneFms, {}, &saved);
  ASSERT_TRUE(read.ok) << read.error;
  ASSERT_EQ(saved.legs.size(), 4u);
  EXPECT_STREQ(saved.legs[0].ident, "EGLL");
  EXPECT_STREQ(saved.legs[3].ident, "LSGG");
}

// A database position reaches the program the same way whether the record is
// taken through the leg editor (which shows whole seconds) or a route string is
// resolved against the same file: to the hundredth of a minute. A leg shown in the
// editor and updated unchanged stays where it was; a changed field is the editor's.
TEST_F(PlanFiles, ADatabasePositionIsStoredAlikeThroughTheEditorAndARouteString) {
  fs::create_directories(Dir() / "TERVANE/FS98dtb");
  // 34.24' is 34' 14.4": the editor shows 14 seconds, which alone would give 34.23'.
  enginetest::WriteFile(Dir() / "TERVANE/FS98dtb/A_EUR.dtb",
                        "FRANKFURT MAIN;EDDF;N 50* 2.00m;E  8* 34.24m;364\r\n");
  WriteGpsMemory(Legs(1));
  Run([](User& u) {
    u.Click(kAirports);
    u.Click(1041);  // Europa
    u.DoubleClickRow(kDatabaseList, 0);
    u.Click(kAdd);  // as shown
    u.DoubleClickRow(kLegList, 0);
    u.Click(kUpdate);  // P01 shown and taken back unchanged
    u.DoubleClickRow(kDatabaseList, 0);
    u.Type(kLonSec, "15");  // a field changed: the editor's seconds
    u.Click(kAdd);
    u.Click(kLoadToGps);
    u.Click(kOk);
  });
  std::vector<ProgramLeg> legs = ReadProgram(GpsMemory());
  ASSERT_EQ(legs.size(), 3u);
  plan::Plan resolved;
  plan::Outcome outcome =
      plan::ResolveRouteString("EDDF", "route", (Dir() / "TERVANE/FS98dtb").string(), &resolved);
  ASSERT_TRUE(outcome.ok) << outcome.error;
  ASSERT_EQ(resolved.legs.size(), 1u);
  EXPECT_DOUBLE_EQ(legs[1].longitude.decimalMinutes, resolved.legs[0].longitude.decimalMinutes);
  EXPECT_DOUBLE_EQ(legs[1].longitude.decimalMinutes, 34.24);
  EXPECT_DOUBLE_EQ(legs[1].latitude.decimalMinutes, resolved.legs[0].latitude.decimalMinutes);
  EXPECT_DOUBLE_EQ(legs[0].longitude.decimalMinutes, Legs(1)[0].longitude.decimalMinutes);
  EXPECT_DOUBLE_EQ(legs[2].longitude.decimalMinutes, 34.25);  // 34' 15"
}

TEST_F(PlanFiles, APlanThatCannotBeReadKeepsTheProgram) {
  std::vector<ProgramLeg> legs = Legs(3);
  ASSERT_EQ(WriteProgramFile((Programs() + "/three.prg").c_str(), legs.data(), 3), 1);
  std::string bad = Programs() + "/bad.gpx";
  enginetest::WriteFile(bad, "<gpx><rte><rtept lat='91' lon='0'/></rte></gpx>");
  WriteGpsMemory(Legs(2));
  Run([&](User& u) {
    ui::headless::AnswerFileDialog("three.prg");
    u.Click(kLoadProgram);
    ui::headless::AnswerFileDialog(bad);
    ui::headless::AnswerMessageBox(ui::kIdOk);
    u.Click(kLoadProgram);
    EXPECT_EQ(u.RowCount(kLegList), 3);
    EXPECT_EQ(u.Text(kStatus), "three.prg");
    EXPECT_TRUE(u.Enabled(kInsert));
    u.Click(kOk);
    EXPECT_TRUE(u.Ended());  // still unmodified
  });
  ASSERT_EQ(MessageBoxes().size(), 1u);
  EXPECT_EQ(MessageBoxes()[0].caption, "ERROR from TervData");
  EXPECT_EQ(MessageBoxes()[0].text, "GPS program loading fail:\n\n" + bad +
                                        ": line 1, <rtept>: latitude 91 out of range -90..90"
                                        "\n\nThe program is unchanged.");
  EXPECT_EQ(MessageBoxes()[0].flags, unsigned(ui::kMbOk | ui::kMbIconExclamation));
  // The next dialog proposes the program's file, not the refused one.
  EXPECT_EQ(FileDialogs()[1].proposedName, "three.prg");
}

}  // namespace
}  // namespace dmtest
