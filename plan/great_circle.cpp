// Course and distance between two program legs and the wind triangle, with the GPS
// engine's constants and order of operations (its navigation computation), so that
// a plan shown here gives the figures the unit shows. The engine is not linked:
// these lines follow its formulas step by step.
#include "plan/great_circle.h"

#include <cmath>

namespace plan {

namespace {

constexpr double kPi = 3.14159265359;  // the unit's pi, deliberately not full precision
constexpr double kTwoPi = kPi + kPi;
constexpr double kOneOver60 = 1.0 / 60.0;
constexpr double kOneOver180 = 0.005555555555555556;
constexpr double kEarthRadius = 6371030.0;
constexpr double kEarthRadiusSquared = 6371030.0 * 6371030.0;
constexpr double kKmPerRadianFactor = 5.555555555555556e-06;
constexpr double kNmPerKm = 0.539956803456;

struct Vector {
  double x, y, z;
};

double AngleOfCosine(double cosine) {
  if (cosine != cosine) return 0.0;
  if (cosine >= 1.0) return 0.0;
  if (cosine <= -1.0) return std::acos(-1.0);
  return std::acos(cosine);
}

double Dot(const Vector& a, const Vector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

double Length(const Vector& a) { return std::sqrt(Dot(a, a)); }

double AngleBetween(const Vector& a, const Vector& b) {
  double lengths = Length(a) * Length(b);
  if (!(lengths > 0.0)) return 0.0;
  return AngleOfCosine(Dot(a, b) / lengths);
}

Vector ProjectOntoTangentPlane(const Vector& v, const Vector& a) {
  double k = Dot(v, a) / kEarthRadiusSquared;
  return {v.x - k * a.x, v.y - k * a.y, v.z - k * a.z};
}

bool SameSign(double a, double b) { return (a >= 0.0) == (b >= 0.0); }

double ToRadians(char hemisphere, int32_t degrees, double decimalMinutes) {
  double angle = (degrees * 60.0 + decimalMinutes) * kOneOver60 * kOneOver180 * kPi;
  if (hemisphere == 'W' || hemisphere == 'S') angle = -angle;
  return angle;
}

double CoordRadians(const GeoCoord& c) {
  return ToRadians(c.hemisphere, c.degrees, c.decimalMinutes);
}

Vector ToVector(double lambda, double phi) {
  return {kEarthRadius * std::cos(phi) * std::cos(lambda),
          kEarthRadius * std::cos(phi) * std::sin(lambda), kEarthRadius * std::sin(phi)};
}

}  // namespace

double CoordDegrees(const GeoCoord& coord) {
  double degrees = coord.degrees + coord.decimalMinutes / 60.0;
  return coord.hemisphere == 'W' || coord.hemisphere == 'S' ? -degrees : degrees;
}

LegGeometry GreatCircle(const ProgramLeg& from, const ProgramLeg& to) {
  double lambdaA = CoordRadians(from.longitude);
  double lambdaW = CoordRadians(to.longitude);
  double deltaLambda = lambdaW - lambdaA;
  double phiA = CoordRadians(from.latitude);
  Vector a = ToVector(lambdaA, phiA);
  double phiW = CoordRadians(to.latitude);
  Vector w = ToVector(lambdaW, phiW);
  Vector north = ToVector(ToRadians('W', 0, 0.0), ToRadians('N', 90, 0.0));

  Vector p = ProjectOntoTangentPlane(north, a);
  Vector q = ProjectOntoTangentPlane(w, a);
  double alpha = AngleBetween(p, q);
  if ((0.0 <= deltaLambda && deltaLambda > kPi) || (deltaLambda < 0.0 && deltaLambda > -kPi))
    alpha = kTwoPi - alpha;

  LegGeometry result;
  result.courseDegrees = alpha / kPi * 180.0;
  double gamma = AngleBetween(w, a);
  double km = gamma / kPi * 180.0 * kEarthRadius * kPi * kKmPerRadianFactor;
  result.distanceNm = km * kNmPerKm;
  return result;
}

bool GroundSpeed(double course, double tas, double windFrom, double wind, double* speed) {
  if (!(tas > 0.0) || !(wind > 0.0)) {
    *speed = tas;
    return tas > 0.0;
  }
  double to = windFrom + 180.0;
  if (to > 360.0) to -= 360.0;
  // The engine's wind triangle: the y axis points where the wind blows to; the air
  // vector has length tas and the ground vector must lie along the course.
  double theta = (to - course) * kPi * kOneOver180;
  double t = std::tan(theta);
  double s = std::sin(theta);
  double c = std::cos(theta);
  double d = tas * tas + t * t * (tas * tas - wind * wind);
  if (d < 0.0) return false;
  double root = std::sqrt(d);
  const double candidates[2][2] = {
      {-(c * c) * (t * t * wind + root), s * c * (wind - root)},
      {c * c * (root - t * t * wind), s * c * (root + wind)},
  };
  for (const auto& candidate : candidates) {
    double y = candidate[0];
    double x = candidate[1];
    double gy = y + wind;
    if (SameSign(gy, c * tas) && SameSign(x, s * tas)) {
      *speed = std::sqrt(gy * gy + x * x);
      return true;
    }
  }
  return false;
}

}  // namespace plan
