#include "aircraft_mapping.h"

#include <string>

namespace host::flightgear {

const std::vector<AircraftMapping>& AircraftMappings() {
  static const std::vector<AircraftMapping> rows = {
      {"c172p", "Cessna 172P with its KAP140 autopilot", "/autopilot/KAP140/locks/roll-axis",
       "/autopilot/KAP140/locks/hdg-hold", nullptr},
      {"generic", "aircraft flying FlightGear's generic autopilot (/autopilot/locks)", "",
       "/autopilot/locks/heading", "dg-heading-hold"},
  };
  return rows;
}

const AircraftMapping* FindAircraft(std::string_view name) {
  for (const AircraftMapping& row : AircraftMappings())
    if (name == row.name) return &row;
  return nullptr;
}

std::string ProtocolName(const AircraftMapping& aircraft) {
  return std::string("tervane-") + aircraft.name;
}

}  // namespace host::flightgear
