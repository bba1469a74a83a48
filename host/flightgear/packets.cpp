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
  kJsbsimTrue,
  kSpeedNorth,
  kSpeedEast,
  kSpeedDown,
  kTemperature,
  kWindSpeed,
  kWindFromNorth,
  kWindFromEast,
  kWindFromDown,
  kTransponder,
  kGroundSpeed,
  kTrack,
  kGear0Wow,
  kGear1Wow,
  kGear2Wow,
  kHeadingBug,
  kEngaged,
  kHeadingHold,
  kOutputCount
};

// One output field as FlightGear sends it. The autopilot locks have no node of
// their own here: their property (and with it their type) depends on the aircraft.
// Only what every flight model keeps (time, pause, position) is required; every
// other field may be absent on some aircraft and is sent as text to tell.
struct OutputSpec {
  OutputIndex id;
  const char* name;
  const char* node;  // nullptr: the aircraft's autopilot property, from its mapping
  FieldType type;
  const char* format;
  double lo, hi;
  bool optional;
};

constexpr bool kRequired = false, kOptional = true;

// The output fields in the order FlightGear writes them.
constexpr OutputSpec kOutputTable[] = {
    {kSimTime, "sim-time", "/sim/time/elapsed-sec", FieldType::kDouble, "%.3f", 0, 1e9, kRequired},
    {kFrozen, "frozen", "/sim/freeze/master", FieldType::kBool, "%d", 0, 1, kRequired},
    {kLatitude, "latitude", "/position/latitude-deg", FieldType::kDouble, "%.8f", -90, 90,
     kRequired},
    {kLongitude, "longitude", "/position/longitude-deg", FieldType::kDouble, "%.8f", -180, 180,
     kRequired},
    {kAltitude, "altitude", "/position/altitude-ft", FieldType::kDouble, "%.1f", -2000, 100000,
     kRequired},
    {kHeading, "heading", "/orientation/heading-magnetic-deg", FieldType::kDouble, "%.3f", -360,
     720, kOptional},
    {kVariation, "variation", "/environment/magnetic-variation-deg", FieldType::kDouble, "%.3f",
     -180, 180, kOptional},
    {kIndicated, "indicated-airspeed", "/velocities/airspeed-kt", FieldType::kDouble, "%.2f", -100,
     2000, kOptional},
    {kJsbsimTrue, "jsbsim-true-airspeed", "/fdm/jsbsim/velocities/vtrue-kts", FieldType::kDouble,
     "%.2f", -100, 2000, kOptional},
    {kSpeedNorth, "speed-north", "/velocities/speed-north-fps", FieldType::kDouble, "%.3f", -10000,
     10000, kOptional},
    {kSpeedEast, "speed-east", "/velocities/speed-east-fps", FieldType::kDouble, "%.3f", -10000,
     10000, kOptional},
    {kSpeedDown, "speed-down", "/velocities/speed-down-fps", FieldType::kDouble, "%.3f", -10000,
     10000, kOptional},
    {kTemperature, "temperature", "/environment/temperature-degc", FieldType::kDouble, "%.2f", -100,
     100, kOptional},
    {kWindSpeed, "wind-speed", "/environment/wind-speed-kt", FieldType::kDouble, "%.2f", 0, 500,
     kOptional},
    {kWindFromNorth, "wind-from-north", "/environment/wind-from-north-fps", FieldType::kDouble,
     "%.3f", -1000, 1000, kOptional},
    {kWindFromEast, "wind-from-east", "/environment/wind-from-east-fps", FieldType::kDouble, "%.3f",
     -1000, 1000, kOptional},
    {kWindFromDown, "wind-from-down", "/environment/wind-from-down-fps", FieldType::kDouble, "%.3f",
     -1000, 1000, kOptional},
    {kTransponder, "transponder", "/instrumentation/transponder/id-code", FieldType::kInt, "%d", 0,
     7777, kOptional},
    {kGroundSpeed, "ground-speed", "/velocities/groundspeed-kt", FieldType::kDouble, "%.2f", -10,
     5000, kOptional},
    {kTrack, "track", "/orientation/track-deg", FieldType::kDouble, "%.2f", -360, 720, kOptional},
    {kGear0Wow, "gear-0-wow", "/gear/gear[0]/wow", FieldType::kBool, "%d", 0, 1, kOptional},
    {kGear1Wow, "gear-1-wow", "/gear/gear[1]/wow", FieldType::kBool, "%d", 0, 1, kOptional},
    {kGear2Wow, "gear-2-wow", "/gear/gear[2]/wow", FieldType::kBool, "%d", 0, 1, kOptional},
    {kHeadingBug, "heading-bug", nullptr, FieldType::kDouble, "%.2f", -360, 720, kOptional},
    {kEngaged, "engaged", nullptr, FieldType::kBool, "%d", 0, 1, kOptional},
    {kHeadingHold, "heading-hold", nullptr, FieldType::kBool, "%d", 0, 1, kOptional},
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

constexpr double kKnotsPerFootPerSecond = 3600.0 / 6076.11549;

// FlightGear's altitude before its flight model has placed the aircraft.
constexpr double kAltitudeUnset = -9999.0;
constexpr size_t kMaxTextBytes = 64;

// The field type of an autopilot lock: a string for a mode property.
FieldType LockType(const AircraftMapping& a, const std::string& node) {
  return !a.headingMode.empty() && node == a.headingNode ? FieldType::kString : FieldType::kBool;
}

const char* LockFormat(FieldType type) { return type == FieldType::kString ? "%s" : "%d"; }

bool ParseNumber(std::string_view text, FieldType type, double* out) {
  const char* end = text.data() + text.size();
  if (type == FieldType::kDouble) {
    auto [ptr, ec] = std::from_chars(text.data(), end, *out);
    return ec == std::errc() && ptr == end && std::isfinite(*out);
  }
  // A bool property sent as its text reads "true" or "false".
  if (type == FieldType::kBool && (text == "true" || text == "false")) {
    *out = text == "true";
    return true;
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
    // An optional field goes as its property's text, empty where there is none.
    FieldType wire = f.optional ? FieldType::kString : f.type;
    xml += "   <chunk>\n    <name>" + std::string(f.name) + "</name>\n    <type>" +
           kTypeNames[int(wire)] + "</type>\n";
    // FlightGear's default format is %d for every type: a text needs its %s.
    const char* format = f.optional ? "%s" : f.format;
    if (withFormat) xml += "    <format>" + std::string(format) + "</format>\n";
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
  std::string engageNode = !a.engageNode.empty() ? a.engageNode : a.headingNode;
  std::vector<Field> fields;
  for (const OutputSpec& spec : kOutputTable) {
    bool autopilotField = spec.id == kHeadingBug || spec.id == kEngaged || spec.id == kHeadingHold;
    if (autopilotField && !a.HasAutopilot()) continue;  // flown for data only
    if (spec.id == kHeadingBug) {
      FieldType type = a.headingBugInteger ? FieldType::kInt : FieldType::kDouble;
      fields.push_back({spec.name, a.headingBugNode, type, a.headingBugInteger ? "%d" : spec.format,
                        spec.lo, spec.hi, spec.optional, spec.id});
    } else if (spec.node) {
      fields.push_back(
          {spec.name, spec.node, spec.type, spec.format, spec.lo, spec.hi, spec.optional, spec.id});
    } else {
      std::string node = spec.id == kEngaged ? engageNode : a.headingNode;
      FieldType type = LockType(a, node);
      // A mode property's empty text means no mode, so it cannot tell absence.
      bool optional = type != FieldType::kString;
      fields.push_back(
          {spec.name, node, type, LockFormat(type), spec.lo, spec.hi, optional, spec.id});
    }
  }
  return fields;
}

std::vector<Field> InputFields(const AircraftMapping& a) {
  using T = FieldType;
  std::vector<Field> fields;
  if (a.HasAutopilot()) {
    if (!a.engageNode.empty()) fields.push_back({"engage", a.engageNode, T::kBool, "%d", 0, 1});
    FieldType hold = LockType(a, a.headingNode);
    fields.push_back({"heading-hold", a.headingNode, hold, LockFormat(hold), 0, 1});
    if (a.headingBugInteger)
      fields.push_back({"heading-bug", a.headingBugNode, T::kInt, "%d", -360, 720});
    else
      fields.push_back({"heading-bug", a.headingBugNode, T::kDouble, "%.2f", -360, 720});
  }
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
  bool present[kOutputCount] = {};
  std::string_view text[kOutputCount];
  const Field* field[kOutputCount] = {};
  for (size_t i = 0; i < fields.size(); ++i) {
    OutputIndex id = OutputIndex(fields[i].id);
    field[id] = &fields[i];
    if (fields[i].type == FieldType::kString) {
      if (!IsPrintableText(pieces[i])) return Verdict::kNotANumber;
      text[id] = pieces[i];
      present[id] = true;
    } else if (fields[i].optional && pieces[i].empty()) {
      present[id] = false;
    } else if (!ParseNumber(pieces[i], fields[i].type, &value[id])) {
      return Verdict::kNotANumber;
    } else {
      present[id] = true;
    }
  }
  if (value[kSimTime] == 0.0 || value[kAltitude] == kAltitudeUnset) return Verdict::kNotStarted;
  for (size_t i = 0; i < fields.size(); ++i) {
    OutputIndex id = OutputIndex(fields[i].id);
    if (fields[i].type == FieldType::kString || !present[id]) continue;
    if (value[id] < fields[i].lo || value[id] > fields[i].hi) return Verdict::kOutOfRange;
  }
  // Four octal digits written in decimal: no digit above 7.
  if (present[kTransponder] && !TransponderBcd(int(value[kTransponder])))
    return Verdict::kOutOfRange;
  // Without a master switch both lock fields read the one mode property, so
  // FlightGear sends the same text twice; different texts are not its line.
  if (field[kEngaged] && field[kEngaged]->type == FieldType::kString &&
      field[kEngaged]->node == field[kHeadingHold]->node && text[kEngaged] != text[kHeadingHold])
    return Verdict::kOutOfRange;

  Sample s;
  for (size_t i = 0; i < fields.size(); ++i)
    if (!present[fields[i].id]) s.absent.push_back(fields[i].name);
  s.simTime = value[kSimTime];
  s.frozen = value[kFrozen] != 0;
  s.latitude = value[kLatitude];
  s.longitude = value[kLongitude];
  s.altitudeFt = value[kAltitude];
  s.headingMagnetic = value[kHeading];
  s.variationEast = value[kVariation];
  s.indicatedKt = value[kIndicated];
  s.speedNorthFps = value[kSpeedNorth];
  s.speedEastFps = value[kSpeedEast];
  s.speedDownFps = value[kSpeedDown];
  if (present[kTemperature]) s.temperatureC = value[kTemperature];
  s.windKt = value[kWindSpeed];
  s.windFromNorthFps = value[kWindFromNorth];
  s.windFromEastFps = value[kWindFromEast];
  s.windFromDownFps = value[kWindFromDown];
  // JSBSim's own true airspeed where it is there; else the velocity over ground
  // minus the air's own (the wind blows from where it is "from"). The airspeed
  // indicator's true-speed output is no stand-in: it reads 0 on the UFO, whose
  // flight model feeds no pitot.
  if (present[kJsbsimTrue]) {
    s.trueKt = value[kJsbsimTrue];
    s.trueSource = TrueAirspeedSource::kJsbsim;
  } else if (present[kSpeedNorth] && present[kSpeedEast] && present[kSpeedDown] &&
             present[kWindFromNorth] && present[kWindFromEast] && present[kWindFromDown]) {
    double north = s.speedNorthFps + s.windFromNorthFps;
    double east = s.speedEastFps + s.windFromEastFps;
    double down = s.speedDownFps + s.windFromDownFps;
    s.trueKt = std::sqrt(north * north + east * east + down * down) * kKnotsPerFootPerSecond;
    s.trueSource = TrueAirspeedSource::kGroundMinusWind;
  } else {
    s.trueSource = TrueAirspeedSource::kNone;
  }
  s.transponder = int(value[kTransponder]);
  s.groundSpeedKt = value[kGroundSpeed];
  s.trackTrue = value[kTrack];
  s.onGround = value[kGear0Wow] != 0 || value[kGear1Wow] != 0 || value[kGear2Wow] != 0;
  s.headingBug = value[kHeadingBug];
  s.autopilot = aircraft.HasAutopilot();
  if (!s.autopilot) {
    // No autopilot the bridge can use: never engaged, whatever the units ask.
  } else if (field[kHeadingHold]->type == FieldType::kString) {
    s.headingModeText = std::string(text[kHeadingHold]);
    s.headingHold = s.headingModeText == aircraft.headingMode;
  } else {
    s.headingHold = value[kHeadingHold] != 0;
  }
  if (!s.autopilot)
    s.engaged = false;
  else if (field[kEngaged]->type == FieldType::kString)
    s.engaged = !text[kEngaged].empty();
  else
    s.engaged = value[kEngaged] != 0;
  *sample = std::move(s);
  return Verdict::kGood;
}

bool Sample::Provides(std::string_view name) const {
  for (const std::string& gone : absent)
    if (gone == name) return false;
  return true;
}

std::vector<std::string> MissingFields(const Sample& s) {
  std::vector<std::string> missing;
  for (const std::string& name : s.absent) {
    // The heading bug exists once something sets it (the units will); before
    // that the units keep their own.
    if (name == "jsbsim-true-airspeed" || name == "heading-bug" || name.rfind("gear-", 0) == 0)
      continue;
    if (s.trueSource == TrueAirspeedSource::kNone &&
        (name == "speed-north" || name == "speed-east" || name == "speed-down"))
      continue;  // told as the true airspeed they stand for
    missing.push_back(name);
  }
  if (s.trueSource == TrueAirspeedSource::kNone) missing.push_back("true-airspeed");
  if (!s.Provides("gear-0-wow") && !s.Provides("gear-1-wow") && !s.Provides("gear-2-wow"))
    missing.push_back("on-ground");
  return missing;
}

std::string FieldNode(std::string_view name, const AircraftMapping& aircraft) {
  for (const Field& f : OutputFields(aircraft))
    if (name == f.name) return f.node;
  if (name == "true-airspeed")
    return "/fdm/jsbsim/velocities/vtrue-kts, or /velocities/speed-*-fps with "
           "/environment/wind-from-*-fps";
  if (name == "on-ground") return "/gear/gear[0..2]/wow";
  return "";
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
  values[kJsbsimTrue] = s.trueKt;
  values[kSpeedNorth] = s.speedNorthFps;
  values[kSpeedEast] = s.speedEastFps;
  values[kSpeedDown] = s.speedDownFps;
  values[kTemperature] = s.temperatureC;
  values[kWindSpeed] = s.windKt;
  values[kWindFromNorth] = s.windFromNorthFps;
  values[kWindFromEast] = s.windFromEastFps;
  values[kWindFromDown] = s.windFromDownFps;
  values[kTransponder] = double(s.transponder);
  values[kGroundSpeed] = s.groundSpeedKt;
  values[kTrack] = s.trackTrue;
  values[kGear0Wow] = double(s.onGround);
  values[kGear1Wow] = double(s.onGround);
  values[kGear2Wow] = double(s.onGround);
  values[kHeadingBug] = s.headingBug;
  values[kEngaged] = double(s.engaged);
  values[kHeadingHold] = double(s.headingHold);
  // The true airspeed goes out in the field it came from; one derived from the
  // velocities goes out as those.
  auto notTheSource = [&s](OutputIndex id) {
    return id == kJsbsimTrue && s.trueSource != TrueAirspeedSource::kJsbsim;
  };
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) line += ',';
    OutputIndex id = OutputIndex(fields[i].id);
    if (fields[i].type == FieldType::kString) {
      // A mode property: the mode as sent, else the mapping's heading mode or none.
      line += !s.headingModeText.empty() ? s.headingModeText
              : s.headingHold            ? aircraft.headingMode
                                         : std::string();
    } else if (!s.Provides(fields[i].name) || notTheSource(id)) {
      // FlightGear's text of a property that does not exist: nothing.
    } else if (fields[i].optional && fields[i].type == FieldType::kBool) {
      line += values[id] != 0 ? "true" : "false";
    } else {
      line += Formatted(fields[i].format, values[id], fields[i].type);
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
