// The unit's spherical geometry (wire/unit_geometry.h).
//
// Degenerate geometry. The course is the angle between the directions to the north
// pole and to the waypoint, both projected onto the plane tangent at the aircraft.
// With the aircraft on a pole the first projection vanishes; with the aircraft on
// the waypoint the second does. Rounding can also push a cosine a shade beyond +-1.
// Every acos here therefore goes through AngleOfCosine: the cosine is clamped to
// [-1, 1], and a vanished projection (or a NaN from a wild input) gives the angle 0.
#include "wire/unit_geometry.h"

#include <cmath>

constexpr double kTwoPi = kUnitPi + kUnitPi;
constexpr double kOneOver60 = 1.0 / 60.0;  // degrees per minute of arc
constexpr double kEarthRadius = kUnitEarthRadiusMetres;
constexpr double kEarthRadiusSquared = kEarthRadius * kEarthRadius;  // square metres
// With the factors 180 and pi turns a central angle in radians into kilometres:
// the product is the angle x 6371.03.
constexpr double kKmPerRadianFactor = 5.555555555555556e-06;

// acos of a cosine computed from vectors: clamped to [-1, 1]; NaN (a vanished
// projection or a wild input) gives 0.
static double AngleOfCosine(double cosine) {
  if (cosine != cosine) return 0.0;
  if (cosine >= 1.0) return 0.0;
  if (cosine <= -1.0) return std::acos(-1.0);
  return std::acos(cosine);
}

static double Dot(const GeoVector& a, const GeoVector& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

static double Length(const GeoVector& a) { return std::sqrt(Dot(a, a)); }

// The angle between a and b, 0..pi; 0 when either is the null vector.
static double AngleBetween(const GeoVector& a, const GeoVector& b) {
  double lengths = Length(a) * Length(b);
  if (!(lengths > 0.0)) return 0.0;
  return AngleOfCosine(Dot(a, b) / lengths);
}

// v minus its component along the aircraft's position a (|a| = the earth radius):
// its projection onto the plane tangent at a.
static GeoVector ProjectOntoTangentPlane(const GeoVector& v, const GeoVector& a) {
  double k = Dot(v, a) / kEarthRadiusSquared;
  return {v.x - k * a.x, v.y - k * a.y, v.z - k * a.z};
}

// Non-negative values count as positive.
static bool SameSign(double a, double b) { return (a >= 0.0) == (b >= 0.0); }

static double CoordRadians(const GeoCoord& c) {
  return GeoToRadians(c.hemisphere, c.degrees, c.decimalMinutes);
}

double GeoToRadians(char hemisphere, int32_t degrees, double decimalMinutes) {
  double angle = (degrees * 60.0 + decimalMinutes) * kOneOver60 * kUnitOneOver180 * kUnitPi;
  if (hemisphere == 'W' || hemisphere == 'S') angle = -angle;
  return angle;
}

double CoordToDegrees(const GeoCoord& coord) {
  double degrees = coord.degrees + coord.decimalMinutes / 60.0;
  return coord.hemisphere == 'W' || coord.hemisphere == 'S' ? -degrees : degrees;
}

static bool ValidCoord(const GeoCoord& c, char positive, char negative, int limit) {
  if (c.hemisphere != positive && c.hemisphere != negative) return false;
  if (c.degrees < 0 || c.degrees > limit) return false;
  if (!(c.decimalMinutes >= 0.0 && c.decimalMinutes < 60.0)) return false;
  return c.degrees + c.decimalMinutes / 60.0 <= limit;
}

bool ValidLatitude(const GeoCoord& coord) { return ValidCoord(coord, 'N', 'S', 90); }
bool ValidLongitude(const GeoCoord& coord) { return ValidCoord(coord, 'E', 'W', 180); }

GeoCoord DegreesToCoord(double degrees, bool longitude) {
  GeoCoord c{};
  c.hemisphere = longitude ? (degrees < 0 ? 'W' : 'E') : (degrees < 0 ? 'S' : 'N');
  double a = std::fabs(degrees);
  c.degrees = int32_t(a);
  c.decimalMinutes = (a - c.degrees) * 60.0;
  c.minutes = int32_t(c.decimalMinutes);
  c.seconds = int32_t((c.decimalMinutes - c.minutes) * 60.0);
  return c;
}

GeoVector GeoToVector(double lambda, double phi) {
  return {kEarthRadius * std::cos(phi) * std::cos(lambda),
          kEarthRadius * std::cos(phi) * std::sin(lambda), kEarthRadius * std::sin(phi)};
}

GreatCircleLeg GreatCircleBetween(const GeoCoord& latA, const GeoCoord& lonA, const GeoCoord& latW,
                                  const GeoCoord& lonW) {
  // Both positions and the north pole as vectors.
  double lambdaA = CoordRadians(lonA);
  double lambdaW = CoordRadians(lonW);
  double deltaLambda = lambdaW - lambdaA;
  double phiA = CoordRadians(latA);
  GeoVector a = GeoToVector(lambdaA, phiA);
  double phiW = CoordRadians(latW);
  GeoVector w = GeoToVector(lambdaW, phiW);
  GeoVector north = GeoToVector(GeoToRadians('W', 0, 0.0), GeoToRadians('N', 90, 0.0));

  // The angle from north to the waypoint in the tangent plane, 0..pi, made 2 pi -
  // alpha when the waypoint lies to the west. The test is written on the raw
  // longitude difference: a difference at or below -pi (across the 180 meridian
  // eastward) keeps alpha.
  GeoVector p = ProjectOntoTangentPlane(north, a);
  GeoVector q = ProjectOntoTangentPlane(w, a);
  double alpha = AngleBetween(p, q);
  if ((0.0 <= deltaLambda && deltaLambda > kUnitPi) ||
      (deltaLambda < 0.0 && deltaLambda > -kUnitPi))
    alpha = kTwoPi - alpha;

  GreatCircleLeg leg;
  leg.trueCourse = alpha / kUnitPi * 180.0;
  double gamma = AngleBetween(w, a);
  leg.km = gamma / kUnitPi * 180.0 * kEarthRadius * kUnitPi * kKmPerRadianFactor;
  return leg;
}

// Works in a frame whose y axis points where the wind blows to and whose x axis lies
// 90 degrees to its left: the air vector (x, y) has length tas, the ground vector
// (x, y + wind) must lie along the course. Of the two roots the first whose ground
// vector points forward along the course is taken.
bool SolveWindTriangle(double course, double to, double tas, double wind, double* heading,
                       double* speed) {
  double theta = (to - course) * kUnitPi * kUnitOneOver180;
  double t = std::tan(theta);
  double s = std::sin(theta);
  double c = std::cos(theta);
  double d = tas * tas + t * t * (tas * tas - wind * wind);
  if (d < 0.0) return false;
  double root = std::sqrt(d);
  const double candidates[2][2] = {
      {-(c * c) * (t * t * wind + root), s * c * (wind - root)},  // y, x
      {c * c * (root - t * t * wind), s * c * (root + wind)},
  };
  for (const auto& candidate : candidates) {
    double y = candidate[0];
    double x = candidate[1];
    double delta = std::atan2(x, y) / kUnitPi * 180.0;
    if (delta < 0.0) delta += 360.0;
    *heading = to - delta;
    if (*heading < 0.0) *heading += 360.0;
    double gy = y + wind;
    if (SameSign(gy, c * tas) && SameSign(x, s * tas)) {
      *speed = std::sqrt(gy * gy + x * x);
      return true;
    }
  }
  return false;
}
