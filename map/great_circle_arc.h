// A leg of the program as the unit flies it: the great circle between two
// waypoints, sampled into points for drawing. The end points are the unit's own
// vectors (GeoToVector of wire/unit_geometry.h) and the number of samples follows
// the unit's great-circle distance (GreatCircleBetween), so the drawn leg is the
// leg the engine steers along.
#pragma once

#include <vector>

#include "projection.h"
#include "wire/program_records.h"
#include "wire/unit_geometry.h"  // CoordToDegrees, ValidLatitude, ValidLongitude

namespace map {

// The points of the great circle from A to W, A first and W last, at most
// `stepNm` apart (at least the two ends). Opposite points have no one great
// circle: their samples are then a plain blend of the two ends, drawn but of no
// meaning (no unit flies such a leg).
std::vector<LatLon> SampleGreatCircle(const GeoCoord& latA, const GeoCoord& lonA,
                                      const GeoCoord& latW, const GeoCoord& lonW, double stepNm);

// The same between two points in degrees.
std::vector<LatLon> SampleGreatCircle(LatLon a, LatLon w, double stepNm);

}  // namespace map
