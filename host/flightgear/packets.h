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
  const char* format;  // printf format FlightGear writes the value with
  double lo, hi;       // accepted range (numbers only)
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
  double trueKt = 0;         // true airspeed
  double temperatureC = 15;  // outside air
  double windKt = 0;
  double windFromNorthFps = 0;  // components of where the wind comes FROM, ft/s
  double windFromEastFps = 0;
  int transponder = 0;  // code as FlightGear keeps it: 7000 for squawk 7000
  double groundSpeedKt = 0, trackTrue = 0;
  bool onGround = false;
  double headingBug = 0;  // magnetic degrees
  bool engaged = false, headingHold = false;
  std::string headingModeText;  // the lateral mode as sent, for string-mode autopilots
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

// The line FlightGear would send for `sample` (the stand-in peer of the tests
// and the fuzz target's round trip use it).
std::string FormatSample(const Sample& sample, const AircraftMapping& aircraft);

// The line that sets FlightGear's controls to `command`.
std::string FormatCommand(const Command& command, const AircraftMapping& aircraft);

// The generic-protocol file for fgfs (both directions), as Protocol/<name>.xml.
std::string ProtocolFile(const AircraftMapping& aircraft);

}  // namespace host::flightgear
