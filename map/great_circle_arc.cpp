// Sampling a leg's great circle (great_circle_arc.h): spherical linear
// interpolation between the unit's vectors of the two ends.
#include "great_circle_arc.h"

#include <algorithm>
#include <cmath>

#include "wire/unit_geometry.h"

namespace map {
namespace {

// Caps the number of parts per leg: a 6000 NM leg with a 1 NM step would want 6000 parts but gets
// 2048, so its samples are then about 2.9 NM apart instead of `stepNm`.
constexpr int kMaxSamples = 2048;

// Only the vector's direction counts, because atan2 with hypot ignores its length; this matters
// for the straight blend below, whose points are shorter than the ends' vectors.
LatLon LatLonOfVector(const GeoVector& v) {
  double lat = std::atan2(v.z, std::hypot(v.x, v.y)) * 180.0 / M_PI;
  double lon = std::atan2(v.y, v.x) * 180.0 / M_PI;
  return {lat, lon};
}

}  // namespace

std::vector<LatLon> SampleGreatCircle(const GeoCoord& latA, const GeoCoord& lonA,
                                      const GeoCoord& latW, const GeoCoord& lonW, double stepNm) {
  GeoVector a = GeoToVector(GeoToRadians(lonA.hemisphere, lonA.degrees, lonA.decimalMinutes),
                            GeoToRadians(latA.hemisphere, latA.degrees, latA.decimalMinutes));
  GeoVector w = GeoToVector(GeoToRadians(lonW.hemisphere, lonW.degrees, lonW.decimalMinutes),
                            GeoToRadians(latW.hemisphere, latW.degrees, latW.decimalMinutes));
  double nm = GreatCircleBetween(latA, lonA, latW, lonW).km * kNmPerKm;
  int parts = 1;
  // For example, a 10 NM leg with a 3 NM step gives ceil(3.33) = 4 parts, so 5 points; a step of
  // zero or less, or a leg no longer than the step, keeps 1 part, which yields just the two ends.
  if (stepNm > 0 && nm > stepNm) parts = int(std::min(double(kMaxSamples), std::ceil(nm / stepNm)));

  std::vector<LatLon> points;
  points.reserve(size_t(parts) + 1);
  // The ends come from the given coordinates rather than from their vectors, so the first and last
  // points are exactly the waypoints' degrees.
  points.push_back({CoordToDegrees(latA), CoordToDegrees(lonA)});
  double ra = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
  double rw = std::sqrt(w.x * w.x + w.y * w.y + w.z * w.z);
  // The lengths are divided out so the cosine is right even if the two vectors are not of unit
  // length.
  double dot = (a.x * w.x + a.y * w.y + a.z * w.z) / (ra * rw);
  // The clamp keeps rounding just past plus or minus one from making acos return NaN.
  double omega = std::acos(std::clamp(dot, -1.0, 1.0));
  double sinOmega = std::sin(omega);
  // Only the interior points are made here; the two ends are added outside the loop.
  for (int k = 1; k < parts; ++k) {
    double t = double(k) / parts;
    GeoVector p;
    if (sinOmega < 1e-9) {
      // Coincident or opposite ends: a straight blend (opposite ends pass the centre
      // only at its midpoint, which LatLonOfVector still places).
      p = {a.x + t * (w.x - a.x), a.y + t * (w.y - a.y), a.z + t * (w.z - a.z)};
    } else {
      // These are the spherical weights. For example, with ends 60 degrees apart at t = 0.5, each
      // weight is sin 30 / sin 60, about 0.577, which keeps the midpoint on the sphere.
      double fa = std::sin((1 - t) * omega) / sinOmega, fw = std::sin(t * omega) / sinOmega;
      p = {fa * a.x + fw * w.x, fa * a.y + fw * w.y, fa * a.z + fw * w.z};
    }
    points.push_back(LatLonOfVector(p));
  }
  points.push_back({CoordToDegrees(latW), CoordToDegrees(lonW)});
  return points;
}

std::vector<LatLon> SampleGreatCircle(LatLon a, LatLon w, double stepNm) {
  // The false and true flags mark the latitude and longitude conversions respectively.
  return SampleGreatCircle(DegreesToCoord(a.lat, false), DegreesToCoord(a.lon, true),
                           DegreesToCoord(w.lat, false), DegreesToCoord(w.lon, true), stepNm);
}

}  // namespace map
