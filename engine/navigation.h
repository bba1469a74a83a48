// The navigation computation of a GPS gauge module: from the aircraft's position
// and the active waypoint to the magnetic course, the great-circle distance, the
// wind-corrected heading, the ground speed and the time to the waypoint, all
// written into `gps`. Positions become vectors on an earth-centred sphere.
#pragma once

#include <cstdint>

// GeoVector, GeoToRadians, GeoToVector and the course, distance and wind triangle.
#include "wire/unit_geometry.h"

// Course, distance, heading, ground speed and time to the active waypoint from
// presentLat/presentLon and the simulator's variation, wind, Mach and temperature.
// Keeps no state of its own between calls.
void ComputeNavigation();
