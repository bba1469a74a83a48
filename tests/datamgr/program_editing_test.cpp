// Editing a program in the main dialog: the coordinate field checks and the focus
// they keep, the refusals while a field is in error, the conversion of the editor
// into a leg, and Add, Insert, Update, Delete with the states they leave.
#include "datamgr_fixture.h"

namespace dmtest {
namespace {

using ui::headless::MessageBoxes;

class ProgramEditing : public DataManagerTest {};

struct FieldCase {
  int degreesField;
  const char* degrees;
  int field;  // the field checked when it loses the focus
  const char* value;
  bool error;
  const char* says = "";  // the refusal said on the field, with the allowed range
};

// Longitude degrees allow 0..180, latitude 0..90; minutes and seconds 0..59 below
// the limit, only 0 at it.
const FieldCase kFieldCases[] = {
    {kLonDeg, "", kLonDeg, "180", false},
    {kLonDeg, "", kLonDeg, "181", true, "Longitude degrees 181 is out of range: 0 to 180"},
    {kLatDeg, "", kLatDeg, "90", false},
    {kLatDeg, "", kLatDeg, "91", true, "Latitude degrees 91 is out of range: 0 to 90"},
    {kLonDeg, "179", kLonMin, "59", false},
    {kLonDeg, "179", kLonMin, "60", true, "Longitude minutes 60 is out of range: 0 to 59"},
    {kLonDeg, "179", kLonSec, "60", true, "Longitude seconds 60 is out of range: 0 to 59"},
    {kLonDeg, "180", kLonMin, "1", true, "(0 at 180 degrees)"},
    {kLonDeg, "180", kLonSec, "0", false},
    {kLatDeg, "89", kLatSec, "59", false},
    {kLatDeg, "89", kLatMin, "60", true, "Latitude minutes 60 is out of range: 0 to 59"},
    {kLatDeg, "90", kLatSec, "1", true, "Latitude seconds 1 is out of range: 0 to 59 (0 at 90"},
    {kLatDeg, "", kLatMin, "", false},
};

TEST_F(ProgramEditing, CoordinateFieldsAreCheckedWhenTheyLoseTheFocus) {
  for (const FieldCase& c : kFieldCases) {
    SCOPED_TRACE(testing::Message() << "field " << c.field << " = '" << c.value
                                    << "' with degrees '" << c.degrees << "'");
    ui::headless::Reset();
    ui::headless::SetProblemHandler([](const std::string& p) { ADD_FAILURE() << p; });
    Run([&](User& u) {
      if (c.field != c.degreesField) u.Type(c.degreesField, c.degrees);
      // Typed directly, so that the degrees field is not checked on the way.
      u.Type(c.field, c.value);
      size_t beeps = Beeps();
      u.Focus(kName);
      EXPECT_EQ(u.Focused(), c.error ? c.field : kName);
      // An error beeps (once more when the focus it takes back leaves another edit).
      EXPECT_EQ(Beeps() > beeps, c.error);
      // The reason is said on the field in error, in words.
      EXPECT_NE(u.Refusal(c.field).find(c.says), std::string::npos) << u.Refusal(c.field);
      EXPECT_EQ(u.Refusal(c.field).empty(), !c.error) << u.Refusal(c.field);
      if (c.error) {
        EXPECT_EQ(u.TextSelection(c.field), std::make_pair(0, int(std::string(c.value).size())));
        // The program commands and OK are refused until the field is corrected.
        u.Click(kOk);
        EXPECT_FALSE(u.Ended());
        u.Type(c.field, "0");
        u.Focus(kName);
        EXPECT_EQ(u.Refusal(c.field), "");  // corrected: nothing more to say
      }
      u.Click(kOk);
      EXPECT_TRUE(u.Ended());
    });
  }
}

// Refusals that are no range check say their reason on the field concerned too:
// a letter typed into a digits field, and an empty field on Add (said on that
// field, not on the Add button that was clicked).
TEST_F(ProgramEditing, RefusalsSayTheirReasonOnTheFieldConcerned) {
  Run([](User& u) {
    EXPECT_EQ(u.Tip(kLatDeg), "Latitude degrees: 0 to 90");
    EXPECT_FALSE(u.Type(kLatDeg, "4a"));
    EXPECT_EQ(u.Refusal(kLatDeg), "Only digits can be typed here. Latitude degrees: 0 to 90");
    EditorLeg noIdent = kZurich;
    noIdent.ident = "";
    TypeLeg(u, noIdent);
    size_t beeps = Beeps();
    u.Click(kAdd);
    EXPECT_GT(Beeps(), beeps);
    EXPECT_EQ(u.Refusal(kIdent), "Ident is empty: 1 to 5 characters");
    EXPECT_EQ(u.Refusal(kAdd), "");
    EXPECT_EQ(u.RowCount(kLegList), 0);
    u.Type(kIdent, "LSZH");
    u.Click(kAdd);
    EXPECT_EQ(u.Refusal(kIdent), "");  // taken: the refusal is gone
    u.Click(kInsert);                  // no leg selected
    EXPECT_EQ(u.Refusal(kLegList), "Select the leg in the list first.");
    CloseConfirming(u);
  });
}

TEST_F(ProgramEditing, MinutesAreNotJudgedWhileTheDegreesAreBeyondTheLimit) {
  Run([](User& u) {
    u.Type(kLatMin, "30");
    u.Type(kLatDeg, "95");
    // The degrees fail and take the focus back from the minutes, whose own check
    // then leaves the error to the degrees.
    u.Tab();
    EXPECT_EQ(u.Focused(), kLatDeg);
    u.Type(kLatDeg, "45");
    u.Focus(kName);
    u.Click(kOk);
    EXPECT_TRUE(u.Ended());
  });
}

TEST_F(ProgramEditing, DegreesAtTheLimitSetMinutesAndSecondsToZero) {
  Run([](User& u) {
    u.Type(kLonMin, "45");
    u.Type(kLonSec, "12");
    u.Type(kLonDeg, "180");
    u.Focus(kName);
    EXPECT_EQ(u.Text(kLonMin), "00");
    EXPECT_EQ(u.Text(kLonSec), "00");
    u.Type(kLatDeg, "90");
    u.Focus(kName);
    EXPECT_EQ(u.Text(kLatMin), "00");
    EXPECT_EQ(u.Text(kLatSec), "00");
    // Typing 5 into the minutes then fails their check.
    u.Type(kLonMin, "5");
    u.Focus(kName);
    EXPECT_EQ(u.Focused(), kLonMin);
    u.Type(kLonMin, "0");
    u.Focus(kName);
    u.Click(kOk);
  });
}

TEST_F(ProgramEditing, AFieldInErrorTakesTheFocusBackAndRefusesTheProgramCommands) {
  WriteGpsMemory(Legs(2));
  Run([&](User& u) {
    u.Type(kLonDeg, "200");
    size_t beeps = Beeps();
    u.Click(kLoadProgram);  // the degrees lose the focus first, then the click arrives
    EXPECT_EQ(u.Focused(), kLonDeg);
    EXPECT_GE(Beeps() - beeps, 1u);
    EXPECT_TRUE(ui::headless::FileDialogs().empty());
    for (int id : {kAdd, kInsert, kUpdate, kDelete, kNewProgram, kSaveProgram}) {
      u.ClickRow(kLegList, 0);
      u.Click(id);
      EXPECT_EQ(u.RowCount(kLegList), 2) << id;
    }
    EXPECT_TRUE(ui::headless::FileDialogs().empty());
    // A double-click in either list only beeps.
    beeps = Beeps();
    u.DoubleClickRow(kLegList, 1);
    EXPECT_EQ(u.Text(kIdent), "");
    EXPECT_GE(Beeps() - beeps, 1u);
    // The database controls stay usable.
    u.Click(kAirports);
    EXPECT_TRUE(u.Enabled(1038));
    u.Type(kLonDeg, "20");
    u.Focus(kName);
    u.Click(kOk);
    EXPECT_TRUE(u.Ended());
  });
}

// The focus goes back to a field in error at the next command of any other
// control, with a beep, once: a click on NavAids first fails the check (its beep),
// then its own command meets the rule (the second beep); Escape afterwards is quiet.
TEST_F(ProgramEditing, TheNextCommandAfterAnErrorSendsTheFocusBackWithABeep) {
  Run([](User& u) {
    u.Type(kLatDeg, "99");
    size_t beeps = Beeps();
    u.Click(kNavaids);
    EXPECT_EQ(u.Focused(), kLatDeg);
    EXPECT_EQ(Beeps() - beeps, 2u);
    EXPECT_TRUE(u.Enabled(1038));  // the kind button still acted
    u.Escape();
    EXPECT_EQ(Beeps() - beeps, 2u);
    u.Type(kLatDeg, "9");
    u.Tab();
    u.Click(kOk);
    EXPECT_TRUE(u.Ended());
  });
}

// Two coordinate fields out of range at once (the latitude written without being
// checked, as no user can): moving the focus between them must not hand it back
// and forth without end. The first keeps the focus; the second is judged once the
// first is corrected, and takes the focus in its turn.
TEST_F(ProgramEditing, TwoFieldsInErrorAtOnceAreReportedOneAfterTheOther) {
  Run([](User& u) {
    ASSERT_TRUE(ui::SetItemText(u.dialog(), kLatDeg, "99"));
    u.Type(kLonDeg, "200");
    u.Focus(kLatDeg);
    EXPECT_EQ(u.Focused(), kLonDeg);
    u.Click(kOk);
    EXPECT_FALSE(u.Ended());
    u.Type(kLonDeg, "20");
    u.Focus(kName);
    EXPECT_EQ(u.Focused(), kLatDeg);
    u.Click(kOk);
    EXPECT_FALSE(u.Ended());
    u.Type(kLatDeg, "45");
    u.Focus(kName);
    EXPECT_EQ(u.Focused(), kName);
    u.Click(kOk);
    EXPECT_TRUE(u.Ended());
  });
}

TEST_F(ProgramEditing, AddTakesTheEditorAsTheLastLeg) {
  Run([](User& u) {
    TypeLeg(u, kZurich);
    u.Click(kAdd);
    TypeLeg(u, kMunich);
    u.Click(kAdd);
    ASSERT_EQ(u.RowCount(kLegList), 2);
    EXPECT_EQ(u.Row(kLegList, 0), (std::vector<std::string>{"ZURICH", "LSZH", "1"}));
    EXPECT_EQ(u.Row(kLegList, 1), (std::vector<std::string>{"MUNICH", "EDDM", "2"}));
    EXPECT_TRUE(u.RowFullyVisible(kLegList, 1));
    EXPECT_EQ(u.SelectedRow(kLegList), -1);
    EXPECT_EQ(u.Text(kStatus), "NEW OR MODIFIED DATA");
    EXPECT_EQ(ProgramButtons(u), (std::vector<bool>{true, true, true, true, true, true}));
    CloseConfirming(u);
  });
}

TEST_F(ProgramEditing, AddWithAnEmptyFieldBeepsAndStillMarksAProgramModified) {
  WriteGpsMemory(Legs(1));
  Run([](User& u) {
    EXPECT_FALSE(u.Enabled(kLoadToGps));
    TypeLeg(u, kZurich);
    u.Type(kLatSec, "");
    size_t beeps = Beeps();
    u.Click(kAdd);
    EXPECT_EQ(Beeps() - beeps, 1u);
    EXPECT_EQ(u.RowCount(kLegList), 1);
    EXPECT_EQ(u.Text(kStatus), "NEW OR MODIFIED DATA");
    EXPECT_TRUE(u.Enabled(kLoadToGps));
    CloseConfirming(u);
  });
}

TEST_F(ProgramEditing, AnEmptyAddOnAnEmptyProgramChangesNothing) {
  Run([](User& u) {
    u.Click(kAdd);
    EXPECT_EQ(u.Text(kStatus), "NO DATA");
    u.Click(kOk);  // not modified: no question
    EXPECT_TRUE(u.Ended());
  });
  EXPECT_EQ(MessageBoxes().size(), 1u);  // only the opening's IO message
}

TEST_F(ProgramEditing, SecondsAreKeptAsHundredthsOfAMinuteAndShownTruncated) {
  Run([&](User& u) {
    TypeLeg(u, {"TEST", "TWENTY SECONDS", true, "8", "33", "30", false, "47", "27", "20"});
    u.Click(kAdd);
    u.DoubleClickRow(kLegList, 0);
    EXPECT_EQ(u.Text(kLatDeg), "47");
    EXPECT_EQ(u.Text(kLatMin), "27");
    EXPECT_EQ(u.Text(kLatSec), "19");
    EXPECT_EQ(u.Text(kLonSec), "30");
    EXPECT_TRUE(u.Checked(kWest));
    EXPECT_FALSE(u.Checked(kEast));
    u.Click(kLoadToGps);
    u.Click(kOk);
  });
  std::vector<ProgramLeg> legs = ReadProgram(GpsMemory());
  ASSERT_EQ(legs.size(), 1u);
  EXPECT_DOUBLE_EQ(double(legs[0].latitude.decimalMinutes), 27.33);
  EXPECT_EQ(+legs[0].latitude.seconds, 19);
  EXPECT_EQ(char(legs[0].longitude.hemisphere), 'W');
  EXPECT_DOUBLE_EQ(double(legs[0].longitude.decimalMinutes), 33.5);
  EXPECT_STREQ(legs[0].name, "TWENTY SECONDS");
}

TEST_F(ProgramEditing, InsertGoesBeforeTheSelectedLeg) {
  WriteGpsMemory(Legs(3));
  Run([](User& u) {
    TypeLeg(u, kGeneva);
    u.ClickRow(kLegList, 1);
    u.Click(kInsert);
    ASSERT_EQ(u.RowCount(kLegList), 4);
    EXPECT_EQ(u.Row(kLegList, 1), (std::vector<std::string>{"GENEVA", "LSGG", "2"}));
    EXPECT_EQ(u.Row(kLegList, 2), (std::vector<std::string>{"POINT 02", "P02", "3"}));
    EXPECT_EQ(u.Row(kLegList, 3), (std::vector<std::string>{"POINT 03", "P03", "4"}));
    EXPECT_EQ(u.Row(kLegList, 0), (std::vector<std::string>{"POINT 01", "P01", "1"}));
    EXPECT_EQ(u.SelectedRow(kLegList), -1);
    EXPECT_EQ(u.Text(kStatus), "NEW OR MODIFIED DATA");
    CloseConfirming(u);
  });
}

TEST_F(ProgramEditing, InsertAndUpdateRefuseWithoutASelectionOrAWholeEditor) {
  WriteGpsMemory(Legs(2));
  Run([](User& u) {
    TypeLeg(u, kGeneva);
    for (int id : {kInsert, kUpdate, kDelete}) {
      size_t beeps = Beeps();
      u.Click(id);  // no row selected
      EXPECT_EQ(Beeps() - beeps, 1u) << id;
    }
    u.Type(kIdent, "");
    u.ClickRow(kLegList, 0);
    for (int id : {kInsert, kUpdate}) {
      size_t beeps = Beeps();
      u.Click(id);
      EXPECT_EQ(Beeps() - beeps, 1u) << id;
    }
    EXPECT_EQ(u.RowCount(kLegList), 2);
    EXPECT_EQ(u.Row(kLegList, 0), (std::vector<std::string>{"POINT 01", "P01", "1"}));
    EXPECT_EQ(u.Text(kStatus), "ACTUAL GPS MEMORY");
    u.Click(kOk);
    EXPECT_TRUE(u.Ended());  // nothing was modified
  });
}

TEST_F(ProgramEditing, UpdateReplacesTheSelectedLeg) {
  WriteGpsMemory(Legs(3));
  Run([](User& u) {
    u.DoubleClickRow(kLegList, 2);  // shows POINT 03 in the editor
    EXPECT_EQ(u.Text(kIdent), "P03");
    u.Type(kName, "RENAMED");
    u.ClickRow(kLegList, 2);
    u.Click(kUpdate);
    EXPECT_EQ(u.Row(kLegList, 2), (std::vector<std::string>{"RENAMED", "P03", "3"}));
    EXPECT_EQ(u.RowCount(kLegList), 3);
    EXPECT_EQ(u.Text(kStatus), "NEW OR MODIFIED DATA");
    EXPECT_TRUE(u.Enabled(kLoadToGps));
    CloseConfirming(u);
  });
}

TEST_F(ProgramEditing, DeletingTheOnlyLegLeavesNoDataAndNothingToSave) {
  WriteGpsMemory(Legs(1));
  Run([](User& u) {
    TypeLeg(u, kZurich);
    u.ClickRow(kLegList, 0);
    u.Click(kDelete);
    EXPECT_EQ(u.RowCount(kLegList), 0);
    EXPECT_EQ(u.Text(kStatus), "NO DATA");
    EXPECT_EQ(ProgramButtons(u), (std::vector<bool>{true, false, false, false, false, false}));
    EXPECT_EQ(u.Text(kIdent), "LSZH");  // the editor keeps its contents
    u.Click(kOk);
    EXPECT_TRUE(u.Ended());  // not modified: no question
  });
}

TEST_F(ProgramEditing, DeleteRemovesTheSelectedLegAndRenumbers) {
  WriteGpsMemory(Legs(3));
  Run([](User& u) {
    u.ClickRow(kLegList, 0);
    u.Click(kDelete);
    ASSERT_EQ(u.RowCount(kLegList), 2);
    EXPECT_EQ(u.Row(kLegList, 0), (std::vector<std::string>{"POINT 02", "P02", "1"}));
    EXPECT_EQ(u.Row(kLegList, 1), (std::vector<std::string>{"POINT 03", "P03", "2"}));
    CloseConfirming(u);
  });
}

TEST_F(ProgramEditing, AFullProgramDisablesAddAndInsert) {
  WriteGpsMemory(Legs(kMaxLegs - 1));
  Run([](User& u) {
    TypeLeg(u, kZurich);
    u.Click(kAdd);
    EXPECT_EQ(u.RowCount(kLegList), 99);
    EXPECT_FALSE(u.Enabled(kAdd));
    EXPECT_FALSE(u.Enabled(kInsert));
    EXPECT_TRUE(u.RowFullyVisible(kLegList, 98));
    u.ClickRow(kLegList, 98);
    u.Click(kDelete);
    EXPECT_TRUE(u.Enabled(kAdd));
    EXPECT_TRUE(u.Enabled(kInsert));
    CloseConfirming(u);
  });
}

}  // namespace
}  // namespace dmtest
