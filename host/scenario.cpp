/*
 * Turns a JSON scenario file into a Scenario and plays it against a Host. ParseScenario checks
 * each key, type and range, handing refusals to Fail with the file and a key path. KeyPath tracks
 * the parser's position, so a number too large for a double is still refused by name. RunScenario
 * starts the aircraft, applies variables, loads gauges and then runs updates, carrying out each
 * timeline action after the update whose number it names. DescribeScreens and TraceRecord render
 * gauge state as text and as one JSON line for printing and tracing.
 */
#include "scenario.h"

#include <QDir>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/shared_areas.h"
#include "flight_summary.h"
#include "host.h"
#include "scenario_reading.h"
#include "sim_state.h"
#include "sys/paths.h"
#include "sys/shared_area.h"
#include "sys/text_codec.h"
#include "text/printable.h"

namespace host {

using nlohmann::json;
using reading::Fail;
using reading::Integer;
using reading::RefuseUnknownKeys;

// Where the parser stands, as a key path ("aircraft.tas", "timeline[2].at"), so that
// a number the parser itself cannot hold (1e400) is refused naming its key.
class KeyPath {
 public:
  // Called for every parser event. A value or a nested start inside an array first advances that
  // array's index, which starts at -1, so the index counts the elements begun. Only then is a
  // frame pushed. For example, in "timeline": [{"at": 5}], the array frame reaches 0 when the
  // object starts, and the object frame's key becomes "at".
  void Follow(json::parse_event_t event, const json& parsed) {
    using E = json::parse_event_t;
    if ((event == E::object_start || event == E::array_start || event == E::value) &&
        !frames_.empty() && frames_.back().array)
      ++frames_.back().index;
    switch (event) {
      case E::object_start:
        frames_.push_back({false, "", -1});
        break;
      case E::array_start:
        frames_.push_back({true, "", -1});
        break;
      case E::object_end:
      case E::array_end:
        if (!frames_.empty()) frames_.pop_back();
        break;
      case E::key:
        if (!frames_.empty() && parsed.is_string()) frames_.back().key = parsed.get<std::string>();
        break;
      case E::value:
        break;
    }
  }
  // The key of the value being read when the parser stopped.
  std::string Current() const {
    // The innermost array adds 1 because the parser stops on a number before any value event fires
    // for it. In [1, 2, 1e400] the index is still 1 when it stops, so the path reads "[2]".
    std::string path;
    for (const Frame& f : frames_) {
      if (f.array)
        path += "[" + std::to_string(f.index + (&f == &frames_.back() ? 1 : 0)) + "]";
      else if (!f.key.empty())
        path += (path.empty() ? "" : ".") + f.key;
    }
    // An empty path means the parser stopped outside any object key or array.
    return path.empty() ? "(file)" : path;
  }

 private:
  struct Frame {
    bool array;
    std::string key;
    int64_t index;  // of the last element begun, in an array
  };
  std::vector<Frame> frames_;
};

// Reads the JSON text; a number beyond what a double holds is refused with its key.
static json ParseJson(const std::string& text, const std::string& path) {
  KeyPath where;
  try {
    // The callback returns true for every event, so nothing is dropped; it serves only to track
    // the position.
    return json::parse(text, [&where](int, json::parse_event_t event, json& parsed) {
      where.Follow(event, parsed);
      return true;
    });
  } catch (const json::out_of_range& e) {
    // This handler must come before the json::exception one: out_of_range derives from it and
    // would otherwise be reported as invalid JSON without a key.
    Fail(path, where.Current(), "number out of range (not a finite double)");
  } catch (const json::exception& e) {
    Fail(path, "(file)", std::string("not valid JSON: ") + e.what());
  }
}

// The values a scenario may give a variable: positions within their hemispheres'
// degrees, the transponder within four BCD digits' 16 bits, everything else finite
// and within a billion (no gauge reads a larger quantity).
static std::pair<double, double> AcceptedRange(uint32_t token) {
  // Token 0x47 gets ±90 and the other position tokens get ±180.
  const TokenInfo* info = InfoOfToken(token);
  if (info && info->kind == VarKind::kPosition64)
    return token == 0x47 ? std::pair{-90.0, 90.0} : std::pair{-180.0, 180.0};
  if (info && info->kind == VarKind::kBcd) return {0.0, 65535.0};
  return {-1e9, 1e9};
}

// Declared ahead because ParseVariables uses it in its messages before its definition.
static std::string Decimal(double v);

static std::map<uint32_t, double> ParseVariables(const json& object, const std::string& path,
                                                 const std::string& key) {
  if (!object.is_object()) Fail(path, key, "must be an object of variable names to numbers");
  std::map<uint32_t, double> out;
  for (const auto& [name, value] : object.items()) {
    // Names that TokenByName does not know are refused with a hint at the accepted forms.
    auto token = TokenByName(name);
    if (!token)
      Fail(path, key + "." + name,
           "unknown variable (use a name from 'tervane-sim tokens' or 0xHEX)");
    if (!value.is_number()) Fail(path, key + "." + name, "must be a number");
    double v = value.get<double>();
    auto [lo, hi] = AcceptedRange(*token);
    // The negated form also refuses any value that compares false against both bounds.
    if (!(v >= lo && v <= hi))
      Fail(path, key + "." + name, "must lie between " + Decimal(lo) + " and " + Decimal(hi));
    // nlohmann::json iterates object keys in sorted order, so when two names give the same token,
    // the one later in that order wins.
    out[*token] = v;
  }
  return out;
}

// A bound as a reader writes it: 90, -2000, 359.999999.
static std::string Decimal(double v) {
  std::ostringstream out;
  // Ten significant digits print the bounds as written: 359.999999 stays 359.999999, and 1e9
  // prints as 1000000000.
  out << std::setprecision(10) << v;
  return out.str();
}

// A missing key returns the fallback unchecked. A present key must be a number within the
// inclusive range [lo, hi].
static double Number(const json& object, const char* key, double fallback, double lo, double hi,
                     const std::string& path, const std::string& prefix) {
  if (!object.contains(key)) return fallback;
  const json& v = object[key];
  if (!v.is_number()) Fail(path, prefix + "." + key, "must be a number");
  double d = v.get<double>();
  if (d < lo || d > hi)
    Fail(path, prefix + "." + key, "must lie between " + Decimal(lo) + " and " + Decimal(hi));
  return d;
}

static bool Flag(const json& object, const char* key, const std::string& path,
                 const std::string& prefix) {
  // An absent flag reads as false.
  if (!object.contains(key)) return false;
  if (!object[key].is_boolean()) Fail(path, prefix + "." + key, "must be true or false");
  return object[key];
}

// Any aircraft object, even an empty one, sets `flies`, so RunScenario starts the flight model.
// Every default is 0 except the outside air temperature, which is 15.
static void ParseAircraft(const json& a, const std::string& path, Scenario* s) {
  if (!a.is_object()) Fail(path, "aircraft", "must be an object");
  static const char* known[] = {"latitude", "longitude", "heading_true", "tas",
                                "altitude", "wind_from", "wind_knots",   "variation",
                                "oat",      "autopilot", "heading_hold", "heading_bug"};
  RefuseUnknownKeys(a, known, path, "aircraft.");
  ScenarioAircraft& c = s->aircraft;
  c.latitude = Number(a, "latitude", 0, -90, 90, path, "aircraft");
  c.longitude = Number(a, "longitude", 0, -180, 180, path, "aircraft");
  c.trueHeading = Number(a, "heading_true", 0, 0, 360, path, "aircraft");
  c.trueAirspeed = Number(a, "tas", 0, 0, 2000, path, "aircraft");
  c.altitude = Number(a, "altitude", 0, -2000, 100000, path, "aircraft");
  c.windFrom = Number(a, "wind_from", 0, 0, 360, path, "aircraft");
  c.windKnots = Number(a, "wind_knots", 0, 0, 300, path, "aircraft");
  // The variation range stops short of 360, while the headings accept 360 itself.
  c.variation = Number(a, "variation", 0, 0, 359.999999, path, "aircraft");
  c.outsideAirTemperature = Number(a, "oat", 15, -90, 60, path, "aircraft");
  c.autopilot = Flag(a, "autopilot", path, "aircraft");
  c.headingHold = Flag(a, "heading_hold", path, "aircraft");
  c.headingBug = Number(a, "heading_bug", 0, 0, 360, path, "aircraft");
  s->flies = true;
}

Scenario ParseScenario(const std::string& text, const std::string& path) {
  json root = ParseJson(text, path);
  if (!root.is_object()) Fail(path, "(file)", "must hold a JSON object");
  static const char* known[] = {"description",      "updates",          "print_every", "gauges",
                                "variables",        "aircraft",         "time_rate",   "summary",
                                "stop_when_paused", "arrival_snapshot", "timeline"};
  RefuseUnknownKeys(root, known, path, "");
  Scenario s;
  s.path = path;
  if (root.contains("description")) {
    if (!root["description"].is_string()) Fail(path, "description", "must be a string");
    s.description = root["description"];
  }
  if (!root.contains("updates")) Fail(path, "updates", "missing (how many panel updates to run)");
  // updates may be 0, in which case only the actions at 0 run.
  s.updates = uint64_t(Integer(root["updates"], path, "updates", 0, 100'000'000));
  if (root.contains("print_every"))
    s.printEvery = uint64_t(Integer(root["print_every"], path, "print_every", 0, 100'000'000));
  if (!root.contains("gauges") || !root["gauges"].is_array() || root["gauges"].empty())
    Fail(path, "gauges", "must be a non-empty array");
  for (size_t i = 0; i < root["gauges"].size(); ++i) {
    const json& g = root["gauges"][i];
    std::string key = "gauges[" + std::to_string(i) + "]";
    if (!g.is_object() || !g.contains("file") || !g["file"].is_string())
      Fail(path, key, "must be an object with a \"file\" string");
    ScenarioGauge gauge;
    gauge.file = g["file"];
    if (g.contains("x")) gauge.x = int(Integer(g["x"], path, key + ".x", 0, 10000));
    if (g.contains("y")) gauge.y = int(Integer(g["y"], path, key + ".y", 0, 10000));
    s.gauges.push_back(gauge);
  }
  if (root.contains("variables"))
    s.variables = ParseVariables(root["variables"], path, "variables");
  if (root.contains("time_rate")) {
    if (!root["time_rate"].is_number() || root["time_rate"].get<double>() <= 0 ||
        root["time_rate"].get<double>() > 1000)
      Fail(path, "time_rate", "must be a number above 0 and at most 1000");
    // Reaches here only for a number above 0 and at most 1000.
    s.timeRate = root["time_rate"];
  }
  if (root.contains("aircraft")) ParseAircraft(root["aircraft"], path, &s);
  // summary is read before arrival_snapshot so that the check further down can see it.
  s.summary = Flag(root, "summary", path, "");
  s.stopWhenPaused = Flag(root, "stop_when_paused", path, "");
  if (root.contains("arrival_snapshot")) {
    if (!root["arrival_snapshot"].is_string() ||
        root["arrival_snapshot"].get<std::string>().empty())
      Fail(path, "arrival_snapshot", "must be a file name");
    if (!s.summary) Fail(path, "arrival_snapshot", "needs \"summary\": true");
    s.arrivalSnapshot = root["arrival_snapshot"];
  }
  if (root.contains("timeline")) {
    if (!root["timeline"].is_array()) Fail(path, "timeline", "must be an array");
    for (size_t i = 0; i < root["timeline"].size(); ++i) {
      const json& a = root["timeline"][i];
      std::string key = "timeline[" + std::to_string(i) + "]";
      if (!a.is_object()) Fail(path, key, "must be an object");
      if (!a.contains("at")) Fail(path, key + ".at", "missing (the update number)");
      ScenarioAction action;
      action.at = uint64_t(Integer(a["at"], path, key + ".at", 0, 100'000'000));
      // The position in the file is kept as index because the sort below reorders actions;
      // RunAction names each action's place by it.
      action.index = i;
      bool any = false;
      // One entry may combine several actions. RunAction carries them out in its own order (set,
      // dialog, click, shm, print, snapshot), whatever order the keys appear in.
      for (const auto& [name, value] : a.items()) {
        std::string k = key + "." + name;
        if (name == "at") continue;
        any = true;
        if (name == "set") {
          action.set = ParseVariables(value, path, k);
        } else if (name == "click") {
          if (!value.is_object() || !value.contains("gauge") || !value["gauge"].is_string())
            Fail(path, k, "must be {\"gauge\": NAME, \"x\": N, \"y\": N}");
          action.click = true;
          action.clickGauge = value["gauge"];
          // When x is missing, value() returns a null json, which Integer then receives in place
          // of a number.
          action.clickX = int(Integer(value.value("x", json()), path, k + ".x", 0, 10000));
          action.clickY = int(Integer(value.value("y", json()), path, k + ".y", 0, 10000));
        } else if (name == "snapshot") {
          if (!value.is_string() || value.get<std::string>().empty())
            Fail(path, k, "must be a file name");
          action.snapshot = value;
        } else if (name == "print") {
          if (!value.is_boolean()) Fail(path, k, "must be true or false");
          action.print = value;
        } else if (name == "shm") {
          if (!value.is_object() || !value.contains("area") || !value["area"].is_string())
            Fail(path, k, "must be {\"area\": NAME, \"offset\": N, \"value\": N}");
          action.shmArea = value["area"];
          // With offsets up to 65532, the 4-byte word written at the offset ends by byte 65536.
          action.shmOffset =
              uint32_t(Integer(value.value("offset", json()), path, k + ".offset", 0, 65532));
          action.shmValue = int32_t(
              Integer(value.value("value", json()), path, k + ".value", INT32_MIN, INT32_MAX));
        } else if (name == "dialog") {
          action.dialog = ParseDialogAction(value, path, k);
        } else {
          Fail(path, k, "unknown action (set, dialog, click, snapshot, print, shm)");
        }
      }
      // An entry with only "at" in it is refused.
      if (!any) Fail(path, key, "names no action");
      s.timeline.push_back(action);
    }
    // The stable sort keeps file order among actions with the same "at". RunScenario walks the
    // sorted list with a single index.
    std::stable_sort(s.timeline.begin(), s.timeline.end(),
                     [](const ScenarioAction& a, const ScenarioAction& b) { return a.at < b.at; });
  }
  return s;
}

Scenario LoadScenario(const std::string& path) {
  // The whole file is read in binary mode and parsed as one string.
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail(path, "(file)", "cannot be read");
  std::stringstream text;
  text << in.rdbuf();
  return ParseScenario(text.str(), path);
}

static std::string Hex(uint32_t v) {
  std::ostringstream out;
  out << "0x" << std::uppercase << std::hex << v;
  return out.str();
}

static std::string Rgb(uint32_t c) {
  char text[8];
  // Red is taken from the low byte: 0x00FF8000 gives "#0080FF". Eight chars hold the seven
  // characters plus the NUL.
  std::snprintf(text, sizeof text, "#%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
  return text;
}

static const char* KindName(int32_t kind) {
  switch (kind) {
    case kImageElement:
      return "image";
    case kNeedleElement:
      return "needle";
    case kStringElement:
      return "string";
    case kSliderElement:
      return "slider";
  }
  // An element kind outside the four listed is named "?".
  return "?";
}

// Prints -0.00 as 0.00.
static double Tidy(double v) { return v == 0.0 ? 0.0 : v; }

// Writes one heading per gauge, then one line per element that has state. The bracketed number is
// the element's position in the list, the same index that NeedleAngle takes. Image elements appear
// only when hidden.
std::string DescribeScreens(Host& host) {
  std::ostringstream out;
  out << std::fixed << std::setprecision(2);
  for (const auto& g : host.Gauges()) {
    // Gauge names and texts are held as Windows-1252 bytes and are converted to UTF-8 before
    // Printable formats them.
    out << "== " << text::Printable(sys::Cp1252ToUtf8(g->name)) << "  update " << host.UpdateCount()
        << " ==\n";
    for (size_t i = 0; i < g->elements.size(); ++i) {
      const GaugeElement* e = g->elements[i];
      const ElementState* s = g->StateOf(e);
      if (!s) continue;
      std::string hidden = (e->flags & kElementHidden) ? "  (hidden)" : "";
      switch (e->kind) {
        case kStringElement:
          out << "  [" << std::setw(2) << i << "] \""
              << text::Printable(sys::Cp1252ToUtf8(s->shownText)) << "\"" << hidden << "\n";
          break;
        case kNeedleElement:
          out << "  [" << std::setw(2) << i << "] needle value " << Tidy(s->needleValue)
              << ", angle " << g->NeedleAngle(i) << " deg" << hidden << "\n";
          break;
        case kSliderElement:
          out << "  [" << std::setw(2) << i << "] slider offset (" << Tidy(s->sliderX) << ", "
              << Tidy(s->sliderY) << ") px" << hidden << "\n";
          break;
        default:
          if (!hidden.empty()) out << "  [" << std::setw(2) << i << "] image" << hidden << "\n";
          break;
      }
    }
  }
  return out.str();
}

// A copy of a field of a packed record: json would bind a reference to it, and
// most fields of the shared records are not aligned.
template <typename T>
static T Value(T field) {
  return field;
}

static json GeoJson(const GeoCoord& g) {
  // The hemisphere character becomes a one-character, NUL-terminated string for the converter.
  char hemisphere[2] = {g.hemisphere, 0};
  return {{"hemisphere", sys::Cp1252ToUtf8(hemisphere)},
          {"degrees", Value(g.degrees)},
          {"minutes", Value(g.minutes)},
          {"seconds", Value(g.seconds)},
          {"decimalMinutes", Value(g.decimalMinutes)}};
}

// The status record as another process sees it now, or null when no unit holds it.
static json ComAreaJson() {
  // The record is copied out and the area closed before the JSON is built, so the area is not held
  // open while the JSON is built.
  sys::SharedArea* area = sys::OpenSharedArea(kComAreaName, kComAreaBytes);
  if (!area) return nullptr;
  ComArea c = ReadComArea(sys::SharedAreaView(area));
  sys::CloseSharedArea(area);
  return {{"aircraftLat", GeoJson(c.aircraftLat)},
          {"aircraftLon", GeoJson(c.aircraftLon)},
          {"desiredTrack", Value(c.desiredTrack)},
          {"commandedHeading", Value(c.commandedHeading)},
          {"aircraftHeading", Value(c.aircraftHeading)},
          {"aircraftAltitude", Value(c.aircraftAltitude)},
          {"groundSpeed", Value(c.groundSpeed)},
          {"distanceNm", Value(c.distanceNm)},
          {"etaHours", Value(c.etaHours)},
          {"etaMinutes", Value(c.etaMinutes)},
          {"headingCoupled", Value(c.headingCoupled)},
          {"windCorrected", Value(c.windCorrected)},
          {"windWarning", Value(c.windWarning)},
          {"programChecksum", Value(c.programChecksum)},
          {"legCount", Value(c.legCount)},
          {"activeLeg", Value(c.activeLeg)},
          {"modelCode", Value(c.modelCode)},
          {"reloadRequest", Value(c.reloadRequest)},
          {"legRequest", Value(c.legRequest)},
          {"powerFailRequest", Value(c.powerFailRequest)}};
}

// One JSON line per update. Every element is listed, but its state fields only when it has state.
// Only the key events logged in the current update are included.
std::string TraceRecord(Host& host) {
  json record;
  record["update"] = host.UpdateCount();
  json gauges = json::array();
  for (const auto& g : host.Gauges()) {
    json elements = json::array();
    for (size_t i = 0; i < g->elements.size(); ++i) {
      const GaugeElement* e = g->elements[i];
      const ElementState* s = g->StateOf(e);
      json el{{"i", i}, {"kind", KindName(e->kind)}, {"hidden", (e->flags & kElementHidden) != 0}};
      if (s) {
        if (e->kind == kStringElement) {
          el["text"] = sys::Cp1252ToUtf8(s->shownText);
          el["colour"] = Rgb(s->shownTextColour);
          el["background"] = Rgb(s->shownBackgroundColour);
        } else if (e->kind == kNeedleElement) {
          el["value"] = s->needleValue;
          el["angle"] = g->NeedleAngle(i);
        } else if (e->kind == kSliderElement) {
          el["dx"] = s->sliderX;
          el["dy"] = s->sliderY;
        }
      }
      elements.push_back(el);
    }
    // The gauge name goes in without conversion, which is why dump below replaces invalid UTF-8
    // instead of throwing.
    gauges.push_back({{"name", g->name}, {"elements", elements}});
  }
  record["gauges"] = gauges;
  json events = json::array();
  for (const auto& k : host.KeyEvents())
    if (k.update == host.UpdateCount())
      events.push_back({{"gauge", k.gauge}, {"event", Hex(k.eventId)}, {"value", k.value}});
  record["keyEvents"] = events;
  record["com"] = ComAreaJson();
  record["sim"] = {
      {"latitude", host.Sim().Latitude()},      {"longitude", host.Sim().Longitude()},
      {"heading", host.Sim().Get(0x51)},        {"headingBug", host.Sim().Get(0x11A)},
      {"autopilot", host.Sim().Get(0x67) != 0}, {"headingHold", host.Sim().Get(0x6A) != 0},
      {"paused", host.Sim().Paused()}};
  // Indent -1 keeps the record on a single line, ready for the newline RunScenario adds.
  return record.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Writes one 32-bit word into a named shared area as another process would.
static void WriteSharedWord(const ScenarioAction& a, const std::string& path) {
  // The open asks for offset + 4 bytes, so an area too small to hold the word fails here rather
  // than being written past its end.
  sys::SharedArea* area = sys::OpenSharedArea(a.shmArea.c_str(), a.shmOffset + 4);
  if (!area)
    throw ScenarioError(path + ": shm: area " + a.shmArea + " is not there (or too small)");
  // memcpy writes the word at any offset, aligned or not.
  std::memcpy(static_cast<char*>(sys::SharedAreaView(area)) + a.shmOffset, &a.shmValue, 4);
  sys::CloseSharedArea(area);
}

static void SaveSnapshot(Host& host, const std::string& name, const RunOptions& options) {
  QString file =
      QDir(QString::fromStdString(options.snapshotDir)).filePath(QString::fromStdString(name));
  // mkpath creates any directories named inside the snapshot name, such as "a" for "a/b.png". The
  // image is always written as PNG.
  QDir().mkpath(QFileInfo(file).absolutePath());
  if (!host.RenderPanel().save(file, "PNG"))
    throw ScenarioError("cannot write snapshot " + file.toStdString());
  if (options.screen) *options.screen << "snapshot " << text::Printable(file.toStdString()) << "\n";
}

static void RunAction(Host& host, const Scenario& s, const ScenarioAction& a,
                      const RunOptions& options, DialogScripts& dialogs) {
  // Set first, so that any dialog failure raised during this action names its timeline entry.
  dialogs.SetPlace("timeline[" + std::to_string(a.index) + "]");
  // Variables are set before the click, shm write, print and snapshot that follow within the same
  // action.
  for (const auto& [token, value] : a.set) host.Sim().Set(token, value);
  if (a.dialog) dialogs.Queue(*a.dialog);
  if (a.click) {
    Gauge* gauge = host.FindGauge(a.clickGauge);
    // A click on an unknown gauge stops the run with an error rather than being skipped.
    if (!gauge) throw ScenarioError(s.path + ": click: no gauge named " + a.clickGauge);
    host.Click(*gauge, a.clickX, a.clickY);
  }
  if (!a.shmArea.empty()) WriteSharedWord(a, s.path);
  if (a.print && options.screen) *options.screen << DescribeScreens(host) << std::flush;
  if (!a.snapshot.empty()) SaveSnapshot(host, a.snapshot, options);
}

void StartAircraft(Host& host, const ScenarioAircraft& a) {
  SimState& sim = host.Sim();
  // The simulator values are set before EnableFlightModel, which then takes the wind, the true
  // heading and the airspeed.
  sim.Set(0x155, a.outsideAirTemperature);
  sim.Set(0x52, a.variation);
  sim.Set(0x4A, a.altitude);
  sim.SetLatitude(a.latitude);
  sim.SetLongitude(a.longitude);
  sim.Set(0x67, a.autopilot ? 1.0 : 0.0);
  sim.Set(0x6A, a.headingHold ? 1.0 : 0.0);
  sim.Set(0x11A, a.headingBug);
  FlightModel& flight = host.EnableFlightModel();
  flight.SetWind({a.windFrom, a.windKnots});
  flight.SetTrueHeading(a.trueHeading);
  flight.SetTrueAirspeed(a.trueAirspeed);
}

// The order is: aircraft, time rate, variables, gauge loading, the actions at update 0, and then
// the updates. Variables come after StartAircraft, so a variable on the same token is the value
// set last. Returns the number of updates actually run.
uint64_t RunScenario(Host& host, const Scenario& s, const RunOptions& options) {
  // The host made the simulator directory the current one; chosen files are
  // resolved against it even after a file dialog has moved the current directory.
  DialogScripts dialogs(s.path, sys::CurrentDirectory());
  if (s.flies) StartAircraft(host, s.aircraft);
  host.SetTimeRate(s.timeRate);
  for (const auto& [token, value] : s.variables) host.Sim().Set(token, value);
  for (const auto& g : s.gauges) host.Load(g.file, g.x, g.y);
  size_t next = 0;
  // Actions at 0 run after the gauges load but before the first update; actions with an "at"
  // beyond `updates` never run.
  while (next < s.timeline.size() && s.timeline[next].at == 0)
    RunAction(host, s, s.timeline[next++], options, dialogs);
  uint64_t run = 0;
  for (uint64_t n = 1; n <= s.updates; ++n) {
    // The stop flag is checked before each update, so a stopped run returns fewer updates than
    // asked for.
    if (options.stopFlag && *options.stopFlag) break;
    dialogs.SetPlace("update " + std::to_string(n));
    host.Update();
    ++run;
    while (next < s.timeline.size() && s.timeline[next].at == n)
      RunAction(host, s, s.timeline[next++], options, dialogs);
    if (s.printEvery && n % s.printEvery == 0 && options.screen)
      *options.screen << DescribeScreens(host) << std::flush;
    if (options.trace) *options.trace << TraceRecord(host) << "\n";
    if (options.summary) {
      bool arrivedBefore = options.summary->Arrived();
      options.summary->Observe(host);
      // The arrival snapshot is taken only on the update where the summary first reports arrival,
      // so it is saved once.
      if (!arrivedBefore && options.summary->Arrived() && !s.arrivalSnapshot.empty())
        SaveSnapshot(host, s.arrivalSnapshot, options);
    }
    // The pause test comes after the update's actions, printing, trace and summary, so that update
    // is still fully recorded.
    if (s.stopWhenPaused && host.Sim().Paused()) break;
  }
  // Dialog failures are gathered after the loop, including when it breaks early. They are either
  // handed back in `failures` or thrown together, one per line.
  std::vector<std::string> failures = dialogs.Finish();
  if (options.failures) {
    options.failures->insert(options.failures->end(), failures.begin(), failures.end());
  } else if (!failures.empty()) {
    std::string all;
    for (const std::string& f : failures) all += (all.empty() ? "" : "\n") + f;
    throw ScenarioError(all);
  }
  return run;
}

}  // namespace host
