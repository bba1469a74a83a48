// Airports and navaids of the navigation database files (every A_*.dtb and N_*.dtb
// of a folder, all regions), with their positions parsed once, for the map's
// airport and navaid layers. Records whose coordinates cannot be read are left out.
#pragma once

#include <string>
#include <vector>

#include "projection.h"

namespace map {

enum class NavKind : uint8_t { kAirport, kVor, kNdb, kOtherNavaid };

struct NavPoint {
  std::string ident;
  LatLon position;
  NavKind kind;
  int rank;  // lower draws first when the map thins crowded points out
};

// Reads every database file of `folder`; `skipped` (optional) counts the records
// left out.
std::vector<NavPoint> LoadNavPoints(const std::string& folder, long* skipped = nullptr);

}  // namespace map
