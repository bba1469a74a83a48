// The database buttons' configuration: the defaults, TervData.ini read at every
// opening and written whole at every closing (file names first), the settings
// dialog with its limits, OK and Cancel, and a file that cannot be written.
#include "datamgr_fixture.h"
#include "sys/profile.h"

namespace dmtest {
namespace {

using ui::headless::MessageBoxes;

// Index i is button i+1: its caption shows in control 1038+i and is written as Buttoni+1 under
// [ButtonName].
const char* const kDefaultNames[12] = {
    "N-America AK", "N-America LZ", "South-America", "Europa",    "Africa",    "Asia-Oceania",
    "Custom #1",    "Custom #2",    "Custom #3",     "Custom #4", "Custom #5", "Custom #6"};
// The keys written under [DtbFileName], in the same button order as the names.
const char* const kDefaultKeys[12] = {"NAMa-k", "NAMl-z", "SAM",   "EUR",   "AFR",   "ASIOCE",
                                      "CUST1",  "CUST2",  "CUST3", "CUST4", "CUST5", "CUST6"};

class Configuration : public DataManagerTest {
 protected:
  std::string Ini() const { return (Dir() / "TervData.ini").string(); }
};

// Run opens the main dialog and runs the callback in it; the file is checked only after OK closes
// it, with CRLF line ends and the sections in this order.
TEST_F(Configuration, FirstOpeningShowsTheDefaultsAndClosingWritesEveryKeyInOrder) {
  Run([](User& u) {
    for (int i = 0; i < 12; ++i) EXPECT_EQ(u.Text(1038 + i), kDefaultNames[i]) << i;
    u.Click(kOk);
  });
  std::string expected = "[DtbFileName]\r\n";
  for (int i = 0; i < 12; ++i) {
    expected += "Button" + std::to_string(i + 1) + "=" + kDefaultKeys[i] + "\r\n";
  }
  expected += "[ButtonName]\r\n";
  for (int i = 0; i < 12; ++i) {
    expected += "Button" + std::to_string(i + 1) + "=" + kDefaultNames[i] + "\r\n";
  }
  expected += "[LastSession]\r\nDatabaseButton=0\r\nShown=\r\n";  // nothing was shown
  EXPECT_EQ(enginetest::ReadFile(Ini()), expected);
}

// Button3 is missing from the file and takes its default, while Button2 is present but empty and
// stays empty.
TEST_F(Configuration, ValuesAreCutToTheirLimitsAndAnEmptyValueStaysEmpty) {
  enginetest::WriteFile(Ini(),
                        "[ButtonName]\r\nButton1=A name much longer than fifteen\r\n"
                        "Button2=\r\n[DtbFileName]\r\nButton4=ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n");
  Run([](User& u) {
    // Cut to 15 characters: "A name much lon" is the first 15.
    EXPECT_EQ(u.Text(1038), "A name much lon");
    EXPECT_EQ(u.Text(1039), "");
    EXPECT_EQ(u.Text(1040), "South-America");
    u.Click(kOk);
  });
  // The 26 letters come back cut to the first 20.
  EXPECT_EQ(sys::ReadProfileString(Ini(), "DtbFileName", "Button4", "", 100),
            "ABCDEFGHIJKLMNOPQRST");
  // The fallback here is not empty, so reading "" shows the key was written with an empty value
  // and not left out.
  EXPECT_EQ(sys::ReadProfileString(Ini(), "ButtonName", "Button2", "default", 100), "");
}

// OnDialog registers the settings dialog's callback before Run, and it runs when the main dialog's
// kSetting opens that dialog.
TEST_F(Configuration, SettingsOkChangesTheCaptionsAtOnceAndTheFileAtClosing) {
  ui::headless::OnDialog("SettingDialog", [](User& s) {
    EXPECT_EQ(s.Title(), "Database configuration setting");
    EXPECT_EQ(s.Text(1057), "Europa");
    EXPECT_EQ(s.Text(1058), "EUR");
    // The name field holds 15 characters and the key field 20; the values typed below fill those
    // limits exactly.
    EXPECT_EQ(s.Limit(1051), 15);
    EXPECT_EQ(s.Limit(1052), 20);
    s.Enter();  // neither OK nor Cancel is a default button
    s.Escape();
    EXPECT_FALSE(s.Ended());
    s.Type(1051, "Fifteen chars!!");
    s.Type(1074, "twenty-characters-ok");
    // Control 1075 ends the dialog with 1, and the main dialog's first caption changes while it is
    // still open.
    s.Click(1075);
    EXPECT_EQ(s.Result(), 1);
  });
  Run([&](User& u) {
    u.Click(kSetting);
    EXPECT_EQ(u.Text(1038), "Fifteen chars!!");
    // Focus returns to kIdent once the settings dialog has closed.
    EXPECT_EQ(u.Focused(), kIdent);
    EXPECT_FALSE(fs::exists(Ini()));  // written only when the main dialog closes
    u.Click(kOk);
  });
  EXPECT_EQ(sys::ReadProfileString(Ini(), "ButtonName", "Button1", "", 100), "Fifteen chars!!");
  EXPECT_EQ(sys::ReadProfileString(Ini(), "DtbFileName", "Button12", "", 100),
            "twenty-characters-ok");
}

TEST_F(Configuration, SettingsCancelChangesNothing) {
  ui::headless::OnDialog("SettingDialog", [](User& s) {
    s.Type(1051, "Changed");
    // Control 1076 ends the dialog with 0, and the typed name is dropped.
    s.Click(1076);
    EXPECT_EQ(s.Result(), 0);
  });
  Run([&](User& u) {
    u.Click(kSetting);
    EXPECT_EQ(u.Text(1038), "N-America AK");
    u.Click(kOk);
  });
  EXPECT_EQ(sys::ReadProfileString(Ini(), "ButtonName", "Button1", "", 100), "N-America AK");
}

// A folder stands at the file's path, so the write at closing fails.
TEST_F(Configuration, AConfigurationThatCannotBeWrittenIsReported) {
  fs::create_directories(Ini());  // a folder in the file's place
  Run([](User& u) {
    // The answer is queued before OK, and the main dialog still ends after the failure is
    // reported.
    ui::headless::AnswerMessageBox(ui::kIdOk);
    u.Click(kOk);
    EXPECT_TRUE(u.Ended());  // the dialog still closes
  });
  // The second recorded box is the write error, and its text names the file's path.
  ASSERT_EQ(MessageBoxes().size(), 2u);
  EXPECT_EQ(MessageBoxes()[1].caption, "ERROR from TervData");
  EXPECT_NE(MessageBoxes()[1].text.find(Ini()), std::string::npos);
}

}  // namespace
}  // namespace dmtest
