// The moving map's projection: azimuthal equidistant on the unit's sphere, centred
// on an anchor point. Distances and directions from the anchor are true at every
// zoom, great circles through it are straight lines, and the distortion elsewhere
// grows slowly with the distance from it (about 1 % at 600 NM, 4 % at 1,200 NM), so
// the legs' great circles look as a pilot expects. North is up at the anchor.
//
// Screen pixels: the anchor lies at `origin` (a pixel of the paint device), x grows
// to the east and y to the south, one pixel is `nmPerPixel` nautical miles. The
// maths keeps its own point type, free of any user interface library
// (qt_points.h turns it into Qt's where the map draws).
#pragma once

#include "wire/unit_geometry.h"

namespace map {

// The map draws on the unit's sphere.
constexpr double kEarthRadiusNm = kUnitEarthRadiusNm;

// A pixel position, x to the right and y down, in fractions of a pixel.
struct ScreenPoint {
  double x = 0;
  double y = 0;
};

struct LatLon {
  double lat;  // degrees north
  double lon;  // degrees east
};

class Projection {
 public:
  Projection() : Projection({0, 0}, 1.0, ScreenPoint{}) {}
  Projection(LatLon anchor, double nmPerPixel, ScreenPoint origin);

  LatLon Anchor() const { return anchor_; }
  double NmPerPixel() const { return nmPerPixel_; }
  ScreenPoint Origin() const { return origin_; }

  // The pixel of a point. The point opposite the anchor has no pixel of its own
  // (every direction leads there): it is put straight south at the greatest
  // distance.
  ScreenPoint ToPixel(LatLon p) const;
  // The same from the point's unit vector (x toward 0E, y toward 90E, z north),
  // for geometry whose vectors are computed once.
  ScreenPoint ToPixel(double x, double y, double z) const;
  // The point under a pixel; pixels beyond half the earth's circumference from the
  // anchor are taken along their direction, wrapping over the far side.
  LatLon ToLatLon(ScreenPoint pixel) const;
  // Great-circle distance from the anchor, radians.
  double AngleFromAnchor(double x, double y, double z) const;

 private:
  LatLon anchor_;
  double nmPerPixel_;
  ScreenPoint origin_;
  double sinLat0_, cosLat0_, sinLon0_, cosLon0_;
};

// Unit vector of a point (x toward 0E on the equator, y toward 90E, z north).
void UnitVector(LatLon p, double* x, double* y, double* z);

}  // namespace map
