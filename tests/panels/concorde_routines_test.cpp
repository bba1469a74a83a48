// The Concorde strip's routines, compiled with the engine and the kit for the
// Concorde model against the recording host: its own status, arrival action,
// position label, coupling button and RefreshScreen, and the kit's routines as this
// module builds them (no power check anywhere).
#include <cstdint>

#include "routine_fixture.h"

namespace {

using testsupport::Recording;
using ConcordeTest = RoutineTest;

constexpr uint32_t kRed = 0x0000FF, kGreen = 0x00FF00;

TEST_F(ConcordeTest, StatusTexts) {
  const StatusRow rows[] = {
      {"standby", 0, 1, 1, 1, " STBY ", kRed},
      {"coupled", 1, 0, 0, 0, "  ON  ", kGreen},
      {"coupled with wind", 1, 1, 0, 1, "ON WND", kGreen},
      {"wind warning, on phase", 1, 1, 1, 1, "ON WND", kRed},
      {"wind warning, off phase", 1, 1, 1, 0, "ON WND", kGreen},
  };
  ExpectStatusRows(rows);
}

TEST_F(ConcordeTest, ArrivalActionInCapitalsAndUnchangedOutsideItsRange) {
  gps.programInvalid = 1;  // the button works while the program is invalid
  const char* const expected[] = {"PS", "CI", "OF", "PS"};
  for (const char* text : expected) {
    EXPECT_EQ(CycleArrivalAction(0, 0), 1);
    EXPECT_EQ(Text(kArrivalActionField), text);
  }
  for (int32_t wild : {3, -1, 1000}) {
    gps.arrivalAction = wild;
    ArrivalActionText(0.0);
    EXPECT_EQ(Text(kArrivalActionField), "PS") << wild;
  }
}

TEST_F(ConcordeTest, HeadingShowsTrackOr360) {
  struct Case {
    int32_t invalid, track;
    const char* text;
  };
  for (const Case& c :
       {Case{0, 0, "360"}, Case{0, 45, "045"}, Case{0, 359, "359"}, Case{1, 45, "---"}}) {
    gps.programInvalid = c.invalid;
    gps.desiredTrack = c.track;
    HeadingText(0.0);
    EXPECT_EQ(Text(kHeadingField), c.text) << c.track;
    EXPECT_EQ(Colour(kHeadingField), kRed);
  }
}

// The unit has no power failure: a powerFailed flag (which its engine never sets)
// changes nothing in its routines.
TEST_F(ConcordeTest, NoRoutineLooksAtThePower) {
  LoadProgram(3);
  gps.powerFailed = 1;
  gps.headingCoupled = 1;
  RefreshScreen();
  EXPECT_EQ(Text(kLegField), "01/03");
  EXPECT_EQ(Text(kIdentField), "W01");
  EXPECT_EQ(Text(kNameField), "POINT 01");
  NextLeg(0, 0);
  EXPECT_EQ(gps.activeLeg, 1);
  ToggleHoldMode(0, 0);
  EXPECT_EQ(Text(kLegField), "02-SD");
  CycleArrivalAction(0, 0);
  EXPECT_EQ(Text(kArrivalActionField), "PS");
  ModuleVar binding{};
  binding.value.real = 0.0;
  EXPECT_EQ(StatusSourceValue(&binding), 1.0);
  StatusText(0.0);
  EXPECT_EQ(Text(kStatusField), "  ON  ");
  PositionLabelText(0.0);
  EXPECT_EQ(Text(kPositionLabelField), "LEG");
  LabelText<kIdentLabel>(0.0);
  EXPECT_EQ(Text(kIdentLabel), "ID");
}

// RefreshScreen redraws the leg, ident and name only; the host keeps the other
// cells current.
TEST_F(ConcordeTest, RefreshScreenRunsTheProgramLinesOnly) {
  LoadProgram(2);
  gps.desiredTrack = 90;
  gps.headingCoupled = 1;
  Recording().Clear();
  RefreshScreen();
  EXPECT_EQ(Text(kLegField), "01/02");
  EXPECT_EQ(Text(kNameField), "POINT 01");
  EXPECT_EQ(Text(kHeadingField), "");
  EXPECT_EQ(Text(kStatusField), "");
  EXPECT_EQ(Text(kArrivalActionField), "");
  EXPECT_EQ(Recording().ServiceNames(), std::vector<std::string>{"InitElements"});
}

TEST_F(ConcordeTest, CouplingRedrawsAtOnceAndIsInertWhileInvalid) {
  constexpr uint32_t kEngage = 0x1002C, kHeadingHold = 0x1010F, kHeadingBug = 0x101FA;
  Recording().variables[0x67] = 0.0;
  gps.commandedHeading = 123;
  EXPECT_EQ(ToggleHeadingCoupling(0, 0), 1);
  EXPECT_EQ(gps.headingCoupled, 1);
  EXPECT_EQ(Recording().keyEvents, (std::vector<std::pair<uint32_t, uint32_t>>{
                                       {kEngage, 0}, {kHeadingHold, 0}, {kHeadingBug, 123}}));
  EXPECT_EQ(Recording().ServiceNames().back(), "InitElements");

  Recording().Clear();
  ToggleHeadingCoupling(0, 0);
  EXPECT_EQ(gps.headingCoupled, 0);
  EXPECT_TRUE(Recording().keyEvents.empty());
  EXPECT_EQ(Recording().ServiceNames(), (std::vector<std::string>{"ReadVariable", "InitElements"}));

  Recording().Clear();
  gps.programInvalid = 1;
  ToggleHeadingCoupling(0, 0);
  EXPECT_EQ(gps.headingCoupled, 0);
  EXPECT_TRUE(Recording().calls.empty());
  ToggleHeadingDisplay(0, 0);
  EXPECT_EQ(showCommandedHeading, 0);
}

// The "LEG" label converts both coordinates from its two source records: the
// longitude from the first, the latitude from the second. (The coordinates are
// packed records: their fields are compared as copies.)
TEST_F(ConcordeTest, PositionLabelConvertsBothCoordinates) {
  struct Case {
    const char* what;
    uint32_t lat, lon;
    char latHemisphere;
    int32_t latDegrees;
    char lonHemisphere;
    int32_t lonDegrees;
  };
  const Case cases[] = {
      {"equator and Greenwich", 0, 0, 'N', 0, 'E', 0},
      {"40.5 N, 22.5 W", 4500786, 0xF0000000u, 'N', 40, 'W', 22},
      {"south, 180th meridian", uint32_t(-4500786), 0x80000000u, 'S', 40, 'W', 179},
  };
  StringElement* field = panelFields[kPositionLabelField];
  ASSERT_EQ(field->sources[0].token, 0x48u);
  ASSERT_EQ(field->sources[1].token, 0x47u);
  int64_t latitude = 0, longitude = 0;
  field->sources[0].storage = &longitude;
  field->sources[1].storage = &latitude;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    latitude = int64_t(uint64_t(c.lat) << 32);
    longitude = int64_t(uint64_t(c.lon) << 32);
    PositionLabelText(0.0);
    EXPECT_EQ(Text(kPositionLabelField), "LEG");
    EXPECT_EQ(gps.presentLat.hemisphere, c.latHemisphere);
    EXPECT_EQ(int32_t(gps.presentLat.degrees), c.latDegrees);
    EXPECT_EQ(gps.presentLon.hemisphere, c.lonHemisphere);
    EXPECT_EQ(int32_t(gps.presentLon.degrees), c.lonDegrees);
    EXPECT_EQ(int32_t(gps.comImage.aircraftLat.degrees), c.latDegrees);
    EXPECT_EQ(gps.comImage.aircraftLon.hemisphere, c.lonHemisphere);
  }
  field->sources[0].storage = field->sources[1].storage = nullptr;
}

}  // namespace
