// The decoded view of a unit that dashboards and the tablet page read on
// tervane/<station>/state: one JSON object per change of the unit's areas. The
// schema, with an example, is in docs/network.md; its version is the "v" field.
//
// Everything in it comes from the two areas, which are another process's words:
// coordinates outside their ranges, non-finite reals and indexes outside the
// program become null, texts are turned from Windows-1252 into UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "wire/shared_areas.h"

namespace arealink {

constexpr int kStateVersion = 1;

// Whether a unit is there to be shown.
enum class UnitPresence {
  kRunning,  // the areas are held and the record's model code is set
  kOff,      // the areas are there, the model code is 0 (off, failed or unloaded)
  kNone,     // no areas, or the publisher is their last holder: the unit is gone
};
const char* UnitPresenceName(UnitPresence presence);  // "online", "off", "none"

struct StateInput {
  std::string station;
  uint64_t sequence = 0;  // grows with every state the station publishes
  uint64_t timeMs = 0;    // when the areas were read, milliseconds since the epoch
  UnitPresence presence = UnitPresence::kNone;
  ComArea com{};
  std::span<const ProgramLeg> legs;  // the program's legs (legCount of them, bounded)
  bool withLegs = false;             // include the legs (the program changed, or it is due)
  std::optional<double> trackTrue;   // ground track over the last positions, degrees
  bool takesRequests = false;        // the publisher writes requests into the unit's area
};

std::string BuildStateJson(const StateInput& input);

// A coordinate of the areas in degrees, or nothing when it is out of range.
std::optional<double> LatitudeDegrees(const GeoCoord& c);
std::optional<double> LongitudeDegrees(const GeoCoord& c);

}  // namespace arealink
