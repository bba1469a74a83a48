// The GPS unit's spherical geometry, shared by the engine and by the programs that
// show what a unit would show (tervane-plan, the flight-plan library): positions as
// vectors on an earth-centred sphere, the initial course and the great-circle
// distance between two points, and the wind triangle. The published numbers depend
// on every constant and on the order of the operations, so both are kept exactly as
// the unit has always computed them (pi to 11 decimals, the odd-looking factors).
#pragma once

#include <cstdint>

#include "wire/program_records.h"

// The unit's pi: 3.14159265359, deliberately not the full-precision value.
constexpr double kUnitPi = 3.14159265359;
constexpr double kUnitOneOver180 = 0.005555555555555556;  // with pi: degrees to radians
constexpr double kNmPerKm = 0.539956803456;
constexpr double kKmPerNm = 1.851999999999052;  // the reciprocal of kNmPerKm, as written

// The unit's sphere: its radius in metres, and in nautical miles as the unit converts
// kilometres. Programs that draw or simulate what a unit flies use the same sphere.
constexpr double kUnitEarthRadiusMetres = 6371030.0;
constexpr double kUnitEarthRadiusNm = kUnitEarthRadiusMetres / 1000.0 * kNmPerKm;

// A point on the sphere, metres from the earth's centre.
struct GeoVector {
  double x, y, z;  // metres; x toward 0E on the equator, y toward 90E, z toward the north pole
};

// Angle of a coordinate in radians: (degrees x 60 + decimalMinutes) / 60 / 180 x pi,
// negative for 'W' and 'S' (any other letter gives a positive angle).
double GeoToRadians(char hemisphere, int32_t degrees, double decimalMinutes);

// Angle of a coordinate in degrees (degrees + decimalMinutes / 60), negative for 'W'
// and 'S': the form maps and other programs' files take.
double CoordToDegrees(const GeoCoord& coord);

// True when a coordinate read from another process or a file is one that can be
// placed: the right hemisphere letters, and degrees and minutes within their ranges
// (90 degrees of latitude, 180 of longitude, at most).
bool ValidLatitude(const GeoCoord& coord);
bool ValidLongitude(const GeoCoord& coord);

// The coordinate record of an angle in degrees, negative for 'S' or 'W' (`longitude`
// picks which pair): the whole degrees cut off, the rest kept exactly as decimal
// minutes (whole minutes and seconds cut from them). The inverse of CoordToDegrees;
// a program file's coordinate, rounded to its hundredths of a minute, is the plan
// library's DegreesToRoundedCoord.
GeoCoord DegreesToCoord(double degrees, bool longitude);

// The point at longitude `lambda` and latitude `phi` (radians) on the sphere.
GeoVector GeoToVector(double lambda, double phi);

// From a point A to a point W: the initial true course, degrees 0..360, and the
// great-circle distance, kilometres (kNmPerKm turns it into nautical miles). A on a
// pole or on W gives the course 0 (north); A on W gives the distance 0.
struct GreatCircleLeg {
  double trueCourse;  // degrees, 0..360
  double km;          // kilometres
};
GreatCircleLeg GreatCircleBetween(const GeoCoord& latA, const GeoCoord& lonA, const GeoCoord& latW,
                                  const GeoCoord& lonW);

// The wind triangle for a course and the direction the wind blows to (`to`, same
// reference as the course, degrees), true airspeed and wind speed in knots: the
// heading to steer and the ground speed. False when the aircraft can make no
// headway along the course; heading and speed are then for the caller to set.
bool SolveWindTriangle(double course, double to, double tas, double wind, double* heading,
                       double* speed);
