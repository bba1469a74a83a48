// Cutting land polygons into grid cells and splitting long edges (tiling.h).
#include "tiling.h"

#include <algorithm>
#include <cmath>

namespace land {
namespace {

enum class Side { kWest, kEast, kSouth, kNorth };

bool Inside(const GeoPoint& p, Side side, double edge) {
  switch (side) {
    case Side::kWest:
      return p.lon >= edge;
    case Side::kEast:
      return p.lon <= edge;
    case Side::kSouth:
      return p.lat >= edge;
    case Side::kNorth:
      return p.lat <= edge;
  }
  return false;
}

// Where the segment a-b crosses the edge (a and b lie on opposite sides of it).
GeoPoint Crossing(const GeoPoint& a, const GeoPoint& b, Side side, double edge) {
  if (side == Side::kWest || side == Side::kEast) {
    double t = (edge - a.lon) / (b.lon - a.lon);
    return {edge, a.lat + t * (b.lat - a.lat)};
  }
  double t = (edge - a.lat) / (b.lat - a.lat);
  return {a.lon + t * (b.lon - a.lon), edge};
}

Ring ClipToSide(const Ring& ring, Side side, double edge) {
  Ring out;
  if (ring.empty()) return out;
  out.reserve(ring.size() + 4);
  GeoPoint previous = ring.back();
  bool previousInside = Inside(previous, side, edge);
  for (const GeoPoint& current : ring) {
    bool currentInside = Inside(current, side, edge);
    if (currentInside != previousInside) out.push_back(Crossing(previous, current, side, edge));
    if (currentInside) out.push_back(current);
    previous = current;
    previousInside = currentInside;
  }
  return out;
}

// Twice the signed area in square degrees: 0 for a ring squeezed onto an edge.
double DoubledArea(const Ring& ring) {
  double sum = 0;
  for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
    sum += (ring[j].lon - ring[i].lon) * (ring[j].lat + ring[i].lat);
  return sum;
}

// Adds points along every edge longer than kMaxEdgeDegrees; `closed` includes the
// edge from the last point back to the first.
std::vector<GeoPoint> SplitLongEdges(const std::vector<GeoPoint>& points, bool closed) {
  std::vector<GeoPoint> out;
  out.reserve(points.size());
  size_t edges = closed ? points.size() : points.size() - 1;
  for (size_t i = 0; i < points.size(); ++i) {
    out.push_back(points[i]);
    if (i >= edges) break;
    const GeoPoint& a = points[i];
    const GeoPoint& b = points[(i + 1) % points.size()];
    double length = std::max(std::fabs(b.lon - a.lon), std::fabs(b.lat - a.lat));
    int parts = int(std::ceil(length / kMaxEdgeDegrees));
    for (int k = 1; k < parts; ++k) {
      double t = double(k) / parts;
      out.push_back({a.lon + t * (b.lon - a.lon), a.lat + t * (b.lat - a.lat)});
    }
  }
  return out;
}

struct Bounds {
  double west = 180, south = 90, east = -180, north = -90;
};

Bounds BoundsOf(const Ring& ring) {
  Bounds b;
  for (const GeoPoint& p : ring) {
    b.west = std::min(b.west, p.lon);
    b.east = std::max(b.east, p.lon);
    b.south = std::min(b.south, p.lat);
    b.north = std::max(b.north, p.lat);
  }
  return b;
}

// A ring whose longitudes run on without the jump at the antimeridian: a step of
// more than 180 degrees is taken the short way round, so that the ring may reach
// beyond +-180. A ring around a pole (Antarctica) does not close that way: it is
// closed over the pole instead.
Ring UnwrapRing(const Ring& ring) {
  Ring out;
  out.reserve(ring.size() + 2);
  double shift = 0;
  for (size_t i = 0; i < ring.size(); ++i) {
    if (i > 0) {
      double step = ring[i].lon + shift - out.back().lon;
      if (step > 180) shift -= 360;
      if (step < -180) shift += 360;
    }
    out.push_back({ring[i].lon + shift, ring[i].lat});
  }
  double closing = ring.front().lon - out.back().lon;  // the step back to the first point
  if (std::fabs(closing) > 180) {
    double pole = 0;
    for (const GeoPoint& p : ring) pole += p.lat;
    pole = pole < 0 ? -90 : 90;
    out.push_back({out.back().lon, pole});
    out.push_back({out.front().lon, pole});
  }
  return out;
}

// Moves a ring by whole turns so that its first point lies within +-180.
Ring ShiftedNear(const Ring& ring, double lon) {
  double turns = std::round((ring.front().lon - lon) / 360.0);
  if (turns == 0) return ring;
  Ring out = ring;
  for (GeoPoint& p : out) p.lon -= turns * 360.0;
  return out;
}

}  // namespace

Ring ClipRing(const Ring& ring, double west, double south, double east, double north) {
  Ring out = ClipToSide(ring, Side::kWest, west);
  out = ClipToSide(out, Side::kEast, east);
  out = ClipToSide(out, Side::kSouth, south);
  out = ClipToSide(out, Side::kNorth, north);
  if (out.size() < 3 || DoubledArea(out) == 0) return {};
  return out;
}

LandData TileLand(const LandData& data) {
  LandData out;
  for (const Polygon& original : data.polygons) {
    if (original.rings.empty() || original.rings[0].size() < 3) continue;
    // Rings that cross the antimeridian are unwrapped; their pieces beyond +-180
    // are moved back by a turn below.
    Polygon polygon;
    for (const Ring& ring : original.rings) {
      Ring unwrapped = UnwrapRing(ring);
      if (!polygon.rings.empty()) unwrapped = ShiftedNear(unwrapped, polygon.rings[0].front().lon);
      polygon.rings.push_back(std::move(unwrapped));
    }
    Bounds b = BoundsOf(polygon.rings[0]);
    int firstColumn = int(std::floor(b.west / kCellDegrees));
    int lastColumn = int(std::floor(b.east / kCellDegrees));
    int firstRow = int(std::floor(b.south / kCellDegrees));
    int lastRow = int(std::floor(b.north / kCellDegrees));
    for (int column = firstColumn; column <= lastColumn; ++column) {
      for (int row = firstRow; row <= lastRow; ++row) {
        double west = column * kCellDegrees, south = row * kCellDegrees;
        double east = west + kCellDegrees, north = south + kCellDegrees;
        Polygon piece;
        for (size_t r = 0; r < polygon.rings.size(); ++r) {
          Ring clipped = ClipRing(polygon.rings[r], west, south, east, north);
          if (clipped.empty()) {
            if (r == 0) break;  // no outline in this cell: no piece at all
            continue;
          }
          piece.rings.push_back(SplitLongEdges(clipped, true));
        }
        if (piece.rings.empty()) continue;
        double turns = std::floor((west + 180.0) / 360.0);  // cells beyond +-180
        if (turns != 0)
          for (Ring& r : piece.rings)
            for (GeoPoint& p : r) p.lon -= turns * 360.0;
        out.polygons.push_back(std::move(piece));
      }
    }
  }
  for (const Line& line : data.lines) {
    if (line.points.size() < 2) continue;
    // A line is broken where it jumps across the antimeridian (from one side of
    // the map to the other); each part is split into runs that overlap by one
    // point, so that the line stays joined.
    size_t from = 0;
    for (size_t i = 1; i <= line.points.size(); ++i) {
      if (i < line.points.size() && std::fabs(line.points[i].lon - line.points[i - 1].lon) <= 180)
        continue;
      if (i - from >= 2) {
        std::vector<GeoPoint> points = SplitLongEdges(
            {line.points.begin() + long(from), line.points.begin() + long(i)}, false);
        for (size_t start = 0; start + 1 < points.size(); start += kMaxLinePoints - 1) {
          size_t end = std::min(points.size(), start + kMaxLinePoints);
          out.lines.push_back(
              {line.kind, {points.begin() + long(start), points.begin() + long(end)}});
        }
      }
      from = i;
    }
  }
  return out;
}

}  // namespace land
