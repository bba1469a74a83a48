// Cuts land polygons into pieces of at most one cell of a longitude/latitude grid
// and splits long edges, so that the map projects small, bounded pieces:
//  - a piece far from the map's centre is skipped as a whole (a continent-sized
//    polygon that wraps around the point opposite the centre would otherwise fill
//    the screen inside out);
//  - a straight edge between two projected points stays close to the curve the
//    edge follows on the globe.
// Lines (coastlines, borders) are split into runs of at most kMaxLinePoints points
// for the same reasons; their long edges are split too.
#pragma once

#include "land/land_data.h"

namespace land {

constexpr double kMaxEdgeDegrees = 1.0;  // longer edges get points in between
constexpr size_t kMaxLinePoints = 256;   // points per line run

// The cut and split geometry of `data` (same land, same lines).
LandData TileLand(const LandData& data);

// Clips one ring to the rectangle [west, east] x [south, north] (Sutherland and
// Hodgman: exact for any ring, convex or not; parts of the result may run along the
// rectangle's edges). Empty when nothing of the ring lies inside.
Ring ClipRing(const Ring& ring, double west, double south, double east, double north);

}  // namespace land
