// FlightGear's units and signs as the units see them: each variable a line
// carries, read back from the simulator variables in the units' own terms.
#include "conversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "sim_state.h"

namespace {

using namespace host::flightgear;

// One row of the table: set writes only the field under test into a default Sample, token names
// the simulator variable read back, and a tolerance of 0 demands exact equality, as the flag and
// transponder rows need.
struct VariableCase {
  const char* what;
  std::function<void(Sample&)> set;
  uint32_t token;
  double expected;
  double tolerance;
};

TEST(FlightGearConversions, EveryVariableArrivesWithTheUnitsUnitAndSign) {
  // Worked rows: variation -9.739 becomes 360 - 9.739 = 350.261 and -180 becomes 180; 10 kt of
  // wind is 10 x 1852 / 3600 = 5.144444 m/s; 10 ft/s from the north is 10 x 0.3048 = 3.048 m/s,
  // negated; -14.617 ft/s from the east is 4.4552616 m/s toward the east; squawk 7000 puts one
  // decimal digit in each hex nibble, 0x7000.
  const VariableCase cases[] = {
      {"altitude, feet", [](Sample& s) { s.altitudeFt = 3016.8; }, kTokenAltitude, 3016.8, 1e-9},
      {"magnetic heading, degrees", [](Sample& s) { s.headingMagnetic = 98.872; }, kTokenHeading,
       98.872, 1e-9},
      {"heading 360 wraps to 0", [](Sample& s) { s.headingMagnetic = 360.0; }, kTokenHeading, 0.0,
       1e-9},
      {"west variation: 0..360, subtracted from true", [](Sample& s) { s.variationEast = -9.739; },
       kTokenMagneticVariation, 350.261, 1e-9},
      {"east variation", [](Sample& s) { s.variationEast = 5.5; }, kTokenMagneticVariation, 5.5,
       1e-9},
      {"variation -180", [](Sample& s) { s.variationEast = -180; }, kTokenMagneticVariation, 180,
       1e-9},
      {"indicated airspeed, knots", [](Sample& s) { s.indicatedKt = 82.49; },
       kTokenIndicatedAirspeed, 82.49, 1e-9},
      {"outside air temperature, Celsius", [](Sample& s) { s.temperatureC = -12.5; },
       kTokenOutsideAirTemperature, -12.5, 1e-9},
      {"wind speed, knots to m/s", [](Sample& s) { s.windKt = 10.0; }, kTokenWindSpeed, 5.144444,
       1e-6},
      // A north wind (coming from the north) moves the air south.
      {"wind from the north: air goes south", [](Sample& s) { s.windFromNorthFps = 10.0; },
       kTokenWindNorth, -3.048, 1e-9},
      {"wind from the west: air goes east", [](Sample& s) { s.windFromEastFps = -14.617; },
       kTokenWindEast, 4.4552616, 1e-7},
      {"heading bug, magnetic degrees", [](Sample& s) { s.headingBug = 245.0; }, kTokenHeadingBug,
       245.0, 1e-9},
      {"autopilot engaged", [](Sample& s) { s.engaged = true; }, kTokenAutopilotEngaged, 1.0, 0},
      {"heading hold", [](Sample& s) { s.headingHold = true; }, kTokenHeadingHold, 1.0, 0},
      {"squawk 7000 as BCD", [](Sample& s) { s.transponder = 7000; }, kTokenTransponder, 0x7000, 0},
      {"squawk 1234 as BCD", [](Sample& s) { s.transponder = 1234; }, kTokenTransponder, 0x1234, 0},
  };
  for (const VariableCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh Sample and SimState for each row keep one row's values out of the next, and
    // SCOPED_TRACE tags any failure with the row's text.
    Sample sample;
    c.set(sample);
    host::SimState sim;
    ApplySample(sample, sim);
    EXPECT_NEAR(sim.Get(c.token), c.expected, c.tolerance);
  }
}

// Rows cover both hemispheres, longitudes a step short of ±180 and a latitude near the pole; each
// must land in its raw position word exactly as LatitudeToRaw or LongitudeToRaw encode it, and
// decode back within 1e-9 degrees.
TEST(FlightGearConversions, PositionsReachBothSixtyFourBitWords) {
  for (auto [lat, lon] : {std::pair{63.98504097, -22.65489618}, std::pair{-33.9, 151.2},
                          std::pair{0.0, 179.999}, std::pair{89.9, -179.999}}) {
    Sample sample;
    sample.latitude = lat;
    sample.longitude = lon;
    host::SimState sim;
    ApplySample(sample, sim);
    EXPECT_EQ(sim.Variable(kTokenLatitude)->storage.position, host::LatitudeToRaw(lat));
    EXPECT_EQ(sim.Variable(kTokenLongitude)->storage.position, host::LongitudeToRaw(lon));
    EXPECT_NEAR(sim.Latitude(), lat, 1e-9);
    EXPECT_NEAR(sim.Longitude(), lon, 1e-9);
  }
}

// The units compute true airspeed from the Mach word and the temperature; the word
// must make that equal FlightGear's true airspeed, not Mach x 20480 (1.3 % low).
TEST(FlightGearConversions, TheMachWordMakesTheUnitsTrueAirspeedFlightGears) {
  for (auto [knots, oat] : {std::pair{100.0, 9.0}, std::pair{450.0, -56.5}, std::pair{0.0, 15.0}}) {
    Sample sample;
    sample.trueKt = knots;
    sample.temperatureC = oat;
    host::SimState sim;
    ApplySample(sample, sim);
    // The units' true airspeed in m/s is rebuilt from the Mach word and the temperature, then
    // turned into knots by 1.94384449244; the word written by ApplySample must make this equal the
    // sample's knots, 0 kt included.
    double unitsTasMs = (327.74411 + 0.6031 * oat) * sim.Get(kTokenMach) / 20480.0;
    EXPECT_NEAR(unitsTasMs * 1.94384449244, knots, 1e-9) << knots << " kt at " << oat << " C";
    // The airspeed-zero variable must read 0 in every row.
    EXPECT_EQ(sim.Get(kTokenAirspeedZero), 0.0);
  }
}

// Each decimal digit becomes one hex nibble: 1280 has a digit 8, -1 is negative and 17000 has five
// digits, so none gets a code; in reverse, 0x1290 holds a nibble 9 and 0x17000 has five nibbles.
TEST(FlightGearConversions, TransponderCodesBothWays) {
  EXPECT_EQ(TransponderBcd(7000), 0x7000u);
  EXPECT_EQ(TransponderBcd(0), 0x0000u);
  EXPECT_EQ(TransponderBcd(7777), 0x7777u);
  EXPECT_EQ(TransponderBcd(1280), std::nullopt);  // no digit 8 on a transponder
  EXPECT_EQ(TransponderBcd(-1), std::nullopt);
  EXPECT_EQ(TransponderBcd(17000), std::nullopt);
  EXPECT_EQ(TransponderCode(0x7000), 7000);
  EXPECT_EQ(TransponderCode(0x0012), 12);
  EXPECT_EQ(TransponderCode(0x1290), std::nullopt);
  EXPECT_EQ(TransponderCode(0x17000), std::nullopt);
}

// A field the aircraft does not have (absent from its lines, read as 0) leaves the
// variable as it was: an aircraft without a heading property never turns the unit's
// heading to 0.
TEST(FlightGearConversions, AnAbsentFieldLeavesItsVariableAsItWas) {
  // Each row gives a field's name as the lines carry it, its variable, and a value set beforehand,
  // so that any write by ApplySample would show.
  const struct {
    const char* field;
    uint32_t token;
    double before;
  } cases[] = {
      {"heading", kTokenHeading, 123.0},
      {"variation", kTokenMagneticVariation, 7.0},
      {"indicated-airspeed", kTokenIndicatedAirspeed, 95.0},
      {"temperature", kTokenOutsideAirTemperature, -4.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    Sample sample;
    sample.absent = {c.field};
    host::SimState sim;
    // The value is set before ApplySample, so a reset to 0 would fail the check below.
    sim.Set(c.token, c.before);
    ApplySample(sample, sim);
    EXPECT_DOUBLE_EQ(sim.Get(c.token), c.before);
  }
}

TEST(FlightGearConversions, FreezeIsThePause) {
  Sample sample;
  sample.frozen = true;
  host::SimState sim;
  ApplySample(sample, sim);
  EXPECT_TRUE(sim.Paused());
  // The second apply on the same SimState shows that an unfrozen sample also lifts an earlier
  // pause, not only that the pause starts cleared.
  sample.frozen = false;
  ApplySample(sample, sim);
  EXPECT_FALSE(sim.Paused());
}

}  // namespace
