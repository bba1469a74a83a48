// The LearJet screen's routines, compiled with the engine and the kit for the
// LearJet model against the recording host: HDG and WHD side by side, SPD and ETA
// placeholders together, the distance without a unit, the status and legends, the
// position lines, the keys whose legends follow at once, and RefreshScreen.
#include <cmath>

#include "panels/learjet/learjet_geometry.h"
#include "routine_fixture.h"

namespace {

using testsupport::Recording;
using LearJetTest = RoutineTest;

// The data and status colours, taken from the same geometry table, keep the expected colours in
// step with the panel.
constexpr uint32_t kData = learjet_geometry::kData;
constexpr uint32_t kStatusColour = learjet_geometry::kStatus;

TEST_F(LearJetTest, HeadingAndWindHeading) {
  struct Case {
    const char* what;
    int32_t invalid, windCorrected, windWarning, blink, track, commanded;
    const char *hdg, *whd;
    uint32_t whdColour;
  };
  // The track goes to HDG and the commanded heading to WHD only with wind correction on; a value
  // of 0 shows as 360. On the blink's on phase, a wind warning paints WHD in the field background
  // colour, which hides the text.
  const Case cases[] = {
      {"no wind correction: WHD is HDG", 0, 0, 1, 1, 7, 12, "007", "007", kData},
      {"north", 0, 0, 0, 0, 0, 0, "360", "360", kData},
      {"wind correction", 0, 1, 0, 1, 90, 97, "090", "097", kData},
      {"commanded north", 0, 1, 0, 0, 5, 0, "005", "360", kData},
      {"wind warning, on phase", 0, 1, 1, 1, 90, 97, "090", "097", kFieldBackground},
      {"wind warning, off phase", 0, 1, 1, 0, 90, 97, "090", "097", kData},
      {"invalid", 1, 1, 1, 1, 90, 97, "---", "---", kData},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gps.programInvalid = c.invalid;
    gps.windCorrected = c.windCorrected;
    gps.windWarning = c.windWarning;
    gps.blinkPhase = c.blink;
    gps.desiredTrack = c.track;
    gps.commandedHeading = c.commanded;
    // The routines ignore their argument in these cases, so 0.0 is passed.
    HeadingText(0.0);
    WindHeadingText(0.0);
    EXPECT_EQ(Text(kHeadingField), c.hdg);
    EXPECT_EQ(Text(kWindHeadingField), c.whd);
    EXPECT_EQ(Colour(kHeadingField), kData);  // HDG never changes colour
    EXPECT_EQ(Colour(kWindHeadingField), c.whdColour);
  }
}

TEST_F(LearJetTest, SpeedEtaAndDistance) {
  struct Case {
    const char* what;
    int32_t invalid, etaValid, speed, hours, minutes;
    double distance;
    const char *spd, *eta, *dst;
  };
  // SPD is four characters wide and right-aligned, so 99999 is clipped to 9999. DST is five wide
  // and drops the fraction, so 1234.9 becomes 1234, and NaN shows as 0. Without a valid time, SPD
  // and ETA both show dashes; an invalid program also dashes DST.
  const Case cases[] = {
      {"valid", 0, 1, 250, 1, 5, 1234.9, " 250", "01:05", " 1234"},
      {"no time: SPD and ETA together", 0, 0, 250, 1, 5, 12.9, "----", "--:--", "   12"},
      {"invalid", 1, 1, 250, 1, 5, 12.9, "----", "--:--", "-----"},
      {"widest", 0, 1, 99999, 99, 59, 99999.9, "9999", "99:59", "99999"},
      {"no distance", 0, 1, 0, 0, 0, std::nan(""), "   0", "00:00", "    0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gps.programInvalid = c.invalid;
    gps.etaValid = c.etaValid;
    gps.groundSpeed = c.speed;
    gps.etaHours = c.hours;
    gps.etaMinutes = c.minutes;
    gps.distanceNm = c.distance;
    SpeedText(0.0);
    EtaText(0.0);
    DistanceText(0.0);
    EXPECT_EQ(Text(kSpeedField), c.spd);
    EXPECT_EQ(Text(kEtaField), c.eta);
    EXPECT_EQ(Text(kDistanceField), c.dst);
  }
}

TEST_F(LearJetTest, StatusShowsWindOnlyWhileCoupled) {
  // WIND appears only while the unit is coupled with wind correction. On a wind warning, the on
  // phase paints it in the background colour.
  const StatusRow rows[] = {
      {"standby", 0, 1, 0, 0, "    ", kStatusColour},
      {"coupled, no wind", 1, 0, 0, 0, "    ", kStatusColour},
      {"coupled with wind", 1, 1, 0, 1, "WIND", kStatusColour},
      {"wind warning, on phase", 1, 1, 1, 1, "WIND", kFieldBackground},
      {"wind warning, off phase", 1, 1, 1, 0, "WIND", kStatusColour},
  };
  ExpectStatusRows(rows);
}

TEST_F(LearJetTest, LabelsAndLegends) {
  const std::pair<FieldRole, const char*> labels[] = {
      {kLegLabel, "LEG"},          {kIdentLabel, "ID"},          {kSpeedLabel, "SPD"},
      {kEtaLabel, "ETA"},          {kHeadingLabel, "HDG"},       {kWindHeadingLabel, "WHD"},
      {kDistanceLabel, "DST"},     {kDataLegend, "DA"},          {kModeLegend, "MD"},
      {kHoldLegendField, "PL"},    {kPositionLegendField, "AC"}, {kCouplingLegendField, "SY"},
      {kArrivalActionField, "OF"},
  };
  // Each label is drawn by its own field routine, so a power failure can empty the labels like any
  // other field.
  for (const auto& [role, text] : labels) {
    panelFields[role]->textRoutine(0.0);
    EXPECT_EQ(Text(role), text) << role;
  }
  gps.powerFailed = 1;
  for (const auto& [role, text] : labels) {
    panelFields[role]->textRoutine(0.0);
    EXPECT_EQ(Text(role), "") << role;
  }
}

// Each key's legend changes with the key, without waiting for the host.
TEST_F(LearJetTest, LegendsFollowTheirKeysAtOnce) {
  // Three legs, so that the leg field can show 01-SD once hold mode is on.
  LoadProgram(3);
  // The recording host reports variable 0x67 as 1.0 when the coupling key reads it.
  Recording().variables[0x67] = 1.0;
  ToggleHoldMode(0, 0);
  EXPECT_EQ(Text(kHoldLegendField), "SD");
  EXPECT_EQ(Text(kLegField), "01-SD");
  TogglePositionSource(0, 0);
  EXPECT_EQ(Text(kPositionLegendField), "WP");
  // Cleared so that the service check below covers only the coupling press.
  Recording().Clear();
  ToggleHeadingCoupling(0, 0);
  EXPECT_EQ(Text(kCouplingLegendField), "AP");
  // The press ends by asking the host to re-initialise the elements, which is how the new legend
  // appears without waiting for an update.
  EXPECT_EQ(Recording().ServiceNames().back(), "InitElements");
  ToggleHeadingCoupling(0, 0);
  EXPECT_EQ(Text(kCouplingLegendField), "SY");
  ToggleHoldMode(0, 0);
  EXPECT_EQ(Text(kHoldLegendField), "PL");
  TogglePositionSource(0, 0);
  EXPECT_EQ(Text(kPositionLegendField), "AC");
  // The arrival action cycles OF, PS, CI and back to OF, so three presses return it to where it
  // started.
  for (const char* action : {"PS", "CI", "OF"}) {
    CycleArrivalAction(0, 0);
    EXPECT_EQ(Text(kArrivalActionField), action);
  }
}

TEST_F(LearJetTest, KeysInertWhenTheyShouldBe) {
  LoadProgram(3);
  // An invalid program leaves the coupling key inert, while the position-source key still toggles.
  gps.programInvalid = 1;
  ToggleHeadingCoupling(0, 0);
  EXPECT_EQ(gps.headingCoupled, 0);
  TogglePositionSource(0, 0);  // needs no program
  EXPECT_EQ(showWaypointPosition, 1);
  // With the power failed, neither key changes its flag or makes any call to the host.
  gps.powerFailed = 1;
  Recording().Clear();
  TogglePositionSource(0, 0);
  ToggleCoordinateFormat(0, 0);
  EXPECT_EQ(showWaypointPosition, 1);
  EXPECT_EQ(coordDecimal, 0);
  EXPECT_TRUE(Recording().calls.empty());
}

// The coordinate format key changes the flag only; the position lines take the
// new form when the host next runs them.
TEST_F(LearJetTest, PositionLinesShowAircraftOrWaypoint) {
  LoadProgram(2);
  gps.legs[0].latitude = Coord('N', 51, 28.65);
  gps.legs[0].longitude = Coord('W', 0, 27.68);
  // The simulator's latitude sits in the upper 32 bits of the 64-bit word; 4500786 there gives N
  // 40 30.
  int64_t latitude = int64_t(uint64_t(4500786) << 32), longitude = 0;  // N 40 30, E 0
  // The fields read these locals through their first source, and the end of the test resets the
  // pointers so they do not outlive the locals.
  panelFields[kPresentLatField]->sources[0].storage = &latitude;
  panelFields[kPresentLonField]->sources[0].storage = &longitude;
  PresentLatText(0.0);
  PresentLonText(0.0);
  EXPECT_EQ(Text(kPresentLatField),
            "N 40\xBA"
            "30'00\"");
  EXPECT_EQ(Text(kPresentLonField),
            "E  0\xBA"
            "00'00\"");

  Recording().Clear();
  // The format key only flips the flag: it makes no host call and leaves the drawn text as it was.
  ToggleCoordinateFormat(0, 0);
  EXPECT_TRUE(Recording().calls.empty());
  EXPECT_EQ(Text(kPresentLatField),
            "N 40\xBA"
            "30'00\"");
  PresentLatText(0.0);
  EXPECT_EQ(Text(kPresentLatField),
            "N 40\xBA"
            "30.00'");

  // Waypoint mode shows leg 1's coordinates, which were set above to N 51 28.65 and W 0 27.68.
  TogglePositionSource(0, 0);
  PresentLatText(0.0);
  PresentLonText(0.0);
  EXPECT_EQ(Text(kPresentLatField),
            "N 51\xBA"
            "28.65'");
  EXPECT_EQ(Text(kPresentLonField),
            "W  0\xBA"
            "27.68'");
  EXPECT_EQ(Colour(kPresentLatField), kData);  // no colour change, unlike V2
  latitude = 0;
  PresentLatText(0.0);
  EXPECT_EQ(gps.presentLat.hemisphere, 'N');  // still converted while showing the waypoint
  EXPECT_EQ(int32_t(gps.presentLat.degrees), 0);
  // With the flag now decimal, an invalid program gives the dashed decimal form.
  gps.programInvalid = 1;
  PresentLatText(0.0);
  EXPECT_EQ(Text(kPresentLatField), " ---\xBA--.--'");
  panelFields[kPresentLatField]->sources[0].storage = nullptr;
  panelFields[kPresentLonField]->sources[0].storage = nullptr;
}

TEST_F(LearJetTest, RefreshScreenRunsProgramNavigationAndHoldLegend) {
  LoadProgram(2);
  gps.holdMode = 1;
  gps.etaValid = 1;
  Recording().Clear();
  // RefreshScreen redraws the leg, ident, heading, ETA, distance and hold legend and makes one
  // InitElements call. The other fields stay empty, because the host keeps them current.
  RefreshScreen();
  EXPECT_EQ(Text(kLegField), "01-SD");
  EXPECT_EQ(Text(kIdentField), "W01");
  EXPECT_EQ(Text(kHeadingField), "360");
  EXPECT_EQ(Text(kEtaField), "00:00");
  EXPECT_EQ(Text(kDistanceField), "    0");
  EXPECT_EQ(Text(kHoldLegendField), "SD");
  EXPECT_EQ(Text(kWindHeadingField), "");  // the host keeps the others current
  EXPECT_EQ(Text(kSpeedField), "");
  EXPECT_EQ(Text(kCouplingLegendField), "");
  EXPECT_EQ(Recording().ServiceNames(), std::vector<std::string>{"InitElements"});
}

}  // namespace
