// Course, distance and the wind triangle between program legs, computed as the GPS
// engine computes them (the same constants and the same order of operations), so
// that the distances a plan shows here match those the unit shows in flight. The
// engine itself is not linked: these are its formulas, kept in step by the tests.
#pragma once

#include "wire/program_records.h"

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

// A coordinate as signed degrees (north and east positive).
double CoordDegrees(const GeoCoord& coord);

}  // namespace plan
