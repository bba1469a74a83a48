#include "packets.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "conversions.h"

namespace host::flightgear {

namespace {

// The output fields by name. Their order on the wire is that of kOutputTable
// below, and every value is stored and looked up by this name, never by position.
enum OutputIndex {
  kSimTime,
  kFrozen,
  kLatitude,
  kLongitude,
  kAltitude,
  kHeading,
  kVariation,
  kIndicated,
  kTrue,
  kTemperature,
  kWindSpeed,
  kWindFromNorth,
  kWindFromEast,
  kTransponder,
  kGroundSpeed,
  kTrack,
  kOnGround,
  kHeadingBug,
  kEngaged,
  kHeadingHold,
  kOutputCount
};

// One output field as FlightGear sends it. The autopilot locks have no node of
// their own here: their property (and with it their type) depends on the aircraft.
struct OutputSpec {
  OutputIndex id;
  const char* name;
  const char* node;  // nullptr: the aircraft's autopilot property
  FieldType type;
  const char* format;
  double lo, hi;
};

// The output fields in the order FlightGear writes them.
constexpr OutputSpec kOutputTable[] = {
    {kSimTime, "sim-time", "/sim/time/elapsed-sec", FieldType::kDouble, "%.3f", 0, 1e9},
    {kFrozen, "frozen", "/sim/freeze/master", FieldType::kBool, "%d", 0, 1},
    {kLatitude, "latitude", "/position/latitude-deg", FieldType::kDouble, "%.8f", -90, 90},
    {kLongitude, "longitude", "/position/longitude-deg", FieldType::kDouble, "%.8f", -180, 180},
    {kAltitude, "altitude", "/position/altitude-ft", FieldType::kDouble, "%.1f", -2000, 100000},
    {kHeading, "heading", "/orientation/heading-magnetic-deg", FieldType::kDouble, "%.3f", -360,
     720},
    {kVariation, "variation", "/environment/magnetic-variation-deg", FieldType::kDouble, "%.3f",
     -180, 180},
    {kIndicated, "indicated-airspeed", "/velocities/airspeed-kt", FieldType::kDouble, "%.2f", -100,
     2000},
    {kTrue, "true-airspeed", "/fdm/jsbsim/velocities/vtrue-kts", FieldType::kDouble, "%.2f", -100,
     2000},
    {kTemperature, "temperature", "/environment/temperature-degc", FieldType::kDouble, "%.2f", -100,
     100},
    {kWindSpeed, "wind-speed", "/environment/wind-speed-kt", FieldType::kDouble, "%.2f", 0, 500},
    {kWindFromNorth, "wind-from-north", "/environment/wind-from-north-fps", FieldType::kDouble,
     "%.3f", -1000, 1000},
    {kWindFromEast, "wind-from-east", "/environment/wind-from-east-fps", FieldType::kDouble, "%.3f",
     -1000, 1000},
    {kTransponder, "transponder", "/instrumentation/transponder/id-code", FieldType::kInt, "%d", 0,
     7777},
    {kGroundSpeed, "ground-speed", "/velocities/groundspeed-kt", FieldType::kDouble, "%.2f", -10,
     5000},
    {kTrack, "track", "/orientation/track-deg", FieldType::kDouble, "%.2f", -360, 720},
    {kOnGround, "on-ground", "/gear/gear/wow", FieldType::kBool, "%d", 0, 1},
    {kHeadingBug, "heading-bug", kHeadingBugNode, FieldType::kDouble, "%.2f", -360, 720},
    {kEngaged, "engaged", nullptr, FieldType::kBool, "%d", 0, 1},
    {kHeadingHold, "heading-hold", nullptr, FieldType::kBool, "%d", 0, 1},
};

// Every field named exactly once, so that a value stored under its name is the
// one read from its position.
constexpr bool EachOutputFieldOnce() {
  if (std::size(kOutputTable) != size_t(kOutputCount)) return false;
  for (int id = 0; id < kOutputCount; ++id) {
    int seen = 0;
    for (const OutputSpec& spec : kOutputTable) seen += spec.id == id;
    if (seen != 1) return false;
  }
  return true;
}
static_assert(EachOutputFieldOnce(), "kOutputTable names each output field once");

// FlightGear's altitude before its flight model has placed the aircraft.
constexpr double kAltitudeUnset = -9999.0;
constexpr size_t kMaxTextBytes = 64;

// The field type of an autopilot lock: a string for a mode property.
FieldType LockType(const AircraftMapping& a, const std::string& node) {
  return a.headingMode && node == a.headingNode ? FieldType::kString : FieldType::kBool;
}

const char* LockFormat(FieldType type) { return type == FieldType::kString ? "%s" : "%d"; }

bool ParseNumber(std::string_view text, FieldType type, double* out) {
  const char* end = text.data() + text.size();
  if (type == FieldType::kDouble) {
    auto [ptr, ec] = std::from_chars(text.data(), end, *out);
    return ec == std::errc() && ptr == end && std::isfinite(*out);
  }
  long value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) return false;
  if (type == FieldType::kBool && value != 0 && value != 1) return false;
  *out = double(value);
  return true;
}

bool IsPrintableText(std::string_view text) {
  if (text.size() > kMaxTextBytes) return false;
  for (unsigned char c : text)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

// Splits on commas; gives up past `limit` pieces.
std::vector<std::string_view> SplitFields(std::string_view line, size_t limit) {
  std::vector<std::string_view> pieces;
  while (pieces.size() <= limit) {
    size_t comma = line.find(',');
    pieces.push_back(line.substr(0, comma));
    if (comma == std::string_view::npos) break;
    line.remove_prefix(comma + 1);
  }
  return pieces;
}

std::string Formatted(const char* format, double value, FieldType type) {
  char buffer[64];
  if (type == FieldType::kDouble)
    std::snprintf(buffer, sizeof buffer, format, value);
  else
    std::snprintf(buffer, sizeof buffer, format, int(value));
  return buffer;
}

void AppendChunks(std::string& xml, const std::vector<Field>& fields, bool withFormat) {
  for (const Field& f : fields) {
    static const char* const kTypeNames[] = {"double", "int", "bool", "string"};
    xml += "   <chunk>\n    <name>" + std::string(f.name) + "</name>\n    <type>" +
           kTypeNames[int(f.type)] + "</type>\n";
    if (withFormat) xml += "    <format>" + std::string(f.format) + "</format>\n";
    xml += "    <node>" + f.node + "</node>\n   </chunk>\n";
  }
}

}  // namespace

const char* VerdictName(Verdict verdict) {
  switch (verdict) {
    case Verdict::kGood:
      return "good";
    case Verdict::kNotStarted:
      return "not started";
    case Verdict::kTooLong:
      return "too long";
    case Verdict::kWrongFieldCount:
      return "wrong field count";
    case Verdict::kNotANumber:
      return "not a number";
    case Verdict::kOutOfRange:
      return "out of range";
  }
  return "?";
}

std::vector<Field> OutputFields(const AircraftMapping& a) {
  // Without a master switch the autopilot is engaged while any lateral mode is set.
  std::string engageNode = *a.engageNode ? a.engageNode : a.headingNode;
  std::vector<Field> fields;
  for (const OutputSpec& spec : kOutputTable) {
    if (spec.node) {
      fields.push_back({spec.name, spec.node, spec.type, spec.format, spec.lo, spec.hi});
      continue;
    }
    std::string node = spec.id == kEngaged ? engageNode : std::string(a.headingNode);
    FieldType type = LockType(a, node);
    fields.push_back({spec.name, node, type, LockFormat(type), spec.lo, spec.hi});
  }
  return fields;
}

std::vector<Field> InputFields(const AircraftMapping& a) {
  using T = FieldType;
  std::vector<Field> fields;
  if (*a.engageNode) fields.push_back({"engage", a.engageNode, T::kBool, "%d", 0, 1});
  FieldType hold = LockType(a, a.headingNode);
  fields.push_back({"heading-hold", a.headingNode, hold, LockFormat(hold), 0, 1});
  fields.push_back({"heading-bug", kHeadingBugNode, T::kDouble, "%.2f", -360, 720});
  fields.push_back({"transponder", "/instrumentation/transponder/id-code", T::kInt, "%d", 0, 7777});
  fields.push_back({"frozen", "/sim/freeze/master", T::kBool, "%d", 0, 1});
  return fields;
}

Verdict ParseSample(std::string_view line, const AircraftMapping& aircraft, Sample* sample) {
  if (line.size() > kMaxLineBytes) return Verdict::kTooLong;
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  std::vector<Field> fields = OutputFields(aircraft);
  std::vector<std::string_view> pieces = SplitFields(line, fields.size());
  if (pieces.size() != fields.size()) return Verdict::kWrongFieldCount;

  // Values, texts and fields by name, read from their positions.
  double value[kOutputCount] = {};
  std::string_view text[kOutputCount];
  const Field* field[kOutputCount] = {};
  for (size_t i = 0; i < fields.size(); ++i) {
    OutputIndex id = kOutputTable[i].id;
    field[id] = &fields[i];
    if (fields[i].type == FieldType::kString) {
      if (!IsPrintableText(pieces[i])) return Verdict::kNotANumber;
      text[id] = pieces[i];
    } else if (!ParseNumber(pieces[i], fields[i].type, &value[id])) {
      return Verdict::kNotANumber;
    }
  }
  if (value[kSimTime] == 0.0 || value[kAltitude] == kAltitudeUnset) return Verdict::kNotStarted;
  for (size_t i = 0; i < fields.size(); ++i) {
    double v = value[kOutputTable[i].id];
    if (fields[i].type == FieldType::kString) continue;
    if (v < fields[i].lo || v > fields[i].hi) return Verdict::kOutOfRange;
  }
  // Four octal digits written in decimal: no digit above 7.
  if (!TransponderBcd(int(value[kTransponder]))) return Verdict::kOutOfRange;
  // Without a master switch both lock fields read the one mode property, so
  // FlightGear sends the same text twice; different texts are not its line.
  if (field[kEngaged]->type == FieldType::kString &&
      field[kEngaged]->node == field[kHeadingHold]->node && text[kEngaged] != text[kHeadingHold])
    return Verdict::kOutOfRange;

  Sample s;
  s.simTime = value[kSimTime];
  s.frozen = value[kFrozen] != 0;
  s.latitude = value[kLatitude];
  s.longitude = value[kLongitude];
  s.altitudeFt = value[kAltitude];
  s.headingMagnetic = value[kHeading];
  s.variationEast = value[kVariation];
  s.indicatedKt = value[kIndicated];
  s.trueKt = value[kTrue];
  s.temperatureC = value[kTemperature];
  s.windKt = value[kWindSpeed];
  s.windFromNorthFps = value[kWindFromNorth];
  s.windFromEastFps = value[kWindFromEast];
  s.transponder = int(value[kTransponder]);
  s.groundSpeedKt = value[kGroundSpeed];
  s.trackTrue = value[kTrack];
  s.onGround = value[kOnGround] != 0;
  s.headingBug = value[kHeadingBug];
  if (field[kHeadingHold]->type == FieldType::kString) {
    s.headingModeText = std::string(text[kHeadingHold]);
    s.headingHold = s.headingModeText == aircraft.headingMode;
  } else {
    s.headingHold = value[kHeadingHold] != 0;
  }
  if (field[kEngaged]->type == FieldType::kString)
    s.engaged = !text[kEngaged].empty();
  else
    s.engaged = value[kEngaged] != 0;
  *sample = std::move(s);
  return Verdict::kGood;
}

std::string FormatSample(const Sample& s, const AircraftMapping& aircraft) {
  std::vector<Field> fields = OutputFields(aircraft);
  double values[kOutputCount] = {};
  values[kSimTime] = s.simTime;
  values[kFrozen] = double(s.frozen);
  values[kLatitude] = s.latitude;
  values[kLongitude] = s.longitude;
  values[kAltitude] = s.altitudeFt;
  values[kHeading] = s.headingMagnetic;
  values[kVariation] = s.variationEast;
  values[kIndicated] = s.indicatedKt;
  values[kTrue] = s.trueKt;
  values[kTemperature] = s.temperatureC;
  values[kWindSpeed] = s.windKt;
  values[kWindFromNorth] = s.windFromNorthFps;
  values[kWindFromEast] = s.windFromEastFps;
  values[kTransponder] = double(s.transponder);
  values[kGroundSpeed] = s.groundSpeedKt;
  values[kTrack] = s.trackTrue;
  values[kOnGround] = double(s.onGround);
  values[kHeadingBug] = s.headingBug;
  values[kEngaged] = double(s.engaged);
  values[kHeadingHold] = double(s.headingHold);
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) line += ',';
    if (fields[i].type == FieldType::kString) {
      // A mode property: the mode as sent, else the mapping's heading mode or none.
      line += !s.headingModeText.empty() ? s.headingModeText
              : s.headingHold            ? std::string(aircraft.headingMode)
                                         : std::string();
    } else {
      line += Formatted(fields[i].format, values[kOutputTable[i].id], fields[i].type);
    }
  }
  return line + "\n";
}

std::string FormatCommand(const Command& c, const AircraftMapping& aircraft) {
  std::string line;
  for (const Field& f : InputFields(aircraft)) {
    if (!line.empty()) line += ',';
    std::string_view name = f.name;
    if (name == "engage")
      line += c.engage ? "1" : "0";
    else if (name == "heading-hold")
      line += c.headingLock;
    else if (name == "heading-bug")
      line += Formatted(f.format, c.headingBug, f.type);
    else if (name == "transponder")
      line += Formatted(f.format, c.transponder, f.type);
    else
      line += c.frozen ? "1" : "0";
  }
  return line + "\n";
}

std::string ProtocolFile(const AircraftMapping& aircraft) {
  // FlightGear leaves a channel silently dead when its protocol file does not
  // parse; a double hyphen inside an XML comment is the classic way to get there,
  // so the comment below has none.
  std::string xml = "<?xml version=\"1.0\"?>\n<!-- " + ProtocolName(aircraft) +
                    ": the Tervane bridge for " + aircraft.description +
                    ". Written by tervane-sim flightgear-protocol. -->\n<PropertyList>\n"
                    " <generic>\n  <output>\n   <line_separator>newline</line_separator>\n"
                    "   <var_separator>,</var_separator>\n";
  AppendChunks(xml, OutputFields(aircraft), true);
  xml +=
      "  </output>\n  <input>\n   <line_separator>newline</line_separator>\n"
      "   <var_separator>,</var_separator>\n";
  AppendChunks(xml, InputFields(aircraft), false);
  xml += "  </input>\n </generic>\n</PropertyList>\n";
  return xml;
}

}  // namespace host::flightgear
