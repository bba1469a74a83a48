// The map's azimuthal equidistant projection: pixels and positions round trip, the
// distance from the anchor is the unit's great-circle distance, north is up.
#include "projection.h"

#include <gtest/gtest.h>

#include <cmath>

#include "great_circle_arc.h"
#include "wire/unit_geometry.h"

namespace {

using map::LatLon;
using map::Projection;
using map::ScreenPoint;

double UnitDistanceNm(LatLon a, LatLon b) {
  return GreatCircleBetween(DegreesToCoord(a.lat, false), DegreesToCoord(a.lon, true),
                            DegreesToCoord(b.lat, false), DegreesToCoord(b.lon, true))
             .km *
         kNmPerKm;
}

struct Case {
  const char* what;
  LatLon anchor;
  LatLon point;
};

const Case kCases[] = {
    {"Heathrow to Munich", {51.47, -0.46}, {48.35, 11.79}},
    {"the anchor itself", {48.35, 11.79}, {48.35, 11.79}},
    {"across the antimeridian", {64.0, 179.5}, {60.0, -170.0}},
    {"near the north pole", {89.5, 30.0}, {85.0, -150.0}},
    {"from the south pole", {-90.0, 0.0}, {-60.0, 45.0}},
    {"southern hemisphere, west", {-33.9, 151.2}, {-41.3, 174.8}},
    {"far away (120 degrees)", {0.0, 0.0}, {10.0, 119.0}},
    {"Keflavik to Greenland", {63.98, -22.6}, {64.18, -51.7}},
};

TEST(Projection, PixelsAndPositionsRoundTrip) {
  for (const Case& c : kCases) {
    for (double nmPerPixel : {0.05, 1.0, 7.5}) {
      Projection p(c.anchor, nmPerPixel, ScreenPoint{640, 400});
      LatLon back = p.ToLatLon(p.ToPixel(c.point));
      EXPECT_NEAR(back.lat, c.point.lat, 1e-7) << c.what;
      // Longitude is meaningless at a pole.
      if (std::fabs(c.point.lat) < 89.999) {
        EXPECT_NEAR(std::remainder(back.lon - c.point.lon, 360.0), 0, 1e-7) << c.what;
      }
      // And a pixel back to itself.
      ScreenPoint pixel{640 + 123.4, 400 - 56.7};
      ScreenPoint again = p.ToPixel(p.ToLatLon(pixel));
      EXPECT_NEAR(again.x, pixel.x, 1e-6) << c.what;
      EXPECT_NEAR(again.y, pixel.y, 1e-6) << c.what;
    }
  }
}

TEST(Projection, DistanceFromTheAnchorIsTheUnitsGreatCircleDistance) {
  for (const Case& c : kCases) {
    Projection p(c.anchor, 0.5, ScreenPoint{0, 0});
    ScreenPoint q = p.ToPixel(c.point);
    double nm = std::hypot(q.x, q.y) * 0.5;
    // The unit's geometry keeps its own pi: agreement to a part in 10^6.
    EXPECT_NEAR(nm, UnitDistanceNm(c.anchor, c.point), 1e-6 * nm + 1e-6) << c.what;
  }
}

TEST(Projection, NorthIsUpAndEastIsRight) {
  Projection p({47.0, 8.0}, 1.0, ScreenPoint{100, 100});
  ScreenPoint north = p.ToPixel({48.0, 8.0});
  EXPECT_NEAR(north.x, 100, 1e-9);
  EXPECT_LT(north.y, 100);
  EXPECT_NEAR(100 - north.y, map::kEarthRadiusNm * M_PI / 180, 1e-6);  // one degree
  ScreenPoint east = p.ToPixel({47.0, 9.0});
  EXPECT_GT(east.x, 100);
  // The course the unit flies from the anchor is the direction on the map.
  for (LatLon to : {LatLon{48.35, 11.79}, LatLon{40.0, -3.7}, LatLon{60.2, 24.9}}) {
    ScreenPoint q = p.ToPixel(to);
    double mapCourse = std::fmod(std::atan2(q.x - 100, 100 - q.y) * 180 / M_PI + 360, 360);
    double unitCourse =
        GreatCircleBetween(DegreesToCoord(47, false), DegreesToCoord(8, true),
                           DegreesToCoord(to.lat, false), DegreesToCoord(to.lon, true))
            .trueCourse;
    EXPECT_NEAR(mapCourse, unitCourse, 1e-4);
  }
}

}  // namespace
