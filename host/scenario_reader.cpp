// Reading a scenario: the JSON text, every key checked with its accepted range,
// the aircraft, the variables and the timeline (the dialog scripts have their own
// reader in dialog_script.cpp). Errors name the file, the key and the problem.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "dialog_script.h"
#include "scenario.h"
#include "scenario_reading.h"
#include "sim_state.h"
#include "sys/paths.h"

namespace host {

using nlohmann::json;
using reading::Fail;
using reading::Integer;
using reading::RefuseUnknownKeys;

// Where the parser stands, as a key path ("aircraft.tas", "timeline[2].at"), so that
// a number the parser itself cannot hold (1e400) is refused naming its key.
class KeyPath {
 public:
  // Each element begun inside an array (object, array or plain value) moves that array's index on
  // by one before the new frame is pushed, so the index, starting at -1, names the element now
  // open: in [1, {"a": 2}] the value 1 makes it 0 and the object start makes it 1.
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
        // The key event carries the key's name as the parsed value; the frame keeps only the
        // latest key, which is the one whose value comes next.
        if (!frames_.empty() && parsed.is_string()) frames_.back().key = parsed.get<std::string>();
        break;
      case E::value:
        break;
    }
  }
  // The key of the value being read when the parser stopped.
  std::string Current() const {
    // Nested arrays have already counted their open element. In the innermost array, though, the
    // failing number was never reported as a value, so its index still names the element before it
    // and one is added. For [1, 2, 1e400] the index stands at 1 and the path reads "[2]".
    std::string path;
    for (const Frame& f : frames_) {
      if (f.array)
        path += "[" + std::to_string(f.index + (&f == &frames_.back() ? 1 : 0)) + "]";
      else if (!f.key.empty())
        path += (path.empty() ? "" : ".") + f.key;
    }
    // An error outside any object key or array, such as at the top level, is reported against the
    // whole file.
    return path.empty() ? "(file)" : path;
  }

 private:
  struct Frame {
    bool array;
    std::string key;
    // Starts at -1 so that the first element's increment makes it 0; objects leave it unused.
    int64_t index;  // of the last element begun, in an array
  };
  std::vector<Frame> frames_;
};

// Reads the JSON text; a number beyond what a double holds is refused with its key.
static json ParseJson(const std::string& text, const std::string& path) {
  KeyPath where;
  try {
    // The callback only watches the parse; returning true keeps every value, so the result is the
    // same as a plain parse.
    return json::parse(text, [&where](int, json::parse_event_t event, json& parsed) {
      where.Follow(event, parsed);
      return true;
    });
  } catch (const json::out_of_range& e) {
    // This handler must come before the json::exception one, since out_of_range derives from it
    // and would otherwise be reported as a syntax error without its key.
    Fail(path, where.Current(), "number out of range (not a finite double)");
  } catch (const json::exception& e) {
    Fail(path, "(file)", std::string("not valid JSON: ") + e.what());
  }
}

// The values a scenario may give a variable: positions within their hemispheres'
// degrees, the transponder within four BCD digits' 16 bits, everything else finite
// and within a billion (no gauge reads a larger quantity).
static std::pair<double, double> AcceptedRange(uint32_t token) {
  // Tokens without info fall to the general range of ±1e9.
  const TokenInfo* info = InfoOfToken(token);
  if (info && info->kind == VarKind::kPosition64)
    return token == kTokenLatitude ? std::pair{-90.0, 90.0} : std::pair{-180.0, 180.0};
  if (info && info->kind == VarKind::kBcd) return {0.0, 65535.0};
  return {-1e9, 1e9};
}

// Declared ahead because ParseVariables builds its range messages before the definition below.
static std::string Decimal(double v);

static std::map<uint32_t, double> ParseVariables(const json& object, const std::string& path,
                                                 const std::string& key) {
  if (!object.is_object()) Fail(path, key, "must be an object of variable names to numbers");
  std::map<uint32_t, double> out;
  for (const auto& [name, value] : object.items()) {
    // A name that no token matches stops the whole read; nothing is returned partly filled.
    auto token = TokenByName(name);
    if (!token)
      Fail(path, key + "." + name,
           "unknown variable (use a name from 'tervane-sim tokens' or 0xHEX)");
    if (!value.is_number()) Fail(path, key + "." + name, "must be a number");
    double v = value.get<double>();
    auto [lo, hi] = AcceptedRange(*token);
    // Written as a negated test so that anything not provably inside the bounds, NaN included, is
    // refused.
    if (!(v >= lo && v <= hi))
      Fail(path, key + "." + name, "must lie between " + Decimal(lo) + " and " + Decimal(hi));
    // If two names resolve to the same token, the one read later overwrites the earlier value.
    out[*token] = v;
  }
  return out;
}

// A bound as a reader writes it: 90, -2000, 359.999999.
static std::string Decimal(double v) {
  std::ostringstream out;
  // Ten significant digits print every bound used here exactly: 359.999999 stays 359.999999 and
  // 1e9 prints as 1000000000 instead of in exponent form.
  out << std::setprecision(10) << v;
  return out.str();
}

static double Number(const json& object, const char* key, double fallback, double lo, double hi,
                     const std::string& path, const std::string& prefix) {
  // The fallback is returned unchecked, so each caller passes one inside its own range (oat's 15
  // lies in -90 to 60).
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
  // An absent flag reads as false; only a JSON boolean is accepted, not 0 or 1.
  if (!object.contains(key)) return false;
  if (!object[key].is_boolean()) Fail(path, prefix + "." + key, "must be true or false");
  return object[key];
}

static void ParseAircraft(const json& a, const std::string& path, Scenario* s) {
  // Any aircraft object, even an empty {}, makes the scenario fly, with every absent field at its
  // default below.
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
  // The upper bound stays below 360 so that 360, the same direction as 0, is refused, as the
  // header's range asks; heading_true, wind_from and heading_bug do accept 360.
  c.variation = Number(a, "variation", 0, 0, 359.999999, path, "aircraft");
  c.outsideAirTemperature = Number(a, "oat", 15, -90, 60, path, "aircraft");
  c.autopilot = Flag(a, "autopilot", path, "aircraft");
  c.headingHold = Flag(a, "heading_hold", path, "aircraft");
  c.headingBug = Number(a, "heading_bug", 0, 0, 360, path, "aircraft");
  // Set only once every field has passed its check, since a failure above stops the read first.
  s->flies = true;
}

Scenario ParseScenario(const std::string& text, const std::string& path) {
  json root = ParseJson(text, path);
  if (!root.is_object()) Fail(path, "(file)", "must hold a JSON object");
  static const char* known[] = {"description",      "updates",          "print_every", "gauges",
                                "variables",        "aircraft",         "time_rate",   "summary",
                                "stop_when_paused", "arrival_snapshot", "timeline"};
  // Unknown top-level keys are refused, so a misspelt key fails instead of being silently ignored.
  RefuseUnknownKeys(root, known, path, "");
  Scenario s;
  s.path = path;
  if (root.contains("description")) {
    if (!root["description"].is_string()) Fail(path, "description", "must be a string");
    s.description = root["description"];
  }
  // updates is the one required key; 0 is accepted because a paced run treats it as until the pace
  // says stop.
  if (!root.contains("updates")) Fail(path, "updates", "missing (how many panel updates to run)");
  s.updates = uint64_t(Integer(root["updates"], path, "updates", 0, 100'000'000));
  if (root.contains("print_every"))
    s.printEvery = uint64_t(Integer(root["print_every"], path, "print_every", 0, 100'000'000));
  // The emptiness test runs only after the array test has passed, because || stops at the first
  // true operand.
  if (!root.contains("gauges") || !root["gauges"].is_array() || root["gauges"].empty())
    Fail(path, "gauges", "must be a non-empty array");
  for (size_t i = 0; i < root["gauges"].size(); ++i) {
    const json& g = root["gauges"][i];
    std::string key = "gauges[" + std::to_string(i) + "]";
    if (!g.is_object() || !g.contains("file") || !g["file"].is_string())
      Fail(path, key, "must be an object with a \"file\" string");
    ScenarioGauge gauge;
    gauge.file = g["file"];
    // Absent positions leave the gauge at 0, 0.
    if (g.contains("x")) gauge.x = int(Integer(g["x"], path, key + ".x", 0, 10000));
    if (g.contains("y")) gauge.y = int(Integer(g["y"], path, key + ".y", 0, 10000));
    s.gauges.push_back(gauge);
  }
  if (root.contains("variables"))
    s.variables = ParseVariables(root["variables"], path, "variables");
  if (root.contains("time_rate")) {
    // The lower bound is exclusive, so 0 and negatives are refused while 1000 is accepted.
    if (!root["time_rate"].is_number() || root["time_rate"].get<double>() <= 0 ||
        root["time_rate"].get<double>() > 1000)
      Fail(path, "time_rate", "must be a number above 0 and at most 1000");
    s.timeRate = root["time_rate"];
  }
  if (root.contains("aircraft")) ParseAircraft(root["aircraft"], path, &s);
  // summary must be read before arrival_snapshot, whose check below depends on it.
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
      // The reader accepts 0 as well as 1 and up for at.
      action.at = uint64_t(Integer(a["at"], path, key + ".at", 0, 100'000'000));
      // The file position is kept so that actions sharing one update can still be told apart and
      // named after sorting.
      action.index = i;
      bool any = false;
      // One timeline entry may combine several actions, such as a set and a click; the loop
      // handles each key it holds.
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
          // A missing x or y reaches Integer as a null json value, to be judged there with the key
          // named.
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
      // An entry holding only "at" is refused, since it would do nothing.
      if (!any) Fail(path, key, "names no action");
      s.timeline.push_back(action);
    }
    // A stable sort keeps entries with equal at in the order the file gives them, so actions
    // sharing an update run in file order.
    std::stable_sort(s.timeline.begin(), s.timeline.end(),
                     [](const ScenarioAction& a, const ScenarioAction& b) { return a.at < b.at; });
  }
  return s;
}

Scenario LoadScenario(const std::string& path) {
  // Binary mode passes the bytes to the parser unchanged; the whole file is read before parsing
  // begins.
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail(path, "(file)", "cannot be read");
  std::stringstream text;
  text << in.rdbuf();
  return ParseScenario(text.str(), path);
}

}  // namespace host
