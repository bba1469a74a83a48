#include "packets.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "conversions.h"

namespace host::flightgear {

namespace {

// Output fields by position; OutputFields() lists them in this order.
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
  using T = FieldType;
  // Without a master switch the autopilot is engaged while any lateral mode is set.
  std::string engageNode = *a.engageNode ? a.engageNode : a.headingNode;
  std::vector<Field> fields = {
      {"sim-time", "/sim/time/elapsed-sec", T::kDouble, "%.3f", 0, 1e9},
      {"frozen", "/sim/freeze/master", T::kBool, "%d", 0, 1},
      {"latitude", "/position/latitude-deg", T::kDouble, "%.8f", -90, 90},
      {"longitude", "/position/longitude-deg", T::kDouble, "%.8f", -180, 180},
      {"altitude", "/position/altitude-ft", T::kDouble, "%.1f", -2000, 100000},
      {"heading", "/orientation/heading-magnetic-deg", T::kDouble, "%.3f", -360, 720},
      {"variation", "/environment/magnetic-variation-deg", T::kDouble, "%.3f", -180, 180},
      {"indicated-airspeed", "/velocities/airspeed-kt", T::kDouble, "%.2f", -100, 2000},
      {"true-airspeed", "/fdm/jsbsim/velocities/vtrue-kts", T::kDouble, "%.2f", -100, 2000},
      {"temperature", "/environment/temperature-degc", T::kDouble, "%.2f", -100, 100},
      {"wind-speed", "/environment/wind-speed-kt", T::kDouble, "%.2f", 0, 500},
      {"wind-from-north", "/environment/wind-from-north-fps", T::kDouble, "%.3f", -1000, 1000},
      {"wind-from-east", "/environment/wind-from-east-fps", T::kDouble, "%.3f", -1000, 1000},
      {"transponder", "/instrumentation/transponder/id-code", T::kInt, "%d", 0, 7777},
      {"ground-speed", "/velocities/groundspeed-kt", T::kDouble, "%.2f", -10, 5000},
      {"track", "/orientation/track-deg", T::kDouble, "%.2f", -360, 720},
      {"on-ground", "/gear/gear/wow", T::kBool, "%d", 0, 1},
      {"heading-bug", kHeadingBugNode, T::kDouble, "%.2f", -360, 720},
      {"engaged", engageNode, LockType(a, engageNode), LockFormat(LockType(a, engageNode)), 0, 1},
      {"heading-hold", a.headingNode, LockType(a, a.headingNode),
       LockFormat(LockType(a, a.headingNode)), 0, 1},
  };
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

  double value[kOutputCount] = {};
  std::string_view text[kOutputCount];
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].type == FieldType::kString) {
      if (!IsPrintableText(pieces[i])) return Verdict::kNotANumber;
      text[i] = pieces[i];
    } else if (!ParseNumber(pieces[i], fields[i].type, &value[i])) {
      return Verdict::kNotANumber;
    }
  }
  if (value[kSimTime] == 0.0 || value[kAltitude] == kAltitudeUnset) return Verdict::kNotStarted;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].type == FieldType::kString) continue;
    if (value[i] < fields[i].lo || value[i] > fields[i].hi) return Verdict::kOutOfRange;
  }
  // Four octal digits written in decimal: no digit above 7.
  if (!TransponderBcd(int(value[kTransponder]))) return Verdict::kOutOfRange;
  // Without a master switch both lock fields read the one mode property, so
  // FlightGear sends the same text twice; different texts are not its line.
  if (fields[kEngaged].type == FieldType::kString &&
      fields[kEngaged].node == fields[kHeadingHold].node && text[kEngaged] != text[kHeadingHold])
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
  if (fields[kHeadingHold].type == FieldType::kString) {
    s.headingModeText = std::string(text[kHeadingHold]);
    s.headingHold = s.headingModeText == aircraft.headingMode;
  } else {
    s.headingHold = value[kHeadingHold] != 0;
  }
  if (fields[kEngaged].type == FieldType::kString)
    s.engaged = !text[kEngaged].empty();
  else
    s.engaged = value[kEngaged] != 0;
  *sample = std::move(s);
  return Verdict::kGood;
}

std::string FormatSample(const Sample& s, const AircraftMapping& aircraft) {
  std::vector<Field> fields = OutputFields(aircraft);
  const double values[kOutputCount] = {
      s.simTime,          double(s.frozen),      s.latitude,        s.longitude,
      s.altitudeFt,       s.headingMagnetic,     s.variationEast,   s.indicatedKt,
      s.trueKt,           s.temperatureC,        s.windKt,          s.windFromNorthFps,
      s.windFromEastFps,  double(s.transponder), s.groundSpeedKt,   s.trackTrue,
      double(s.onGround), s.headingBug,          double(s.engaged), double(s.headingHold)};
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) line += ',';
    if (fields[i].type == FieldType::kString) {
      // A mode property: the mode as sent, else the mapping's heading mode or none.
      line += !s.headingModeText.empty() ? s.headingModeText
              : s.headingHold            ? std::string(aircraft.headingMode)
                                         : std::string();
    } else {
      line += Formatted(fields[i].format, values[i], fields[i].type);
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
