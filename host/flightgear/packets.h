// The text lines FlightGear's generic protocol exchanges with the bridge: one line
// per frame from FlightGear (the aircraft's state, a `Sample`), one line per
// command packet to it (a `Command`). One table of fields per direction drives the
// parser, the writer and the protocol file handed to fgfs, so the three cannot
// disagree on order, type or format.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "aircraft_mapping.h"

namespace host::flightgear {

enum class FieldType { kDouble, kInt, kBool, kString };

struct Field {
  const char* name;
  std::string node;  // FlightGear property path
  FieldType type;
  const char* format;  // printf format the value is written with
  double lo, hi;       // accepted range (numbers only)
  // Not every aircraft has the property. FlightGear sends such a field as its
  // property's text, which is empty where the property does not exist (a number
  // field would read 0 there, indistinguishable from a real 0).
  bool optional = false;
  int id = -1;  // the field's place in the reader's table (output fields only)
};

// Where a sample's true airspeed came from.
enum class TrueAirspeedSource {
  kJsbsim,           // JSBSim's own /fdm/jsbsim/velocities/vtrue-kts
  kGroundMinusWind,  // the velocity over ground minus the wind, from any flight model
  kNone,             // neither is there: the units keep their last value
};

// The state FlightGear sends, in FlightGear's units.
struct Sample {
  double simTime = 0;  // /sim/time/elapsed-sec: simulated seconds, stops while frozen
  bool frozen = false;
  double latitude = 0, longitude = 0;  // degrees, north and east positive
  double altitudeFt = 0;
  double headingMagnetic = 0;  // degrees
  double variationEast = 0;    // degrees, east positive
  double indicatedKt = 0;
  double trueKt = 0;  // true airspeed, from `trueSource`
  TrueAirspeedSource trueSource = TrueAirspeedSource::kJsbsim;
  // The velocity over ground (ft/s, north, east and down) and the wind's vertical
  // component (ft/s from below): true airspeed where JSBSim's is not there.
  double speedNorthFps = 0, speedEastFps = 0, speedDownFps = 0, windFromDownFps = 0;
  double temperatureC = 15;  // outside air
  double windKt = 0;
  double windFromNorthFps = 0;  // components of where the wind comes FROM, ft/s
  double windFromEastFps = 0;
  int transponder = 0;  // code as FlightGear keeps it: 7000 for squawk 7000
  double groundSpeedKt = 0, trackTrue = 0;
  bool onGround = false;
  double headingBug = 0;  // magnetic degrees
  bool engaged = false, headingHold = false;
  bool autopilot = true;        // false: the aircraft has no autopilot mapping (data only)
  std::string headingModeText;  // the lateral mode as sent, for string-mode autopilots
  // Optional fields FlightGear sent empty: the aircraft has no such property. The
  // values of those fields above are not FlightGear's.
  std::vector<std::string> absent;
  bool Provides(std::string_view field) const;
};

// What the bridge wants FlightGear's controls to be; every field is written by
// every packet, so fields the units did not change carry FlightGear's own values.
struct Command {
  bool engage = false;
  std::string headingLock;  // "0"/"1" for a bool property, else the mode text
  double headingBug = 0;
  int transponder = 0;
  bool frozen = false;
};

enum class Verdict {
  kGood,
  kNotStarted,  // sent before FlightGear's flight model runs: simulated time 0
  kTooLong,
  kWrongFieldCount,
  kNotANumber,  // a field that is not a number of its type, NaN or infinite included
  kOutOfRange,
};

const char* VerdictName(Verdict verdict);

// Lines longer than this are refused unread.
inline constexpr size_t kMaxLineBytes = 1024;

std::vector<Field> OutputFields(const AircraftMapping& aircraft);  // FlightGear -> bridge
std::vector<Field> InputFields(const AircraftMapping& aircraft);   // bridge -> FlightGear

// Reads one line. `sample` is written only when the verdict is kGood: a refused
// line leaves it as it was.
Verdict ParseSample(std::string_view line, const AircraftMapping& aircraft, Sample* sample);

// What a sample lacks, by the names a pilot is told once: the absent optional
// fields, except those another field stands in for (JSBSim's true airspeed when
// the ground velocity and wind are there; a gear leg when another one reports
// weight on wheels) and the heading bug (a setting that exists once set), plus
// "true-airspeed" or "on-ground" when nothing gives them.
std::vector<std::string> MissingFields(const Sample& sample);

// The property behind a field name, for messages ("" for the derived names).
std::string FieldNode(std::string_view field, const AircraftMapping& aircraft);

// The line FlightGear would send for `sample` (the stand-in peer of the tests
// and the fuzz target's round trip use it).
std::string FormatSample(const Sample& sample, const AircraftMapping& aircraft);

// The line that sets FlightGear's controls to `command`.
std::string FormatCommand(const Command& command, const AircraftMapping& aircraft);

// The generic-protocol file for fgfs (both directions), as Protocol/<name>.xml.
std::string ProtocolFile(const AircraftMapping& aircraft);

}  // namespace host::flightgear
