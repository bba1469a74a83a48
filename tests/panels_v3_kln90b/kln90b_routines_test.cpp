// The KLN 90B unit's routines against the recording host: the unit's power (the
// GPS ON knob, ApplyUnitPower with its overlay and lamps, the coupling dropped
// without a key event), text routines that write nothing while the unit does not
// work, the position lines clearing the published position then, the HDG/WHG
// line, the wind notice, and every control's gate.
#include <cstring>
#include <string>
#include <vector>

#include "panels/kln90b/kln90b_panel.h"
#include "tests/panels/routine_fixture.h"

namespace {

using namespace kln90b_geometry;
using testsupport::Recording;

// The unit switched off with its lamps as the install leaves them, and a program
// of three legs "W1".."W3", "POINT 1".."POINT 3".
class Kln90bTest : public PanelRoutineFixture {
 protected:
  // The flags are set to known values first, so the shown and hidden states the tests start from
  // come from HideLampsAtInstall and not from zeroed globals.
  void SetUp() override {
    PanelRoutineFixture::SetUp();
    overlay.base.flags = 1;
    entLamp.base.flags = gpsOnLamp.base.flags = 5;
    HideLampsAtInstall();
    for (StringElement& field : screenFields) GiveBuffer(field);
    // One-digit numbers, giving the idents W1 to W3 as the main line shows them.
    LoadProgram(3, 1);
  }

  static std::string Text(Field f) { return screenFields[f].textBuffer; }
  // Shown means the hidden bit is clear; other flag bits don't matter.
  static bool Shown(const ImageElement& e) { return (e.base.flags & kElementHidden) == 0; }
  static void SwitchOn() {
    // Forced off first, so the toggle always ends with the unit on.
    gps.unitOn = 0;
    TogglePower(0, 0);
  }
};

TEST_F(Kln90bTest, StartsOffAndTheKnobSwitchesTheScreenAndLamp) {
  EXPECT_TRUE(Shown(overlay));
  EXPECT_FALSE(Shown(gpsOnLamp));
  EXPECT_FALSE(Shown(entLamp));
  TogglePower(0, 0);
  EXPECT_EQ(gps.unitOn, 1);
  EXPECT_FALSE(Shown(overlay));
  EXPECT_TRUE(Shown(gpsOnLamp));
  // The main line is written by the toggle itself, with no update cycle run.
  EXPECT_EQ(Text(kMainLine), "01/03 ID: W1");  // refreshed at once
  TogglePower(0, 0);
  EXPECT_TRUE(Shown(overlay));
  EXPECT_FALSE(Shown(gpsOnLamp));
  // A power failure while on: off as well, the knob position kept.
  TogglePower(0, 0);
  gps.powerFailed = 1;
  ApplyUnitPower();
  EXPECT_TRUE(Shown(overlay));
  EXPECT_FALSE(Shown(gpsOnLamp));
  EXPECT_EQ(gps.unitOn, 1);
}

TEST_F(Kln90bTest, KnobInertWhileAReloadIsPending) {
  gps.reloadCountdown = 5;
  // A pending reload leaves the knob inert: the unit stays off and the overlay shown.
  TogglePower(0, 0);
  EXPECT_EQ(gps.unitOn, 0);
  EXPECT_TRUE(Shown(overlay));
}

TEST_F(Kln90bTest, SwitchingOffWhileCoupledDropsTheCouplingWithoutAKeyEvent) {
  SwitchOn();
  Recording().variables[0x67] = 1.0;
  WhenWorking<ToggleHeadingCoupling>(0, 0);
  ASSERT_EQ(gps.headingCoupled, 1);
  // Here StatusSourceValue, given no binding, is what lights the ENT lamp from the coupling.
  StatusSourceValue(nullptr);
  ASSERT_TRUE(Shown(entLamp));
  // Cleared, so keyEvents afterwards holds only what switching off sends.
  Recording().Clear();
  TogglePower(0, 0);
  EXPECT_EQ(gps.headingCoupled, 0);
  EXPECT_FALSE(Shown(entLamp));
  // The coupling is dropped and the lamp put out directly, with no key event recorded.
  EXPECT_TRUE(Recording().keyEvents.empty());
}

// Not working: the text routines leave their fields alone, and the position lines
// publish '-' and zeros instead of the aircraft.
TEST_F(Kln90bTest, NothingIsWrittenWhileTheUnitDoesNotWork) {
  int64_t latitude = int64_t(4500786) << 32;
  screenFields[kLatitude].sources[0].storage = &latitude;
  // Sentinels: presentLat's 12 and comImage's nonzero parts show whether the routines touched
  // them.
  gps.presentLat.degrees = 12;
  gps.comImage.aircraftLat.hemisphere = 'N';
  gps.comImage.aircraftLat.degrees = 40;
  gps.comImage.aircraftLon.hemisphere = 'E';
  gps.comImage.aircraftLon.decimalMinutes = 3.5;
  for (int powerFailed = 0; powerFailed < 2; ++powerFailed) {
    SCOPED_TRACE(powerFailed ? "power failed" : "switched off");
    // Row 0 is switched off with the power present; row 1 is switched on but failed, and the unit
    // works in neither.
    gps.unitOn = powerFailed;
    gps.powerFailed = powerFailed;
    // Each field holds "X", which must survive every routine.
    for (StringElement& field : screenFields) std::strcpy(field.textBuffer, "X");
    double (*const routines[])(double) = {MainLineText, HeadingText,      EtaText,
                                          DistanceText, PresentLonText,   PresentLatText,
                                          StatusText,   ArrivalActionText};
    for (auto routine : routines) EXPECT_EQ(routine(2.5), 2.5);
    for (StringElement& field : screenFields) EXPECT_STREQ(field.textBuffer, "X");
    // Both published coordinates are cleared to '-' and zeros even though the latitude source is
    // bound.
    for (const GeoCoord& c : {gps.comImage.aircraftLat, gps.comImage.aircraftLon}) {
      EXPECT_EQ(c.hemisphere, '-');
      EXPECT_EQ(int(c.degrees), 0);
      EXPECT_EQ(int(c.minutes), 0);
      EXPECT_EQ(int(c.seconds), 0);
      EXPECT_EQ(double(c.decimalMinutes), 0.0);
    }
    EXPECT_EQ(int(gps.presentLat.degrees), 12);  // presentLat untouched
  }
  screenFields[kLatitude].sources[0].storage = nullptr;
}

TEST_F(Kln90bTest, TextsWhileWorking) {
  SwitchOn();
  struct Case {
    const char* what;
    int32_t invalid, windCorrected, showCommanded, windWarning, blink, coupled, track, etaValid,
        speedCount;
    double distance;
    const char *heading, *eta, *distanceText, *wind;
    uint32_t headingColour, windColour;
  };
  // The heading line shows WHG with the commanded 52 when wind correction and the choice are both
  // set, else HDG with the track, 0 shown as 360. The wind notice shows in the coupled rows, all
  // with correction, and is blank in the others. A warning in the on phase turns both fields to
  // the background colour. A speed count of 2 puts the 250 speed in the ETA field; etaValid 0 or
  // an invalid program shows "--:--".
  const Case cases[] = {
      {"track 0", 0, 0, 0, 0, 0, 0, 0, 1, 0, 12.9, "HDG 360 ", "  01:05 ", "   12nm ", "       ",
       kGreen, kGreen},
      {"wind heading", 0, 1, 1, 0, 0, 1, 45, 1, 2, 12.9, "WHG 052 ", "    250 ", "   12nm ",
       " WIND  ", kGreen, kGreen},
      {"wind heading blinking", 0, 1, 1, 1, 1, 1, 45, 1, 0, 12.9, "WHG 052 ", "  01:05 ",
       "   12nm ", " WIND  ", kFieldBackground, kFieldBackground},
      {"blink off phase", 0, 1, 1, 1, 0, 1, 45, 1, 0, 12.9, "WHG 052 ", "  01:05 ", "   12nm ",
       " WIND  ", kGreen, kGreen},
      {"correction not chosen", 0, 1, 0, 0, 0, 0, 45, 0, 0, 12.9, "HDG 045 ", "  --:-- ",
       "   12nm ", "       ", kGreen, kGreen},
      {"invalid", 1, 0, 0, 0, 0, 0, 45, 1, 0, 12.9, "HDG --- ", "  --:-- ", "-----nm ", "       ",
       kGreen, kGreen},
  };
  // Values common to every row; the rows vary only the flags.
  gps.groundSpeed = 250;
  gps.etaHours = 1;
  gps.etaMinutes = 5;
  gps.commandedHeading = 52;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gps.programInvalid = c.invalid;
    gps.windCorrected = c.windCorrected;
    showCommandedHeading = c.showCommanded;
    gps.windWarning = c.windWarning;
    gps.blinkPhase = c.blink;
    gps.headingCoupled = c.coupled;
    gps.desiredTrack = c.track;
    gps.etaValid = c.etaValid;
    gps.speedDisplayCount = c.speedCount;
    gps.distanceNm = c.distance;
    // Cleared so each row's colour comes from this call.
    screenFields[kHeading].textColour = 0;
    HeadingText(0.0);
    EtaText(0.0);
    DistanceText(0.0);
    StatusText(0.0);
    EXPECT_EQ(Text(kHeading), c.heading);
    EXPECT_EQ(Text(kEta), c.eta);
    EXPECT_EQ(Text(kDistance), c.distanceText);
    EXPECT_EQ(Text(kWindNotice), c.wind);
    EXPECT_EQ(screenFields[kHeading].textColour, c.headingColour);
    EXPECT_EQ(screenFields[kWindNotice].textColour, c.windColour);
  }
  // Each action is padded, two spaces before it and one after.
  const char* actions[] = {"  Of ", "  Ps ", "  Ci "};
  for (int32_t action = 0; action < 3; ++action) {
    gps.arrivalAction = action;
    ArrivalActionText(0.0);
    EXPECT_EQ(Text(kArrival), actions[action]);
  }
}

TEST_F(Kln90bTest, PositionLines) {
  SwitchOn();
  int64_t latitude = int64_t(4500786) << 32, longitude = int64_t(0xF0000000u) << 32;
  screenFields[kLatitude].sources[0].storage = &latitude;
  screenFields[kLongitude].sources[0].storage = &longitude;
  // Only minutes and seconds are set, and the waypoint line reads 28'39" from them.
  gps.legs[0].latitude.hemisphere = 'N';
  gps.legs[0].latitude.degrees = 51;
  gps.legs[0].latitude.minutes = 28;
  gps.legs[0].latitude.seconds = 39;
  PresentLatText(0.0);
  PresentLonText(0.0);
  EXPECT_EQ(Text(kLatitude),
            " N 40\xBA"
            "30'00\"");
  EXPECT_EQ(Text(kLongitude),
            " W 22\xBA"
            "29'59\"");
  // The aircraft position is published as it is formatted.
  EXPECT_EQ(gps.comImage.aircraftLat.hemisphere, 'N');
  showWaypointPosition = 1;
  PresentLatText(0.0);
  EXPECT_EQ(Text(kLatitude),
            " N 51\xBA"
            "28'39\"");
  gps.programInvalid = 1;
  PresentLonText(0.0);
  // Invalid: the placeholder, here with the waypoint source chosen.
  EXPECT_EQ(Text(kLongitude), "  ---\xBA--'--\"");
  EXPECT_EQ(gps.comImage.aircraftLon.hemisphere, 'W');  // the aircraft all the same
  // Unbound before the locals go out of scope.
  screenFields[kLatitude].sources[0].storage = nullptr;
  screenFields[kLongitude].sources[0].storage = nullptr;
}

// Each control is inert while the unit does not work; some also on their own
// conditions.
TEST_F(Kln90bTest, ControlGates) {
  auto state = [] {
    // The nine values a control may change; a row's result is whether any of them differs after
    // the call.
    return std::vector<int32_t>{gps.headingCoupled, showCommandedHeading, gps.speedDisplayCount,
                                gps.arrivalAction,  gps.showName,         gps.holdMode,
                                gps.activeLeg,      showWaypointPosition, gps.reloadCountdown};
  };
  struct Case {
    const char* what;
    int32_t (*control)(int32_t, int32_t);
    int32_t on, powerFailed, invalid, showName;
    bool changes;
  };
  // CLR acts even with the program invalid, while MODE does not; left CRSR is also inert while the
  // name is shown, and direct-to does nothing while off or failed.
  const Case cases[] = {
      {"ENT", WhenWorking<ToggleHeadingCoupling>, 1, 0, 0, 0, true},
      {"ENT off", WhenWorking<ToggleHeadingCoupling>, 0, 0, 0, 0, false},
      {"ENT invalid", WhenWorking<ToggleHeadingCoupling>, 1, 0, 1, 0, false},
      {"MSG", WhenWorking<ToggleHeadingDisplay>, 1, 0, 0, 0, true},
      {"MSG power failed", WhenWorking<ToggleHeadingDisplay>, 1, 1, 0, 0, false},
      {"ALT", WhenWorking<ShowGroundSpeed>, 1, 0, 0, 0, true},
      {"CLR", WhenWorking<CycleArrivalAction>, 1, 0, 1, 0, true},
      {"CLR off", WhenWorking<CycleArrivalAction>, 0, 0, 0, 0, false},
      {"MODE", ToggleNameLine, 1, 0, 0, 0, true},
      {"MODE invalid", ToggleNameLine, 1, 0, 1, 0, false},
      {"left CRSR", HoldUnlessNameShown, 1, 0, 0, 0, true},
      {"left CRSR with the name shown", HoldUnlessNameShown, 1, 0, 0, 1, false},
      {"left CRSR off", HoldUnlessNameShown, 0, 0, 0, 0, false},
      {"NXT", WhenWorking<NextLeg>, 1, 0, 0, 0, true},
      {"PRV off", WhenWorking<PreviousLeg>, 0, 0, 0, 0, false},
      {"right CRSR", WhenWorking<TogglePositionSource>, 1, 0, 0, 0, true},
      {"right CRSR off", WhenWorking<TogglePositionSource>, 0, 0, 0, 0, false},
      {"direct-to off", OpenDataManager, 0, 0, 0, 0, false},
      {"direct-to power failed", OpenDataManager, 1, 1, 0, 0, false},
  };
  Recording().variables[0x67] = 1.0;
  // Rows are not reset between each other, so each row's before is the state the earlier rows
  // left.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gps.unitOn = c.on;
    gps.powerFailed = c.powerFailed;
    gps.programInvalid = c.invalid;
    gps.showName = c.showName;
    gps.etaValid = 1;
    gps.windCorrected = 1;
    std::vector<int32_t> before = state();
    // Every control returns 1, whether or not it acted.
    EXPECT_EQ(c.control(0, 0), 1);
    EXPECT_EQ(state() != before, c.changes);
  }
}

// The update cycle: nothing but the count while switched off; working, the main
// line alternates after a failed load.
TEST_F(Kln90bTest, UpdateCycleFollowsTheUnit) {
  gps.programInvalid = 1;
  std::strcpy(gps.legs[0].name, "FILE NOT FOUND");
  // As many updates as the two cycles below.
  for (int i = 0; i < 36; ++i) GaugeUpdate();
  EXPECT_EQ(gps.showName, 0);
  EXPECT_EQ(gps.blinkPhase, 0);
  EXPECT_EQ(Text(kMainLine), "");
  SwitchOn();
  std::vector<std::string> lines;
  for (int cycle = 0; cycle < 2; ++cycle) {
    // Every 18 updates the main line turns from the load's message to "--/-- ERROR".
    for (int i = 0; i < 18; ++i) GaugeUpdate();
    lines.push_back(Text(kMainLine));
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"FILE NOT FOUND", "--/-- ERROR"}));
}

}  // namespace
