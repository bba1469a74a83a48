// The navigation computation, step by step in a fixed order: the published numbers
// depend on every constant and on the order of the operations, so both are kept
// exactly as the unit has always computed them (pi to 11 decimals, the odd-looking
// conversion factors). Reals become integers only through sys::TruncateToInt32,
// toward zero, so a NaN or huge simulator value cannot reach an integer field as
// undefined behaviour.
//
// The spherical geometry (course, distance, wind triangle) is the unit's own, in
// wire/unit_geometry.h, which the flight-plan tools share. The aircraft on a pole or
// on the waypoint gets the true course 0 (north), and on the waypoint the distance
// 0, which lies below the 2 nm limit so that the published course and heading keep
// their last values anyway.
#include "engine/navigation.h"

#include <cmath>

#include "engine/engine.h"
#include "sys/numeric.h"

constexpr double kSoundSpeedAtZeroC = 327.74411;  // m/s
constexpr double kSoundSpeedPerDegreeC = 0.6031;  // m/s per degree Celsius
// Knots per m/s (1.94384449244) divided by 20480, the scale of the Mach variable.
constexpr double kKnotsPerMachUnit = 9.491428185749999e-05;
constexpr double kWindKnotsPerMetrePerSecond = 1.949;  // the unit's m/s-to-knots for the wind
constexpr double kMaxEtaHours = 99.99;                 // longest time to waypoint shown
constexpr double kMinEtaDistanceNm = 8.0;              // closer than this no time is shown
constexpr double kMinSteerDistanceNm = 2.0;  // closer than this course and heading stay put

void ComputeNavigation() {
  const ProgramLeg& waypoint = ActiveLegEntry();

  // 1-5. The true course and the central angle between the aircraft and the
  // waypoint, on the unit's sphere (wire/unit_geometry.h).
  GreatCircleLeg leg =
      GreatCircleBetween(gps.presentLat, gps.presentLon, waypoint.latitude, waypoint.longitude);

  // 6-7. Magnetic course, degrees; one wrap only.
  double trueCourse = leg.trueCourse;
  double variation = ReadBinding(Binding<kTokenMagneticVariation>());
  double course = trueCourse - variation;
  if (course < 0.0) course += 360.0;

  // 8. Great-circle distance.
  double km = leg.km;
  gps.distanceNm = km * kNmPerKm;

  // 9. Wind speed in knots (V2 and V4 take the variable as knots already).
  double wind = ReadBinding(Binding<kTokenWindSpeed>());
  if constexpr (!kWindSpeedIsKnots) wind = wind * kWindKnotsPerMetrePerSecond;

  // 10. True airspeed in knots from Mach and the speed of sound.
  double mach = ReadBinding(Binding<kTokenMach>());
  double airspeedZero = ReadBinding(Binding<kTokenAirspeedZero>());
  double tas = 0.0;
  if (airspeedZero == 0.0) {
    double temperature = ReadBinding(Binding<kTokenOutsideAirTemperature>());
    tas = (temperature * kSoundSpeedPerDegreeC + kSoundSpeedAtZeroC) * mach * kKnotsPerMachUnit;
  }

  // 11-12. Heading to steer and ground speed.
  gps.windCorrected = 0;
  gps.windWarning = 0;
  double heading = course;
  double speed = tas;
  if (tas > 0.0 && wind > 0.0) {
    gps.windCorrected = 1;
    double windEast = ReadBinding(Binding<kTokenWindEast>());
    double windNorth = ReadBinding(Binding<kTokenWindNorth>());
    double from;  // true direction the wind blows from, degrees
    if (windNorth != 0.0) {
      from = 270.0 - std::atan2(windNorth, windEast) / kUnitPi * 180.0;
      if (from > 360.0) from -= 360.0;
    } else {
      from = windEast < 0.0 ? 90.0 : 270.0;
    }
    double fromMag = from - variation;
    if (fromMag < 0.0) fromMag += 360.0;
    double to = fromMag + 180.0;
    if (to > 360.0) to -= 360.0;
    if (!SolveWindTriangle(course, to, tas, wind, &heading, &speed)) {
      // No solution: point into the wind and make no headway.
      gps.windWarning = 1;
      heading = fromMag;
      speed = 0.0;
    }
  }

  // 13. Time to waypoint, shown only from 8 nm out and up to 99.99 hours.
  double hours = 0.0;
  if (speed > 0.0) hours = km / (speed * kKmPerNm);
  if (speed > 0.0 && hours <= kMaxEtaHours && gps.distanceNm >= kMinEtaDistanceNm) {
    gps.etaHours = sys::TruncateToInt32(hours);
    gps.etaMinutes = sys::TruncateToInt32((hours - gps.etaHours) * 60.0);
    gps.groundSpeed = sys::TruncateToInt32(speed);
    gps.etaValid = 1;
  } else {
    gps.etaValid = 0;
  }

  // 14. Course and heading hold still in the last two miles.
  if (gps.distanceNm >= kMinSteerDistanceNm) {
    gps.desiredTrack = sys::TruncateToInt32(course);
    gps.commandedHeading = sys::TruncateToInt32(heading);
  }
}
