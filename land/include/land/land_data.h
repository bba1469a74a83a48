// Land geometry of the moving map in memory: land polygons (an outer ring and its
// holes) and the lines drawn over them (coastlines and country borders), every
// point as longitude and latitude in degrees. The converter fills it from TopoJSON
// and writes it as a land file; the map reads it back from that file.
#pragma once

#include <cstdint>
#include <vector>

namespace land {

// The land file holds its polygons cut into pieces of at most one cell of a grid of
// this many degrees (the converter cuts them; the map pins the points on the cut
// lines, which are no coastline).
constexpr double kCellDegrees = 10.0;

struct GeoPoint {
  double lon;  // degrees east, -180..180
  double lat;  // degrees north, -90..90
};

using Ring = std::vector<GeoPoint>;  // not closed: the last point joins the first

// The first ring is the outline, the others are holes in it (lakes, inland seas).
struct Polygon {
  std::vector<Ring> rings;
};

enum class LineKind : uint8_t { kCoastline = 0, kBorder = 1 };

struct Line {
  LineKind kind;
  std::vector<GeoPoint> points;
};

struct LandData {
  std::vector<Polygon> polygons;
  std::vector<Line> lines;
};

// Points of every ring and line together.
inline size_t PointCount(const LandData& data) {
  size_t n = 0;
  for (const Polygon& p : data.polygons)
    for (const Ring& r : p.rings) n += r.size();
  for (const Line& l : data.lines) n += l.points.size();
  return n;
}

}  // namespace land
