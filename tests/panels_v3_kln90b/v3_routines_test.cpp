// The V3 unit's routines against the recording host: the main line and window
// texts, the V3 forms of the number and status fields, the transponder code entry
// from the knob to the key event, the double meaning of the keys 0 to 7, NXT and
// PRV, and what the update cycle does for the V3 panel (the refresh at call 9
// while entering, an entry running out, the main line alternating after a failed
// load).
#include <cstring>

#include "panels/v3/v3_panel.h"
#include "tests/panels/routine_fixture.h"

namespace {

using namespace v3_geometry;
using testsupport::Recording;

// The V3 panel (its own routines, the kit's, its gauge table) with the code entry
// cleared and the AP lamp as the table declares it.
class V3Test : public PanelRoutineFixture {
 protected:
  void SetUp() override {
    PanelRoutineFixture::SetUp();
    codeCursor = 0;
    for (int32_t& d : codeDigits) d = 0;
    apLamp.base.flags = 5;
    for (StringElement& field : screenFields) GiveBuffer(field);
  }

  static std::string Text(Field f) { return screenFields[f].textBuffer; }
  static uint32_t Colour(Field f) { return screenFields[f].textColour; }
  static bool LampLit() { return (apLamp.base.flags & kElementHidden) == 0; }

  static void SetTransponder(uint32_t bcd) {
    testsupport::Recording().bcdVariables[kTokenTransponder] = bcd;
  }
};

TEST_F(V3Test, MainLine) {
  struct Case {
    const char* what;
    int32_t showName, invalid, countdown, hold, activeLeg;
    const char* text;
  };
  const Case cases[] = {
      {"leg and ident", 0, 0, 0, 0, 1, "02/05 ID: W02"},
      {"hold", 0, 0, 0, 1, 2, "03-SD ID: W03"},
      {"name", 1, 0, 0, 0, 1, "POINT 02"},
      {"name while invalid", 1, 1, 0, 0, 0, "POINT 01"},
      {"reload pending", 0, 1, 3, 0, 0, "--/-- ID: -----"},
      {"load error", 0, 1, 0, 0, 0, "--/-- ERROR"},
  };
  LoadProgram(5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gps.showName = c.showName;
    gps.programInvalid = c.invalid;
    gps.reloadCountdown = c.countdown;
    gps.holdMode = c.hold;
    gps.activeLeg = c.activeLeg;
    MainLineText(0.0);
    EXPECT_EQ(Text(kMainLine), c.text);
  }
  // An ident without its NUL stops at its record; a wild leg number at the field.
  std::memcpy(gps.legs[0].ident, "ABCDEF", 6);
  gps.showName = gps.programInvalid = gps.holdMode = 0;
  gps.activeLeg = 0;
  MainLineText(0.0);
  EXPECT_EQ(Text(kMainLine), "01/05 ID: ABCDEF");
  gps.activeLeg = 2000000000;
  gps.legCount = -2000000000;
  MainLineText(0.0);
  EXPECT_EQ(Text(kMainLine).size(), 20u);
}

TEST_F(V3Test, WindowShowsHeadingCodeOrEntry) {
  struct Case {
    const char* what;
    int32_t invalid, countdown, entry, blink, cursor, windCorrected, showCommanded, windWarning,
        track, commanded;
    uint32_t transponder;
    const char* text;
    uint32_t colour;
  };
  const Case cases[] = {
      {"track 0", 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 0, " 360", kRed},
      {"track 45", 0, 0, 0, 0, 0, 0, 0, 0, 45, 9, 0, " 045", kRed},
      {"invalid", 1, 0, 0, 0, 0, 0, 0, 0, 45, 9, 0, "----", kRed},
      {"commanded", 0, 0, 0, 0, 0, 1, 1, 0, 45, 52, 0, " 052", kYellow},
      {"commanded, warning on phase", 0, 0, 0, 1, 0, 1, 1, 1, 45, 52, 0, " 052", kFieldBackground},
      {"commanded, warning off phase", 0, 0, 0, 0, 0, 1, 1, 1, 45, 52, 0, " 052", kYellow},
      {"no correction", 0, 0, 0, 0, 0, 0, 1, 0, 45, 52, 0, " 045", kRed},
      {"code shown", 0, 4, 0, 0, 0, 0, 0, 0, 45, 9, 0x1200, "1200", kRed},
      {"code shown while invalid", 1, 2, 0, 0, 0, 0, 0, 0, 45, 9, 0x0007, "0007", kRed},
      // Whatever the simulator holds, the window shows the four BCD digits.
      {"wild transponder word", 0, 4, 0, 0, 0, 0, 0, 0, 45, 9, 0xABC12345u, "2345", kRed},
      {"entry, dash at 0", 0, 16, 1, 1, 0, 0, 0, 0, 45, 9, 0, "-234", kGreen},
      {"entry, dash at 1", 0, 16, 1, 1, 1, 0, 0, 0, 45, 9, 0, "1-34", kGreen},
      {"entry, dash at 2", 0, 16, 1, 1, 2, 0, 0, 0, 45, 9, 0, "12-4", kGreen},
      {"entry, dash at 3", 0, 16, 1, 1, 3, 0, 0, 0, 45, 9, 0, "123-", kGreen},
      {"entry, off phase", 0, 16, 1, 0, 3, 0, 0, 0, 45, 9, 0, "1234", kGreen},
      {"entry while invalid", 1, 16, 1, 0, 0, 0, 0, 0, 45, 9, 0, "1234", kGreen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gps.programInvalid = c.invalid;
    gps.entryCountdown = c.countdown;
    gps.entryMode = c.entry;
    gps.blinkPhase = c.blink;
    codeCursor = c.cursor;
    codeDigits[0] = 1, codeDigits[1] = 2, codeDigits[2] = 3, codeDigits[3] = 4;
    gps.windCorrected = c.windCorrected;
    showCommandedHeading = c.showCommanded;
    gps.windWarning = c.windWarning;
    gps.desiredTrack = c.track;
    gps.commandedHeading = c.commanded;
    SetTransponder(c.transponder);
    WindowText(0.0);
    EXPECT_EQ(Text(kWindow), c.text);
    EXPECT_EQ(Colour(kWindow), c.colour);
  }
}

TEST_F(V3Test, EtaDistanceAndStatus) {
  struct Case {
    const char* what;
    int32_t invalid, etaValid, speedCount;
    double distance;
    const char *eta, *dist;
  };
  const Case cases[] = {
      {"invalid", 1, 1, 0, 12.9, "   --:-- ", " -----nm "},
      {"no eta", 0, 0, 3, 12.9, "   --:-- ", "    12nm "},
      {"time", 0, 1, 0, 12.9, "   01:05 ", "    12nm "},
      {"speed", 0, 1, 2, 1e300, "     250 ", " 21474836"},
  };
  gps.groundSpeed = 250;
  gps.etaHours = 1;
  gps.etaMinutes = 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gps.programInvalid = c.invalid;
    gps.etaValid = c.etaValid;
    gps.speedDisplayCount = c.speedCount;
    gps.distanceNm = c.distance;
    EtaText(0.0);
    DistanceText(0.0);
    EXPECT_EQ(Text(kEta), c.eta);
    EXPECT_EQ(Text(kDistance), c.dist);
  }
  struct Status {
    int32_t coupled, windCorrected, windWarning, blink;
    const char* text;
    uint32_t colour;
  };
  const Status statuses[] = {
      {0, 1, 1, 1, "STBY", kRed},   {1, 0, 0, 0, " ON ", kGreen}, {1, 1, 0, 1, "ON W", kGreen},
      {1, 1, 1, 0, "ON W", kGreen}, {1, 1, 1, 1, "ON W", kRed},
  };
  for (const Status& s : statuses) {
    gps.headingCoupled = s.coupled;
    gps.windCorrected = s.windCorrected;
    gps.windWarning = s.windWarning;
    gps.blinkPhase = s.blink;
    StatusText(0.0);
    EXPECT_EQ(Text(kStatus), s.text);
    EXPECT_EQ(Colour(kStatus), s.colour) << s.text;
  }
}

// The status source lights the AP key with the coupling, and leaves both the lamp
// and the value alone during a power failure.
TEST_F(V3Test, StatusSourceDrivesTheApLamp) {
  ModuleVar binding{};
  binding.value.real = 0.5;
  gps.headingCoupled = 1;
  EXPECT_EQ(StatusSourceValue(&binding), 1.0);
  EXPECT_TRUE(LampLit());
  gps.headingCoupled = 0;
  EXPECT_EQ(StatusSourceValue(&binding), 0.0);
  EXPECT_FALSE(LampLit());
  gps.powerFailed = 1;
  gps.headingCoupled = 1;
  EXPECT_EQ(StatusSourceValue(&binding), 0.5);
  EXPECT_FALSE(LampLit());
}

TEST_F(V3Test, PositionLinesAircraftInRedOrWaypointInYellow) {
  LoadProgram(2);
  gps.legs[0].latitude.hemisphere = 'N';
  gps.legs[0].latitude.degrees = 51;
  gps.legs[0].latitude.minutes = 28;
  gps.legs[0].latitude.seconds = 45;
  int64_t latitude = int64_t(4500786) << 32;  // N 40 30
  screenFields[kLatitude].sources[0].storage = &latitude;
  PresentLatText(0.0);
  EXPECT_EQ(Text(kLatitude),
            "N 40\xBA"
            "30'00\"");
  EXPECT_EQ(Colour(kLatitude), kRed);
  showWaypointPosition = 1;
  latitude = 0;
  PresentLatText(0.0);
  EXPECT_EQ(Text(kLatitude),
            "N 51\xBA"
            "28'45\"");
  EXPECT_EQ(Colour(kLatitude), kYellow);
  EXPECT_EQ(int(gps.presentLat.degrees), 0);  // converted all the same
  screenFields[kLatitude].sources[0].storage = nullptr;
}

// Knob: shows the code; a second press within the shown cycles edits it from the
// leftmost digit; 7, 7, 0, 0 and the knob send the code as BCD.
TEST_F(V3Test, KnobShowsEditsAndSendsTheCode) {
  SetTransponder(0x1200);
  gps.desiredTrack = 90;
  CodeKnob(0, 0);
  EXPECT_EQ(gps.entryCountdown, kCodeShownCycles);
  EXPECT_EQ(gps.entryMode, 0);
  EXPECT_EQ(Text(kWindow), "1200");
  EXPECT_TRUE(Recording().keyEvents.empty());

  codeCursor = 2;
  gps.blinkPhase = 1;  // the blink's on phase: the cursor shows its dash
  CodeKnob(0, 0);
  EXPECT_EQ(gps.entryMode, 1);
  EXPECT_EQ(gps.entryCountdown, kCodeEntryCycles);
  EXPECT_EQ(codeCursor, 0);
  EXPECT_EQ((std::vector<int32_t>(codeDigits, codeDigits + 4)), (std::vector<int32_t>{1, 2, 0, 0}));
  EXPECT_EQ(Text(kWindow), "-200");
  EXPECT_EQ(Colour(kWindow), kGreen);

  for (auto key : {CodeKey7, CodeKey7, CodeKey0, CodeKey0}) EXPECT_EQ(key(0, 0), 1);
  EXPECT_EQ(codeCursor, 0);
  EXPECT_EQ(gps.arrivalAction, 0);  // key 0 was a digit, not the arrival action
  CodeKnob(0, 0);
  ASSERT_EQ(Recording().keyEvents.size(), 1u);
  EXPECT_EQ(Recording().keyEvents[0], std::make_pair(uint32_t(kEventTransponderSet), 0x7700u));
  EXPECT_EQ(gps.entryMode, 0);
  EXPECT_EQ(gps.entryCountdown, kCodeSentCycles);
  EXPECT_EQ(Colour(kWindow), kRed);
}

// Each typed digit lands in its own BCD nibble, in the order typed: codes whose four
// digits all differ show a digit shifted into a neighbour's nibble.
TEST_F(V3Test, EachDigitIsSentInItsOwnNibble) {
  using Key = int32_t (*)(int32_t, int32_t);
  const Key digitKeys[] = {CodeKey0, CodeKey1, CodeKey2,        CodeKey3,
                           CodeKey4, CodeKey5, OpenDataManager, CodeKey7};
  struct Case {
    int digits[4];
    uint32_t sent;
  };
  const Case cases[] = {{{1, 2, 3, 4}, 0x1234u}, {{7, 6, 5, 0}, 0x7650u}, {{0, 3, 1, 7}, 0x0317u}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.sent);
    Recording().keyEvents.clear();
    SetTransponder(0x0000);
    gps.entryCountdown = 0;
    gps.entryMode = 0;
    CodeKnob(0, 0);  // shown
    CodeKnob(0, 0);  // editing from the leftmost digit
    for (int d : c.digits) EXPECT_EQ(digitKeys[d](0, 0), 1);
    CodeKnob(0, 0);  // sent
    ASSERT_EQ(Recording().keyEvents.size(), 1u);
    EXPECT_EQ(Recording().keyEvents[0], std::make_pair(uint32_t(kEventTransponderSet), c.sent));
  }
}

TEST_F(V3Test, FifthDigitOverwritesTheFirst) {
  gps.entryMode = 1;
  gps.entryCountdown = 3;
  for (auto key : {CodeKey1, CodeKey2, CodeKey3, CodeKey4}) key(0, 0);
  EXPECT_EQ(codeCursor, 0);
  OpenDataManager(0, 0);  // the data key is the digit 6 during an entry
  EXPECT_EQ((std::vector<int32_t>(codeDigits, codeDigits + 4)), (std::vector<int32_t>{6, 2, 3, 4}));
  EXPECT_EQ(codeCursor, 1);
  EXPECT_EQ(gps.entryCountdown, kCodeEntryCycles);
  EXPECT_EQ(gps.reloadCountdown, 0);
  // A cursor left outside 0..3 is brought back before it indexes anything.
  codeCursor = 9;
  CodeKey5(0, 0);
  EXPECT_GE(codeCursor, 0);
  EXPECT_LE(codeCursor, 3);
}

TEST_F(V3Test, NxtAndPrvMoveTheCursorWhileEditingAndStepLegsOtherwise) {
  LoadProgram(3);
  NextKey(0, 0);
  EXPECT_EQ(gps.activeLeg, 1);
  PreviousKey(0, 0);
  PreviousKey(0, 0);
  EXPECT_EQ(gps.activeLeg, 2);
  EXPECT_EQ(Text(kMainLine), "03/03 ID: W03");

  gps.entryMode = 1;
  gps.entryCountdown = 5;
  struct Step {
    int32_t (*key)(int32_t, int32_t);
    int32_t cursor;
  };
  for (Step s : {Step{PreviousKey, 3}, Step{PreviousKey, 2}, Step{NextKey, 3}, Step{NextKey, 0},
                 Step{NextKey, 1}}) {
    gps.entryCountdown = 5;
    s.key(0, 0);
    EXPECT_EQ(codeCursor, s.cursor);
    EXPECT_EQ(gps.entryCountdown, kCodeEntryCycles);
  }
  EXPECT_EQ(gps.activeLeg, 2);
}

// What each key does outside an entry, and when it is inert.
TEST_F(V3Test, KeysOutsideAnEntry) {
  LoadProgram(3);
  auto snapshot = [] {
    return std::vector<int32_t>{
        gps.arrivalAction,    gps.showName,  gps.holdMode,       coordDecimal,
        showWaypointPosition, gps.activeLeg, gps.entryCountdown, codeCursor};
  };
  struct Case {
    const char* what;
    int32_t (*key)(int32_t, int32_t);
    int32_t showName, invalid, powerFailed;
    bool changes;
  };
  const Case cases[] = {
      {"key 0 arrival action", CodeKey0, 0, 1, 0, true},
      {"key 1 name line", CodeKey1, 0, 0, 0, true},
      {"key 1 inert while invalid", CodeKey1, 0, 1, 0, false},
      {"key 2 hold", CodeKey2, 0, 0, 0, true},
      {"key 2 inert while the name shows", CodeKey2, 1, 0, 0, false},
      {"key 3 coordinate format", CodeKey3, 0, 0, 0, true},
      {"key 4 position source", CodeKey4, 0, 0, 0, true},
      {"key 5 nothing", CodeKey5, 0, 0, 0, false},
      {"key 7 nothing", CodeKey7, 0, 0, 0, false},
      {"knob inert while the power failed", CodeKnob, 0, 0, 1, false},
      {"NXT inert while the power failed", NextKey, 0, 0, 1, false},
      {"key 0 inert while the power failed", CodeKey0, 0, 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gps.showName = c.showName;
    gps.programInvalid = c.invalid;
    gps.powerFailed = c.powerFailed;
    std::vector<int32_t> before = snapshot();
    EXPECT_EQ(c.key(0, 0), 1);
    EXPECT_EQ(snapshot() != before, c.changes);
    EXPECT_TRUE(Recording().keyEvents.empty());
  }
}

TEST_F(V3Test, PowerFailureStopsEveryKeyButTheDataKeyDuringAnEntry) {
  gps.entryMode = 1;
  gps.entryCountdown = 10;
  gps.powerFailed = 1;
  for (auto key : {CodeKey0, CodeKey1, CodeKey2, CodeKey3, CodeKey4, CodeKey5, CodeKey7, NextKey,
                   PreviousKey, CodeKnob})
    key(0, 0);
  EXPECT_EQ(codeCursor, 0);
  EXPECT_EQ(gps.entryCountdown, 10);
  OpenDataManager(0, 0);
  EXPECT_EQ(codeDigits[0], 6);
  EXPECT_EQ(codeCursor, 1);
  EXPECT_EQ(Text(kWindow), "");  // nothing shows while the power is off
}

TEST_F(V3Test, HdgKeyNeedsAWindCorrection) {
  gps.desiredTrack = 90;
  gps.commandedHeading = 97;
  ToggleHeadingDisplay(0, 0);
  EXPECT_EQ(Text(kWindow), " 090");
  gps.windCorrected = 1;
  ToggleHeadingDisplay(0, 0);
  EXPECT_EQ(Text(kWindow), " 097");
  gps.programInvalid = 1;
  ToggleHeadingDisplay(0, 0);
  EXPECT_EQ(showCommandedHeading, 1);
}

// The update cycle: call 9 refreshes the window while a code is entered, and an
// entry left alone for its 16 cycles ends without sending anything.
TEST_F(V3Test, EntryRefreshesAtCallNineAndRunsOut) {
  LoadProgram(2);
  gps.entryMode = 1;
  gps.entryCountdown = kCodeEntryCycles;
  codeDigits[0] = 5;
  for (int i = 0; i < 8; ++i) GaugeUpdate();
  EXPECT_EQ(Text(kWindow), "");
  GaugeUpdate();  // call 9: the blink toggles and the screen is refreshed
  EXPECT_EQ(Text(kWindow), gps.blinkPhase ? "-000" : "5000");
  for (int i = 9; i < 18 * kCodeEntryCycles; ++i) GaugeUpdate();
  EXPECT_EQ(gps.entryMode, 0);
  EXPECT_EQ(gps.entryCountdown, 0);
  EXPECT_TRUE(Recording().keyEvents.empty());
}

// After a failed load the main line alternates between the error and the name
// every navigation cycle; a pending reload keeps it still.
TEST_F(V3Test, MainLineAlternatesAfterAFailedLoad) {
  gps.programInvalid = 1;
  std::strcpy(gps.legs[0].name, "SYNTAX ERROR LINE 3");
  std::vector<std::string> lines;
  for (int cycle = 0; cycle < 3; ++cycle) {
    for (int i = 0; i < 18; ++i) GaugeUpdate();
    lines.push_back(Text(kMainLine));
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"SYNTAX ERROR LINE 3", "--/-- ERROR",
                                             "SYNTAX ERROR LINE 3"}));
  gps.reloadCountdown = 2;
  gps.showName = 0;
  MainLineText(0.0);
  for (int i = 0; i < 18; ++i) GaugeUpdate();
  EXPECT_EQ(gps.showName, 0);
  EXPECT_EQ(Text(kMainLine), "--/-- ID: -----");
}

}  // namespace
