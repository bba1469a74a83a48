// Which FlightGear properties stand for the units' autopilot commands, per
// aircraft. The units speak to one autopilot (engage, heading hold, heading bug);
// FlightGear aircraft carry different ones, so each row names the properties of
// one. Adding an aircraft is adding a row here (docs/flightgear.md).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace host::flightgear {

struct AircraftMapping {
  const char* name;         // chosen with --fg-aircraft, and part of the protocol name
  const char* description;  // shown by `tervane-sim flightgear-protocol --help`
  // A bool property set true to engage the autopilot's roll axis; "" when the
  // autopilot has no master switch (then heading hold alone engages it).
  const char* engageNode;
  // The heading-hold property: a bool when `headingMode` is null, otherwise a
  // string that holds the autopilot's lateral mode, `headingMode` meaning heading hold.
  const char* headingNode;
  const char* headingMode;
};

// The heading bug the units set: magnetic degrees, the same property for every row.
inline constexpr const char* kHeadingBugNode = "/autopilot/settings/heading-bug-deg";

const std::vector<AircraftMapping>& AircraftMappings();
const AircraftMapping* FindAircraft(std::string_view name);

// The generic-protocol name of an aircraft's exchange, e.g. "tervane-c172p"; fgfs
// finds it as Protocol/<name>.xml in a folder given with --data.
std::string ProtocolName(const AircraftMapping& aircraft);

}  // namespace host::flightgear
