// Course and distance between legs: the engine's vector formulas checked against
// the textbook spherical ones (haversine distance on the engine's earth radius, the
// initial-bearing formula), across the date line and towards the poles.
#include "plan/great_circle.h"

#include <cmath>

#include "plan_test_support.h"

namespace {

using namespace plantest;

constexpr double kRadiusNm = 6371.03 * 0.539956803456;

// Takes a leg coordinate through CoordToDegrees into radians, the unit the textbook formulas below
// need.
double Radians(const GeoCoord& c) { return CoordToDegrees(c) * M_PI / 180.0; }

TEST(GreatCircle, MatchesTheSphericalFormulas) {
  const ProgramLeg legs[][2] = {
      {Leg("EGLL", "", 'N', 51, 2865, 'W', 0, 2768), Leg("LFPG", "", 'N', 49, 58, 'E', 2, 3287)},
      {Leg("LFPG", "", 'N', 49, 58, 'E', 2, 3287), Leg("LSGG", "", 'N', 46, 1428, 'E', 6, 654)},
      {Leg("A", "", 'N', 10, 0, 'E', 179, 3000), Leg("B", "", 'S', 10, 0, 'W', 179, 3000)},
      {Leg("C", "", 'S', 33, 5644, 'E', 151, 1059), Leg("D", "", 'N', 37, 3713, 'W', 122, 2250)},
      {Leg("E", "", 'N', 60, 0, 'W', 20, 0), Leg("F", "", 'N', 60, 0, 'W', 30, 0)},
  };
  for (const auto& pair : legs) {
    SCOPED_TRACE(std::string(pair[0].ident) + "-" + pair[1].ident);
    double phi1 = Radians(pair[0].latitude), phi2 = Radians(pair[1].latitude);
    // The difference is not wrapped into ±180°: for A-B (E 179.5° to W 179.5°) it is -179.5 -
    // 179.5 = -359°, yet sine and cosine treat that as +1°, so the formulas still take the short
    // way across the date line.
    double dLambda = Radians(pair[1].longitude) - Radians(pair[0].longitude);
    double h = std::pow(std::sin((phi2 - phi1) / 2), 2) +
               std::cos(phi1) * std::cos(phi2) * std::pow(std::sin(dLambda / 2), 2);
    double distance = 2 * std::asin(std::sqrt(h)) * kRadiusNm;
    double bearing = std::atan2(std::sin(dLambda) * std::cos(phi2),
                                std::cos(phi1) * std::sin(phi2) -
                                    std::sin(phi1) * std::cos(phi2) * std::cos(dLambda)) *
                     180.0 / M_PI;
    // atan2 gives -180° to 180°; adding 360 puts the bearing in 0 to 360, so a course of 270 stays
    // 270 rather than -90.
    if (bearing < 0) bearing += 360.0;
    plan::LegGeometry geometry = plan::GreatCircle(pair[0], pair[1]);
    EXPECT_NEAR(geometry.distanceNm, distance, 1e-3);
    EXPECT_NEAR(geometry.courseDegrees, bearing, 1e-4);
  }
}

// GroundSpeed takes course, true airspeed, wind direction (from) and wind speed; in the cross wind
// the heading crabs to cancel the 60 kt component, leaving sqrt(100² - 60²) = 80 kt along the
// course.
TEST(GreatCircle, GroundSpeedFollowsTheWindTriangle) {
  double speed = 0;
  ASSERT_TRUE(plan::GroundSpeed(90, 100, 270, 20, &speed));  // tail wind
  EXPECT_NEAR(speed, 120, 1e-9);
  ASSERT_TRUE(plan::GroundSpeed(90, 100, 90, 20, &speed));  // head wind
  EXPECT_NEAR(speed, 80, 1e-9);
  ASSERT_TRUE(plan::GroundSpeed(0, 100, 90, 60, &speed));  // cross wind
  EXPECT_NEAR(speed, 80, 1e-9);
  // A 120 kt cross wind exceeds the 100 kt airspeed, so no heading holds the course and
  // GroundSpeed reports failure.
  EXPECT_FALSE(plan::GroundSpeed(0, 100, 90, 120, &speed));  // no headway
  ASSERT_TRUE(plan::GroundSpeed(0, 100, 0, 0, &speed));
  EXPECT_EQ(speed, 100);
}

}  // namespace
