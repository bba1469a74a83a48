// Which FlightGear properties stand for the units' autopilot commands, per
// aircraft. The units speak to one autopilot (engage, heading hold, heading bug);
// FlightGear aircraft carry different ones, so each mapping names the properties
// of one. The built-in mappings and the ones pilots add are the same JSON
// (mapping_files.h, docs/flightgear.md); an aircraft without a mapping is flown
// for data only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace host::flightgear {

struct AircraftMapping {
  std::string name;         // FlightGear's aircraft name, chosen with --fg-aircraft
  std::string description;  // what the mapping is for
  std::string source;       // "built in", or the file it was read from
  // A bool property set true to engage the autopilot's roll axis; "" when the
  // autopilot has no master switch (then heading hold alone engages it).
  std::string engageNode;
  // The heading-hold property: a bool when `headingMode` is empty, otherwise a
  // string that holds the autopilot's lateral mode, `headingMode` meaning heading
  // hold. Empty when the aircraft has no autopilot the bridge can use.
  std::string headingNode;
  std::string headingMode;
  // The heading bug, magnetic degrees: a double property, or an int one.
  std::string headingBugNode;
  bool headingBugInteger = false;

  bool HasAutopilot() const { return !headingNode.empty(); }
};

// The heading bug most FlightGear autopilots read.
inline constexpr const char* kHeadingBugNode = "/autopilot/settings/heading-bug-deg";

// The mappings that come with the program (c172p, generic).
const std::vector<AircraftMapping>& BuiltInMappings();

const AircraftMapping* FindAircraft(const std::vector<AircraftMapping>& mappings,
                                    std::string_view name);
// A built-in mapping by name (tests and tools).
const AircraftMapping* FindAircraft(std::string_view name);

// The mapping of `name`, or one with no autopilot (flown for data only) when no
// mapping names it. Throws std::runtime_error for a name FlightGear would not
// take as an aircraft (see ValidAircraftName).
AircraftMapping MappingFor(const std::vector<AircraftMapping>& mappings, const std::string& name);

// Letters, digits, '.', '_' and '-', 1 to 64 of them, no "--": every FlightGear
// aircraft name, and safe in a file name and in the protocol file's XML comment.
bool ValidAircraftName(std::string_view name);

// The generic-protocol name of an aircraft's exchange, e.g. "tervane-c172p"; fgfs
// finds it as Protocol/<name>.xml in a folder given with --data.
std::string ProtocolName(const AircraftMapping& aircraft);

}  // namespace host::flightgear
