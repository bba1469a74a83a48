// What the moving map shows of a unit at one moment: whether a unit publishes, the
// aircraft's position and heading, the program's waypoints, the active leg and the
// track flown. Filled from the shared areas (area_source.h) or by tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "projection.h"

namespace map {

enum class UnitStatus {
  kNoUnit,   // no unit publishes the areas (or they cannot be read)
  kOffline,  // the areas exist but the unit is off, failed or gone
  kOnline,
  // The unit holds the areas but has published no record yet: it is starting, or
  // the simulator stands still inside its data manager (opened within its first
  // second). It is there, not offline.
  kBusy,
};

struct Waypoint {
  std::string ident;
  LatLon position;
  bool valid;  // false: the record's coordinates could not be placed; not drawn
};

struct TrailPoint {
  LatLon position;
  double ageSeconds;  // how long ago the aircraft was there
};

struct MapScene {
  UnitStatus status = UnitStatus::kNoUnit;
  bool hasAircraft = false;
  LatLon aircraft{0, 0};
  double headingDegrees = 0;        // the aircraft's heading, degrees clockwise from north
  std::vector<Waypoint> waypoints;  // the program in order, at most 99
  int activeLeg = -1;               // index into waypoints, -1 when none
  // The unit is reloading its program (DATA RELOADING) or holds none it could
  // load: the waypoints are the last program it published, no leg is active.
  bool reloading = false;
  int32_t programChecksum = 0;
  std::vector<TrailPoint> trail;  // oldest first
};

}  // namespace map
