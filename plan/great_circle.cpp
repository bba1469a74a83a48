// Course and distance between two program legs and the wind triangle, by the unit's
// own geometry (wire/unit_geometry.h, which the engine's navigation computes with),
// so that a plan shown here gives the figures the unit shows.
#include "plan/great_circle.h"

#include "wire/unit_geometry.h"

namespace plan {

LegGeometry GreatCircle(const ProgramLeg& from, const ProgramLeg& to) {
  GreatCircleLeg leg = GreatCircleBetween(from.latitude, from.longitude, to.latitude, to.longitude);
  LegGeometry result;
  result.courseDegrees = leg.trueCourse;
  result.distanceNm = leg.km * kNmPerKm;
  return result;
}

bool GroundSpeed(double course, double tas, double windFrom, double wind, double* speed) {
  if (!(tas > 0.0) || !(wind > 0.0)) {
    *speed = tas;
    return tas > 0.0;
  }
  double to = windFrom + 180.0;
  if (to > 360.0) to -= 360.0;
  double heading = 0.0;
  return SolveWindTriangle(course, to, tas, wind, &heading, speed);
}

}  // namespace plan
