// The built-in aircraft mappings, written in the same JSON pilots write theirs
// in, and the look-ups by aircraft name.
#include "aircraft_mapping.h"

#include <stdexcept>

#include "mapping_files.h"

namespace host::flightgear {

namespace {

// Each entry is parsed by ParseMapping exactly like a pilot's file. The c172p entry has an engage
// switch and a bool hold. The generic entry has no engage switch and holds its lateral mode as a
// string value.
constexpr const char* kBuiltInJson[] = {
    R"json({"aircraft": "c172p", "description": "Cessna 172P with its KAP140 autopilot",
        "engage": {"property": "/autopilot/KAP140/locks/roll-axis", "type": "bool"},
        "heading-hold": {"property": "/autopilot/KAP140/locks/hdg-hold", "type": "bool"},
        "heading-bug": {"property": "/autopilot/settings/heading-bug-deg", "type": "double"}})json",
    R"json({"aircraft": "generic",
        "description": "aircraft flying FlightGear's generic autopilot (/autopilot/locks)",
        "heading-hold": {"property": "/autopilot/locks/heading", "type": "string",
                         "value": "dg-heading-hold"}})json",
};

}  // namespace

const std::vector<AircraftMapping>& BuiltInMappings() {
  // The entries are parsed once, on the first call. If parsing throws, the exception reaches that
  // caller, and the next call tries the initialization again.
  static const std::vector<AircraftMapping> rows = [] {
    std::vector<AircraftMapping> parsed;
    for (const char* json : kBuiltInJson) parsed.push_back(ParseMapping(json, "built in"));
    return parsed;
  }();
  return rows;
}

const AircraftMapping* FindAircraft(const std::vector<AircraftMapping>& mappings,
                                    std::string_view name) {
  // The exact, case-sensitive first match wins. The pointer stays valid only while `mappings` is
  // unchanged.
  for (const AircraftMapping& row : mappings)
    if (name == row.name) return &row;
  return nullptr;
}

const AircraftMapping* FindAircraft(std::string_view name) {
  return FindAircraft(BuiltInMappings(), name);
}

bool ValidAircraftName(std::string_view name) {
  // An empty name or one over 64 characters is refused before any character is looked at.
  if (name.empty() || name.size() > 64) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '.' || c == '_' || c == '-';
    if (!ok) return false;
  }
  // The name stands in an XML comment of the protocol file, where "--" may not.
  return name != "." && name != ".." && name.find("--") == std::string_view::npos;
}

AircraftMapping MappingFor(const std::vector<AircraftMapping>& mappings, const std::string& name) {
  if (!ValidAircraftName(name))
    throw std::runtime_error("FlightGear bridge: '" + name +
                             "' is not an aircraft name (letters, digits, '.', '_', '-')");
  // A found mapping is returned as a copy.
  if (const AircraftMapping* row = FindAircraft(mappings, name)) return *row;
  // Its headingNode stays empty, so HasAutopilot() is false.
  AircraftMapping dataOnly;
  dataOnly.name = name;
  dataOnly.description = name + " without an autopilot mapping, flown for data only";
  dataOnly.source = "no mapping";
  return dataOnly;
}

std::string ProtocolName(const AircraftMapping& aircraft) { return "tervane-" + aircraft.name; }

}  // namespace host::flightgear
