// Helpers of the land data tests: reading the fixture, comparing points, and the
// area of a polygon (outline minus holes) in square degrees.
#pragma once

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "land/land_data.h"

inline std::string ReadWholeFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline double RingArea(const land::Ring& ring) {
  double sum = 0;
  for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
    sum += (ring[j].lon - ring[i].lon) * (ring[j].lat + ring[i].lat);
  return std::fabs(sum) / 2;
}

inline double PolygonArea(const land::Polygon& polygon) {
  double area = RingArea(polygon.rings[0]);
  for (size_t r = 1; r < polygon.rings.size(); ++r) area -= RingArea(polygon.rings[r]);
  return area;
}

inline double LandArea(const land::LandData& data) {
  double area = 0;
  for (const land::Polygon& p : data.polygons) area += PolygonArea(p);
  return area;
}

// Even-odd test over every ring of every polygon: true when the point is on land.
inline bool OnLand(const land::LandData& data, double lon, double lat) {
  for (const land::Polygon& polygon : data.polygons) {
    bool inside = false;
    for (const land::Ring& ring : polygon.rings)
      for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
        if ((ring[i].lat > lat) != (ring[j].lat > lat) &&
            lon < (ring[j].lon - ring[i].lon) * (lat - ring[i].lat) / (ring[j].lat - ring[i].lat) +
                      ring[i].lon)
          inside = !inside;
    if (inside) return true;
  }
  return false;
}
