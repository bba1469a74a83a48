// Aircraft mappings as JSON files: one mapping per file, checked whole when read.
// A pilot adds an aircraft by dropping a file into ~/.config/tervane/flightgear/
// (or a folder given with --fg-mappings); the built-in mappings are the same JSON.
//
//   {
//     "aircraft": "c172p",
//     "description": "Cessna 172P with its KAP140 autopilot",
//     "engage": {"property": "/autopilot/KAP140/locks/roll-axis", "type": "bool"},
//     "heading-hold": {"property": "/autopilot/KAP140/locks/hdg-hold", "type": "bool"},
//     "heading-bug": {"property": "/autopilot/settings/heading-bug-deg", "type": "double"}
//   }
//
// "engage" and "heading-bug" may be left out (no master switch; the usual bug
// property). A string heading-hold property names its heading mode in "value".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "aircraft_mapping.h"

namespace host::flightgear {

// Reads one mapping. Throws std::runtime_error("<origin>: <key>: <problem>") for
// anything that is not a mapping: bad JSON, an unknown or missing key, a value of
// the wrong type, a property path or mode FlightGear's protocol cannot carry.
AircraftMapping ParseMapping(std::string_view json, const std::string& origin);

// The folder pilots keep their mappings in: $XDG_CONFIG_HOME/tervane/flightgear,
// else ~/.config/tervane/flightgear ("" without a home).
std::string UserMappingFolder();

// The built-in mappings, then every *.json file of each folder in name order (a
// folder that does not exist is skipped; one that cannot be listed is an error). A file's mapping replaces a built-in
// one of the same aircraft; two files naming one aircraft are an error naming both.
std::vector<AircraftMapping> LoadMappings(const std::vector<std::string>& folders);

}  // namespace host::flightgear
