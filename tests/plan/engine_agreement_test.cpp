// The plan library's course, distance and ground speed against the engine itself:
// tervane-plan show must give the figures a unit shows in flight. The plan library
// shares the unit's geometry (wire/unit_geometry) but not the engine's wind triangle
// or its sequencing, so this checks what a unit in flight shows, not a formula
// against itself. Built with a V1 engine and the counting test panel, the navigation
// tests' fixture serving the simulator's variables.
#include <cmath>

#include "nav_fixture.h"
#include "plan/great_circle.h"

namespace {

constexpr double kDeg = M_PI / 180.0;

struct Pair {
  const char* name;
  double lat, lon;    // aircraft, signed degrees
  double wLat, wLon;  // waypoint, signed degrees
};

// Away from whole degrees, so that truncating the course cannot hide a difference.
constexpr Pair kPairs[] = {
    {"London to Paris", 51.4775, -0.4614, 49.0097, 2.5479},
    {"across the date line eastward", -17.3, 179.4, -18.1, -178.7},
    {"across the date line westward", 21.2, -179.6, 22.9, 178.3},
    {"towards the pole", 78.25, 15.46, 85.3, -120.2},
    {"southern hemisphere, long leg", -33.95, 151.18, -37.01, 174.79},
    {"due west", 40.41, -3.7, 40.41, -8.61},
};

class PlanEngineAgreement : public NavFixture {};

TEST_F(PlanEngineAgreement, CourseDistanceAndGroundSpeedAreTheEngines) {
  const double tas = 250.5, windFrom = 237.3, wind = 31.7, celsius = -12.0;
  for (const Pair& p : kPairs) {
    SCOPED_TRACE(p.name);
    SetUp();
    SetAircraft(p.lat, p.lon);
    SetWaypoint(0, p.wLat, p.wLon);
    SetVar(kTokenMagneticVariation, 0.0);
    SetVar(kTokenOutsideAirTemperature, celsius);
    double soundKnots = (327.74411 + 0.6031 * celsius) * 1.94384449244;
    SetVar(kTokenMach, tas / soundKnots * 20480.0);
    SetVar(kTokenAirspeedZero, 0);
    SetVar(kTokenWindSpeed, kWindSpeedIsKnots ? wind : wind / 1.949);
    SetVar(kTokenWindEast, -std::sin(windFrom * kDeg) * wind);
    SetVar(kTokenWindNorth, -std::cos(windFrom * kDeg) * wind);
    ComputeNavigation();

    ProgramLeg from{}, to{};
    from.latitude = gps.presentLat;
    from.longitude = gps.presentLon;
    to.latitude = gps.legs[0].latitude;
    to.longitude = gps.legs[0].longitude;
    plan::LegGeometry leg = plan::GreatCircle(from, to);
    EXPECT_DOUBLE_EQ(leg.distanceNm, gps.distanceNm);
    EXPECT_EQ(int(leg.courseDegrees), gps.desiredTrack);

    // The engine's true airspeed comes from Mach and the temperature: the plan's
    // ground speed is asked with the same airspeed the engine derived.
    double speed = 0.0;
    ASSERT_TRUE(plan::GroundSpeed(leg.courseDegrees, tas, windFrom, wind, &speed));
    EXPECT_NEAR(speed, gps.groundSpeed, 1.0);
  }
}

}  // namespace
