// The legs' great circles: the samples start and end on the waypoints, lie on the
// great circle through them, are spaced as asked, and add up to the unit's distance.
#include "great_circle_arc.h"

#include <gtest/gtest.h>

#include <cmath>

#include "wire/unit_geometry.h"

namespace {

using map::LatLon;

TEST(GreatCircleArc, PassesThroughBothEndsAlongTheGreatCircle) {
  struct Case {
    const char* what;
    LatLon a, w;
    double stepNm;
  } cases[] = {
      {"London to Munich", {51.47, -0.46}, {48.35, 11.79}, 10},
      {"Keflavik to Anchorage over the pole's side", {63.98, -22.6}, {61.17, -150.0}, 25},
      {"across the antimeridian", {-17.75, 177.44}, {-13.83, -171.99}, 5},
      {"a short hop", {47.0, 8.0}, {47.0001, 8.0001}, 1},
      {"one point", {47.0, 8.0}, {47.0, 8.0}, 1},
  };
  for (const Case& c : cases) {
    std::vector<LatLon> s = map::SampleGreatCircle(c.a, c.w, c.stepNm);
    // At least two samples come back even when both ends are the same point, as in the "one point"
    // case, so front() and back() always name the two ends.
    ASSERT_GE(s.size(), 2u) << c.what;
    EXPECT_NEAR(s.front().lat, c.a.lat, 1e-9) << c.what;
    EXPECT_NEAR(s.front().lon, c.a.lon, 1e-9) << c.what;
    EXPECT_NEAR(s.back().lat, c.w.lat, 1e-9) << c.what;
    EXPECT_NEAR(s.back().lon, c.w.lon, 1e-9) << c.what;

    // Every sample on the plane through A, W and the earth's centre; each step
    // within the asked spacing; the steps add up to the unit's distance.
    double ax, ay, az, wx, wy, wz;
    map::UnitVector(c.a, &ax, &ay, &az);
    map::UnitVector(c.w, &wx, &wy, &wz);
    // The cross product of the two unit vectors is the normal of the plane through A, W and the
    // earth's centre; its length is the sine of the angle between them.
    double nx = ay * wz - az * wy, ny = az * wx - ax * wz, nz = ax * wy - ay * wx;
    double n = std::sqrt(nx * nx + ny * ny + nz * nz);
    double total = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      double x, y, z;
      map::UnitVector(s[i], &x, &y, &z);
      // For the "one point" case the normal has no length and no plane is defined, so only the
      // spacing and distance checks apply there.
      if (n > 1e-9) {
        // The dot product with the unit normal is the sample's offset from the plane, about its
        // angle off the great circle in radians.
        EXPECT_NEAR((x * nx + y * ny + z * nz) / n, 0, 1e-9) << c.what << " " << i;
      }
      if (i == 0) continue;
      double px, py, pz;
      map::UnitVector(s[i - 1], &px, &py, &pz);
      // The angle between neighbouring samples is the acos of their dot product; the clamp keeps
      // rounding just past 1 from turning acos into NaN, and the radius turns radians into
      // nautical miles.
      double step =
          std::acos(std::clamp(x * px + y * py + z * pz, -1.0, 1.0)) * map::kEarthRadiusNm;
      EXPECT_LE(step, c.stepNm * 1.0001) << c.what << " " << i;
      total += step;
    }
    // Signed decimal degrees become the unit's form: the sign picks the hemisphere, the whole
    // degrees stay, the fraction becomes decimal minutes, so -0.46 gives 'W', 0, 27.6.
    GeoCoord la{}, lo{}, wa{}, wo{};
    auto set = [](GeoCoord* g, double d, bool lat) {
      g->hemisphere = lat ? (d < 0 ? 'S' : 'N') : (d < 0 ? 'W' : 'E');
      g->degrees = int32_t(std::fabs(d));
      g->decimalMinutes = (std::fabs(d) - g->degrees) * 60;
    };
    set(&la, c.a.lat, true), set(&lo, c.a.lon, false), set(&wa, c.w.lat, true),
        set(&wo, c.w.lon, false);
    double unitNm = GreatCircleBetween(la, lo, wa, wo).km * kNmPerKm;
    // The absolute 1e-6 lets the zero-length case pass, where the relative part is zero.
    EXPECT_NEAR(total, unitNm, 1e-5 * unitNm + 1e-6) << c.what;
  }
}

// Latitude stops at 90°00.0 and longitude at 180°, minutes must stay below 60, and a hemisphere
// letter of the other axis, negative degrees, NaN minutes or a NUL letter are refused.
TEST(GreatCircleArc, PlacesOnlyCoordinatesWithinTheirRanges) {
  struct Case {
    GeoCoord c;
    bool latitude, valid;
  } cases[] = {
      {{'N', 90, 0, 0, 0.0}, true, true},   {{'S', 45, 30, 0, 30.5}, true, true},
      {{'N', 90, 0, 0, 0.5}, true, false},  {{'E', 91, 0, 0, 0.0}, true, false},
      {{'W', 180, 0, 0, 0.0}, false, true}, {{'E', 179, 59, 0, 60.0}, false, false},
      {{'N', 10, 0, 0, 0.0}, false, false}, {{'E', -1, 0, 0, 0.0}, false, false},
      {{'E', 10, 0, 0, NAN}, false, false}, {{'\0', 0, 0, 0, 0.0}, true, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.latitude ? ValidLatitude(c.c) : ValidLongitude(c.c), c.valid)
        << c.c.hemisphere << c.c.degrees << " " << c.c.decimalMinutes;
}

}  // namespace
