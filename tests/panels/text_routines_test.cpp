// The text routines of the V1/V2/V4 panels as tables of state and expected text:
// placeholders while the program is invalid, the HDG colours and blink, the ETA
// speed display, bounded texts for values too long for their fields, and empty
// fields during a power failure. Built for V1 and for V2.
#include <cmath>

#include "routine_fixture.h"

// GCC names an AddressSanitizer build with a macro, clang with a feature test.
#if defined(__SANITIZE_ADDRESS__)
#define ALLOCATION_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang has no __SANITIZE_ADDRESS__ and reports ASan only through this feature test; with neither,
// the allocation test below skips.
#define ALLOCATION_HOOKS 1
#endif
#endif

#ifdef ALLOCATION_HOOKS
// Declared by hand; the allocation test treats a nonzero return as both hooks installed, one
// called on each allocation and one on each free.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace {

using TextTest = RoutineTest;

#ifdef ALLOCATION_HOOKS
// Counts the heap allocations made while `counting` is set (sanitizer builds).
volatile bool counting = false;
// Volatile since the hook writes it from inside the allocator; it is bumped as allocations + 1
// because ++ on a volatile is deprecated in C++20.
volatile int allocations = 0;
// Runs for every malloc in the process, gtest's own included, so only those made while counting is
// set are counted.
void CountAllocation(const volatile void*, size_t) {
  if (counting) allocations = allocations + 1;
}
// Frees are ignored: an allocation freed again before the routine returns still counts.
void IgnoreFree(const volatile void*) {}
#endif

TEST_F(TextTest, LegAndIdentLines) {
  struct Case {
    const char* what;
    int32_t invalid, countdown, hold, activeLeg, legCount;
    const char *leg, *ident;
  };
  // In "stale leg" activeLeg 150 prints as 151, and with "/01" the text overflows the
  // five-character field and is cut to "151/0". In "negative leg" -5 prints as -4 and the ident
  // falls on the first entry, W01. Hold mode puts "-SD" in place of the count. While invalid, a
  // running countdown shows "-----" and a finished one "ERROR".
  const Case cases[] = {
      {"normal", 0, 0, 0, 1, 5, "02/05", "W02"},
      {"hold", 0, 0, 1, 2, 5, "03-SD", "W03"},
      {"reloading", 1, 7, 0, 1, 5, "--/--", "-----"},
      {"load error", 1, 0, 0, 1, 1, "--/--", "ERROR"},
      // A failed reload leaves activeLeg where it was: the number is cut at the
      // field's width and the ident comes from the last table entry.
      {"stale leg", 0, 0, 0, 150, 1, "151/0", "W99"},
      {"negative leg", 0, 0, 0, -5, 5, "-4/05", "W01"},
  };
  // Ninety-nine legs, so the table's last entry is W99, the ident the stale-leg row expects.
  LoadProgram(99);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gps.programInvalid = c.invalid;
    gps.reloadCountdown = c.countdown;
    gps.holdMode = c.hold;
    gps.activeLeg = c.activeLeg;
    // Set after LoadProgram: the table keeps its 99 entries while the routines see each row's
    // count.
    gps.legCount = c.legCount;
    LegText(0.0);
    IdentText(0.0);
    EXPECT_EQ(Text(kLegField), c.leg);
    EXPECT_EQ(Text(kIdentField), c.ident);
  }
}

TEST_F(TextTest, IdentAndNameWithoutTheirNulStopAtTheField) {
  LoadProgram(2);
  std::memcpy(gps.legs[0].ident, "ABCDEF", 6);                 // no NUL in the record
  std::memcpy(gps.legs[0].name, "NAME-WITH-21-CHARS-XY", 21);  // no NUL either
  IdentText(0.0);
  NameText(0.0);
  // The ident field holds five characters and the name field twenty, so each text ends at the
  // field's maximum even where the record has no NUL.
  EXPECT_EQ(Text(kIdentField), "ABCDE");
  EXPECT_EQ(Text(kNameField), "NAME-WITH-21-CHARS-X");
}

TEST_F(TextTest, NameCarriesTheReloadMessageWhileInvalid) {
  LoadProgram(3);
  gps.activeLeg = 1;
  std::strcpy(gps.legs[1].name, "DATA RELOADING");
  gps.programInvalid = 1;
  // While invalid, NameText still shows the active leg's name, so a message stored there is what
  // the field carries.
  NameText(0.0);
  EXPECT_EQ(Text(kNameField), "DATA RELOADING");
}

TEST_F(TextTest, HeadingShowsTrackOrBlinkingCommandedHeading) {
  struct Case {
    const char* what;
    int32_t invalid, windCorrected, showCommanded, windWarning, blink, track, commanded;
    const char* text;
    uint32_t colour;
    int32_t showCommandedAfter;
  };
  // Track 0 and commanded heading 0 both show as 360. The commanded heading shows, in yellow, only
  // with both wind correction and the choice set; without correction the choice is cleared to 0. A
  // warning in the on phase turns the colour to the field background, hiding the text. 12345 is
  // cut to the three-character field as "123".
  const Case cases[] = {
      {"invalid", 1, 0, 0, 0, 0, 90, 95, "---", kRed, 0},
      {"track 0 shows 360", 0, 0, 0, 0, 0, 0, 5, "360", kRed, 0},
      {"track 7", 0, 0, 0, 0, 0, 7, 5, "007", kRed, 0},
      {"track 359", 0, 0, 0, 0, 0, 359, 5, "359", kRed, 0},
      {"no correction clears the choice", 0, 0, 1, 0, 0, 42, 50, "042", kRed, 0},
      {"correction not chosen", 0, 1, 0, 0, 0, 42, 50, "042", kRed, 0},
      {"commanded heading", 0, 1, 1, 0, 1, 42, 50, "050", kYellow, 1},
      {"commanded 0 shows 360", 0, 1, 1, 0, 0, 42, 0, "360", kYellow, 1},
      {"warning, off phase", 0, 1, 1, 1, 0, 42, 50, "050", kYellow, 1},
      {"warning, on phase", 0, 1, 1, 1, 1, 42, 50, "050", kFieldBackground, 1},
      {"oversized value is cut", 0, 0, 0, 0, 0, 12345, 0, "123", kRed, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gps.programInvalid = c.invalid;
    gps.windCorrected = c.windCorrected;
    showCommandedHeading = c.showCommanded;
    gps.windWarning = c.windWarning;
    gps.blinkPhase = c.blink;
    gps.desiredTrack = c.track;
    gps.commandedHeading = c.commanded;
    // Cleared before each row, so the expected colour proves this call set it, the invalid row's
    // red included.
    panelFields[kHeadingField]->textColour = 0;
    HeadingText(0.0);
    EXPECT_EQ(Text(kHeadingField), c.text);
    EXPECT_EQ(Colour(kHeadingField), c.colour);
    if (!c.invalid) {
      EXPECT_EQ(showCommandedHeading, c.showCommandedAfter);
    }
  }
}

TEST_F(TextTest, EtaAndDistance) {
  struct Case {
    const char* what;
    int32_t invalid, etaValid, speedCount, speed, hours, minutes;
    double distance;
    const char *eta, *dist;
  };
  // With speedDisplayCount above zero a valid ETA gives way to the ground speed, " 250", down to a
  // count of 1; with etaValid 0 it shows "--:--" whatever the count. Distance is truncated and
  // right-aligned in five before "nm": 12.9 gives "   12nm", and 123456 fills the field as
  // "123456n". A distance past the int range shows the first seven characters of 2147483647, and
  // NaN shows 0.
  const Case cases[] = {
      {"invalid", 1, 1, 0, 250, 1, 5, 12.9, "--:--", "-----nm"},
      {"no eta", 0, 0, 4, 250, 1, 5, 12.9, "--:--", "   12nm"},
      {"time", 0, 1, 0, 250, 1, 5, 12.9, "01:05", "   12nm"},
      {"speed", 0, 1, 4, 250, 1, 5, 0.2, " 250", "    0nm"},
      {"speed, last cycle", 0, 1, 1, 87, 1, 5, 99999.9, " 87", "99999nm"},
      {"five-digit speed is cut", 0, 1, 2, 12345, 0, 0, 123456.0, " 1234", "123456n"},
      {"huge distance is cut", 0, 1, 0, 0, 0, 0, 1e300, "00:00", "2147483"},
      {"no distance", 0, 1, 0, 0, 0, 0, std::nan(""), "00:00", "    0nm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gps.programInvalid = c.invalid;
    gps.etaValid = c.etaValid;
    gps.speedDisplayCount = c.speedCount;
    gps.groundSpeed = c.speed;
    gps.etaHours = c.hours;
    gps.etaMinutes = c.minutes;
    gps.distanceNm = c.distance;
    EtaText(0.0);
    DistanceText(0.0);
    EXPECT_EQ(Text(kEtaField), c.eta);
    EXPECT_EQ(Text(kDistanceField), c.dist);
  }
}

TEST_F(TextTest, StatusAndArrivalAction) {
  // Without coupling the status is a red STANDBY whatever the wind flags; coupled it is a green
  // ACTIVE, with " WND" added under wind correction, and it turns red only when the warning meets
  // the on phase.
  const StatusRow rows[] = {
      {"standby", 0, 1, 1, 1, "STANDBY", kRed},
      {"coupled", 1, 0, 0, 0, "ACTIVE", kGreen},
      {"coupled with wind", 1, 1, 0, 1, "ACTIVE WND", kGreen},
      {"wind warning, off phase", 1, 1, 1, 0, "ACTIVE WND", kGreen},
      {"wind warning, on phase", 1, 1, 1, 1, "ACTIVE WND", kRed},
  };
  ExpectStatusRows(rows);
  // Action 3 is past the three named actions and leaves the field empty.
  const char* actions[] = {"Of", "Ps", "Ci", ""};
  for (int32_t action = 0; action < 4; ++action) {
    gps.arrivalAction = action;
    ArrivalActionText(0.0);
    EXPECT_EQ(Text(kArrivalActionField), actions[action]);
  }
}

TEST_F(TextTest, StatusSourceFollowsCouplingUnlessThePowerFailed) {
  ModuleVar binding{};
  binding.value.real = 0.5;
  gps.headingCoupled = 1;
  // The binding's own value, 0.5, is ignored while the power is on: the result is the coupling as
  // 1.0 or 0.0.
  EXPECT_EQ(StatusSourceValue(&binding), 1.0);
  gps.headingCoupled = 0;
  EXPECT_EQ(StatusSourceValue(&binding), 0.0);
  gps.powerFailed = 1;
  gps.headingCoupled = 1;
  // 0.5 is neither coupling value, so this shows the binding's value is handed back unchanged
  // after a power failure.
  EXPECT_EQ(StatusSourceValue(&binding), 0.5);
}

TEST_F(TextTest, PowerFailureEmptiesEveryFieldAndConvertsNothing) {
  LoadProgram(3);
  // The upper word the V2 test reads as N 40 30; had it been converted, it would overwrite the S
  // 10 set below.
  int64_t latitude = int64_t(4500786) << 32;
  panelFields[kPresentLatField]->sources[0].storage = &latitude;
  gps.presentLat = Coord('S', 10, 1.5);
  gps.powerFailed = 1;
  double (*const routines[])(double) = {
      LegText, IdentText,    NameText,       WaypointLatText, WaypointLonText, HeadingText,
      EtaText, DistanceText, PresentLatText, PresentLonText,  StatusText,      ArrivalActionText};
  // Each field starts as "X", so an empty field afterwards proves its routine wrote it.
  for (StringElement* field : panelFields)
    if (field) std::strcpy(field->textBuffer, "X");
  // Each routine returns its argument unchanged, here 2.5.
  for (auto routine : routines) EXPECT_EQ(routine(2.5), 2.5);
  for (StringElement* field : panelFields)
    if (field) EXPECT_STREQ(field->textBuffer, "");
  // presentLat still holds S 10, so the bound latitude was not converted.
  EXPECT_EQ(char(gps.presentLat.hemisphere), 'S');
  EXPECT_EQ(int(gps.presentLat.degrees), 10);
  // Unbound before the local goes out of scope, since panelFields outlive the test.
  panelFields[kPresentLatField]->sources[0].storage = nullptr;
}

// The host runs the text routines on every update: they format into its buffers
// and never touch the heap, whatever they show.
TEST_F(TextTest, TextRoutinesAllocateNothing) {
#ifndef ALLOCATION_HOOKS
  GTEST_SKIP() << "needs the sanitizer's allocation hooks";
#else
  // Static, so the hooks are installed once per process however often the test runs.
  static const bool installed =
      __sanitizer_install_malloc_and_free_hooks(CountAllocation, IgnoreFree) != 0;
  ASSERT_TRUE(installed);
  LoadProgram(5);
  int64_t latitude = int64_t(4500786) << 32, longitude = int64_t(0xF0000000u) << 32;
  panelFields[kPresentLatField]->sources[0].storage = &latitude;
  panelFields[kPresentLonField]->sources[0].storage = &longitude;
  gps.etaValid = gps.headingCoupled = gps.windCorrected = 1;
  gps.distanceNm = 1e300;
  double (*const routines[])(double) = {
      LegText, IdentText,    NameText,       WaypointLatText, WaypointLonText, HeadingText,
      EtaText, DistanceText, PresentLatText, PresentLonText,  StatusText,      ArrivalActionText};
  // Counting only around the calls keeps the allocations of gtest and of the fixture out of the
  // count.
  counting = true;
  // All four pairs of coordinate form and program validity, so both the placeholders and the
  // formatted texts run.
  for (int decimal = 0; decimal < 2; ++decimal)
    for (int invalid = 0; invalid < 2; ++invalid) {
      coordDecimal = decimal;
      gps.programInvalid = invalid;
      for (auto routine : routines) routine(0.0);
    }
  counting = false;
  EXPECT_EQ(allocations, 0);
  panelFields[kPresentLatField]->sources[0].storage = nullptr;
  panelFields[kPresentLonField]->sources[0].storage = nullptr;
#endif
}

TEST_F(TextTest, UnboundPositionFieldKeepsTheLastPosition) {
  panelFields[kPresentLatField]->sources[0].storage = nullptr;
  gps.presentLat = Coord('N', 12, 30.0);
  PresentLatText(0.0);
  // With the source unbound, PresentLatText formats the presentLat already held, and its 12
  // degrees are kept.
  EXPECT_EQ(int(gps.presentLat.degrees), 12);
  // The literal is split after \xBA because a hex escape would otherwise take the following digits
  // as its own.
  EXPECT_EQ(Text(kPresentLatField),
            "N 12\xBA"
            "30'00\"");
}

#ifndef TERVANE_GPS_MODEL_V2
TEST_F(TextTest, WaypointLinesInBothFormsAndPlaceholders) {
  LoadProgram(2);
  // Leg indexes count from 0, so leg 1 is the second one, whose position is set just below.
  gps.activeLeg = 1;
  gps.legs[1].latitude = Coord('N', 51, 28.75);
  gps.legs[1].longitude = Coord('W', 0, 27.68);
  struct Case {
    int32_t invalid, decimal;
    const char *lat, *lon;
  };
  // Seconds come from the truncated fraction of the minutes: 28.75 gives 28'45" and 27.68 gives
  // 27'40" (0.68 × 60 = 40.8). The decimal form shows decimalMinutes to two places, and degrees
  // are right-aligned in two, as "W  0".
  const Case cases[] = {
      {0, 0,
       "N 51\xBA"
       "28'45\"",
       "W  0\xBA"
       "27'40\""},
      {0, 1,
       "N 51\xBA"
       "28.75'",
       "W  0\xBA"
       "27.68'"},
      {1, 0, " ---\xBA--'--\"", " ---\xBA--'--\""},
      {1, 1, " ---\xBA--.--'", " ---\xBA--.--'"},
  };
  for (const Case& c : cases) {
    gps.programInvalid = c.invalid;
    coordDecimal = c.decimal;
    WaypointLatText(0.0);
    WaypointLonText(0.0);
    EXPECT_EQ(Text(kWaypointLatField), c.lat);
    EXPECT_EQ(Text(kWaypointLonField), c.lon);
  }
}
#else
TEST_F(TextTest, V2PositionLinesShowAircraftOrWaypoint) {
  LoadProgram(2);
  gps.legs[0].latitude = Coord('N', 51, 28.75);
  gps.legs[0].longitude = Coord('W', 0, 27.68);
  int64_t latitude = int64_t(4500786) << 32;  // N 40 30
  int64_t longitude = 0;                      // E 0
  panelFields[kPresentLatField]->sources[0].storage = &latitude;
  panelFields[kPresentLonField]->sources[0].storage = &longitude;
  struct Case {
    int32_t waypoint, invalid;
    const char *lat, *lon;
    uint32_t colour;
  };
  // With showWaypointPosition 0 the lines show the aircraft in light grey, even with the program
  // invalid; with 1 they show legs[0] in yellow, or the placeholder while invalid.
  const Case cases[] = {
      {0, 0,
       "N 40\xBA"
       "30'00\"",
       "E  0\xBA"
       "00'00\"",
       kLightGrey},
      {1, 0,
       "N 51\xBA"
       "28'45\"",
       "W  0\xBA"
       "27'40\"",
       kYellow},
      {1, 1, " ---\xBA--'--\"", " ---\xBA--'--\"", kYellow},
      {0, 1,
       "N 40\xBA"
       "30'00\"",
       "E  0\xBA"
       "00'00\"",
       kLightGrey},
  };
  for (const Case& c : cases) {
    showWaypointPosition = c.waypoint;
    gps.programInvalid = c.invalid;
    // Cleared each row, so the degrees checked below come from this row's conversion.
    gps.presentLat = {};
    PresentLatText(0.0);
    PresentLonText(0.0);
    EXPECT_EQ(Text(kPresentLatField), c.lat);
    EXPECT_EQ(Text(kPresentLonField), c.lon);
    EXPECT_EQ(Colour(kPresentLatField), c.colour);
    EXPECT_EQ(Colour(kPresentLonField), c.colour);
    // The aircraft position is converted whatever the lines show.
    EXPECT_EQ(int(gps.presentLat.degrees), 40);
    EXPECT_EQ(int(gps.comImage.aircraftLat.degrees), 40);
  }
  panelFields[kPresentLatField]->sources[0].storage = nullptr;
  panelFields[kPresentLonField]->sources[0].storage = nullptr;
}
#endif

}  // namespace
