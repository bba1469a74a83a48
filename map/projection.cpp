// The azimuthal equidistant projection (projection.h). A point's unit vector is
// turned into the anchor's local frame (east, north, up); the angle from the
// anchor is atan2 of the horizontal part and the up part, which stays accurate at
// the anchor itself and near the far side, where acos would not.
#include "projection.h"

#include <algorithm>
#include <cmath>

namespace map {

constexpr double kDegrees = M_PI / 180.0;

void UnitVector(LatLon p, double* x, double* y, double* z) {
  double lat = p.lat * kDegrees, lon = p.lon * kDegrees;
  *x = std::cos(lat) * std::cos(lon);
  *y = std::cos(lat) * std::sin(lon);
  *z = std::sin(lat);
}

Projection::Projection(LatLon anchor, double nmPerPixel, ScreenPoint origin)
    : anchor_(anchor), nmPerPixel_(nmPerPixel > 0 ? nmPerPixel : 1.0), origin_(origin) {
  sinLat0_ = std::sin(anchor.lat * kDegrees);
  cosLat0_ = std::cos(anchor.lat * kDegrees);
  sinLon0_ = std::sin(anchor.lon * kDegrees);
  cosLon0_ = std::cos(anchor.lon * kDegrees);
}

ScreenPoint Projection::ToPixel(LatLon p) const {
  double x, y, z;
  UnitVector(p, &x, &y, &z);
  return ToPixel(x, y, z);
}

ScreenPoint Projection::ToPixel(double x, double y, double z) const {
  // The anchor's frame: east, north and up.
  double east = -sinLon0_ * x + cosLon0_ * y;
  double north = -sinLat0_ * cosLon0_ * x - sinLat0_ * sinLon0_ * y + cosLat0_ * z;
  double up = cosLat0_ * cosLon0_ * x + cosLat0_ * sinLon0_ * y + sinLat0_ * z;
  double horizontal = std::hypot(east, north);
  double angle = std::atan2(horizontal, up);
  double pixels = angle * kEarthRadiusNm / nmPerPixel_;
  if (horizontal < 1e-15) {
    // The anchor itself, or the point opposite it.
    return up > 0 ? origin_ : ScreenPoint{origin_.x, origin_.y + pixels};
  }
  return ScreenPoint{origin_.x + pixels * east / horizontal,
                     origin_.y - pixels * north / horizontal};
}

LatLon Projection::ToLatLon(ScreenPoint pixel) const {
  double dx = (pixel.x - origin_.x) * nmPerPixel_;
  double dy = (origin_.y - pixel.y) * nmPerPixel_;
  double rho = std::hypot(dx, dy);
  if (rho < 1e-12) return anchor_;
  double c = rho / kEarthRadiusNm;
  double lat =
      std::asin(std::clamp(std::cos(c) * sinLat0_ + dy * std::sin(c) * cosLat0_ / rho, -1.0, 1.0));
  double lon =
      anchor_.lon * kDegrees +
      std::atan2(dx * std::sin(c), rho * cosLat0_ * std::cos(c) - dy * sinLat0_ * std::sin(c));
  lon = std::remainder(lon, 2 * M_PI);
  return {lat / kDegrees, lon / kDegrees};
}

double Projection::AngleFromAnchor(double x, double y, double z) const {
  double east = -sinLon0_ * x + cosLon0_ * y;
  double north = -sinLat0_ * cosLon0_ * x - sinLat0_ * sinLon0_ * y + cosLat0_ * z;
  double up = cosLat0_ * cosLon0_ * x + cosLat0_ * sinLon0_ * y + sinLat0_ * z;
  return std::atan2(std::hypot(east, north), up);
}

}  // namespace map
