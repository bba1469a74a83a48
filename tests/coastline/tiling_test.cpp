// Cutting land into grid cells: clipped rings keep the area inside the cell, the
// pieces of a polygon add up to it (holes included), and no edge stays long.
#include "tiling.h"

#include <gtest/gtest.h>

#include <cmath>

#include "land_test_support.h"
#include "topojson.h"

namespace {

using land::GeoPoint;

TEST(Tiling, ClipRingKeepsTheConcavePartInsideTheCell) {
  // A U shape over the cell's east edge: only its western arms' stubs stay.
  land::Ring u = {{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {5, 10}, {5, 30}, {0, 30}};
  land::Ring clipped = land::ClipRing(u, 0, 0, 10, 20);
  // Inside [0,10]x[0,20]: the bottom strip 10 x 10 and the left arm 5 x 10.
  EXPECT_NEAR(RingArea(clipped), 150.0, 1e-9);
  EXPECT_TRUE(land::ClipRing(u, 40, 40, 50, 50).empty());
}

TEST(Tiling, PiecesAddUpToTheLandAndEdgesStayShort) {
  land::LandData data;
  std::string error;
  ASSERT_TRUE(land::ReadTopoJson(ReadWholeFile(COASTLINE_FIXTURE), &data, &error)) << error;
  // A polygon over four cells, across the antimeridian's neighbour, with a hole
  // across a cell edge.
  data.polygons.push_back(
      {{{{150, -25}, {179, -25}, {179, 5}, {150, 5}}, {{158, -3}, {162, -3}, {162, 3}, {158, 3}}}});
  land::LandData tiled = land::TileLand(data);
  EXPECT_NEAR(LandArea(tiled), LandArea(data), 1e-6);
  EXPECT_GT(tiled.polygons.size(), data.polygons.size());
  for (const land::Polygon& p : tiled.polygons)
    for (const land::Ring& r : p.rings)
      for (size_t i = 0; i < r.size(); ++i) {
        const GeoPoint& a = r[i];
        const GeoPoint& b = r[(i + 1) % r.size()];
        ASSERT_LE(std::max(std::fabs(a.lon - b.lon), std::fabs(a.lat - b.lat)),
                  land::kMaxEdgeDegrees + 1e-9);
      }
  // Points stay on land or off it as before.
  for (GeoPoint p : {GeoPoint{-5, 45}, GeoPoint{5, 45}, GeoPoint{160, 0}, GeoPoint{13.5, 41.2},
                     GeoPoint{170, -20}, GeoPoint{5.2, 44.2}, GeoPoint{30, 30}})
    EXPECT_EQ(OnLand(tiled, p.lon, p.lat), OnLand(data, p.lon, p.lat)) << p.lon << "," << p.lat;
}

// Natural Earth's far-east Russia and Antarctica cross the antimeridian: taken as
// plain planar rings they would cover every longitude between their latitudes.
TEST(Tiling, RingsAcrossTheAntimeridianOrAroundAPoleStayWhereTheyAre) {
  land::LandData data;
  // Across the antimeridian: 175E to 175W between 60N and 70N.
  data.polygons.push_back({{{{175, 60}, {-175, 60}, {-175, 70}, {175, 70}}}});
  // Around the south pole, down to 80S, with the edge along the pole's latitude
  // left out as the source leaves it: the ring never comes back to its start.
  std::vector<GeoPoint> south;
  for (int lon = -180; lon <= 170; lon += 10) south.push_back({double(lon), -80});
  data.polygons.push_back({{south}});
  // A coastline that jumps from 180 to -180.
  data.lines.push_back(
      {land::LineKind::kCoastline, {{179, 65}, {179.9, 65.1}, {-180, 65.1}, {-179, 65}}});
  land::LandData tiled = land::TileLand(data);
  struct Place {
    double lon, lat;
    bool land;
  } places[] = {{178, 65, true},  {-178, 65, true}, {0, 65, false},  {-22, 64.5, false},
                {170, 65, false}, {0, -85, true},   {90, -89, true}, {0, -75, false}};
  for (const Place& p : places)
    EXPECT_EQ(OnLand(tiled, p.lon, p.lat), p.land) << p.lon << "," << p.lat;
  for (const land::Polygon& p : tiled.polygons)
    for (const land::Ring& r : p.rings)
      for (const GeoPoint& q : r) ASSERT_LE(std::fabs(q.lon), 180.0);
  // The jump breaks the coastline in two; no run crosses the map.
  ASSERT_EQ(tiled.lines.size(), 2u);
  for (const land::Line& l : tiled.lines)
    for (size_t i = 1; i < l.points.size(); ++i)
      EXPECT_LE(std::fabs(l.points[i].lon - l.points[i - 1].lon), land::kMaxEdgeDegrees + 1e-9);
}

TEST(Tiling, LongLinesAreSplitIntoJoinedRuns) {
  land::LandData data;
  std::vector<GeoPoint> points;
  for (int i = 0; i <= 600; ++i) points.push_back({-30 + i * 0.1, 10});
  data.lines.push_back({land::LineKind::kCoastline, points});
  land::LandData tiled = land::TileLand(data);
  ASSERT_EQ(tiled.lines.size(), 3u);
  for (size_t i = 0; i + 1 < tiled.lines.size(); ++i) {
    EXPECT_LE(tiled.lines[i].points.size(), land::kMaxLinePoints);
    EXPECT_DOUBLE_EQ(tiled.lines[i].points.back().lon, tiled.lines[i + 1].points.front().lon);
  }
  EXPECT_DOUBLE_EQ(tiled.lines.back().points.back().lon, 30);
}

}  // namespace
