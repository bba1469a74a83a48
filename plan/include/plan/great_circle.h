// Course, distance and the wind triangle between program legs, computed by the
// unit's own geometry (wire/unit_geometry.h), which the GPS engine uses too, so that
// the distances a plan shows here match those the unit shows in flight.
#pragma once

#include "wire/program_records.h"
#include "wire/unit_geometry.h"  // CoordToDegrees

namespace plan {

struct LegGeometry {
  double courseDegrees;  // initial true course from `from` to `to`, 0..360
  double distanceNm;     // great-circle distance
};

LegGeometry GreatCircle(const ProgramLeg& from, const ProgramLeg& to);

// Ground speed along a true course with the wind blowing from `windFromDegrees` at
// `windKnots`; false when the aircraft makes no headway (the engine's wind warning).
bool GroundSpeed(double courseDegrees, double tasKnots, double windFromDegrees, double windKnots,
                 double* groundSpeedKnots);

}  // namespace plan
