// What a run shows: every gauge's screen as text (DescribeScreens) and the JSON
// Lines trace record of one update (TraceRecord), with the status area decoded as
// another process reads it.
#include <iomanip>
#include <nlohmann/json.hpp>
#include <sstream>

#include "host.h"
#include "scenario.h"
#include "sim_state.h"
#include "sys/shared_area.h"
#include "sys/text_codec.h"
#include "text/printable.h"
#include "wire/shared_areas.h"

namespace host {

using nlohmann::json;

// "0x" is written literally, so std::uppercase affects only the digits: 255 gives "0xFF".
static std::string Hex(uint32_t v) {
  std::ostringstream out;
  out << "0x" << std::uppercase << std::hex << v;
  return out.str();
}

// The low byte is red. For example, 0x00336699 gives "#996633". The top byte is ignored, and the 8
// chars fit '#', six digits and the terminating NUL.
static std::string Rgb(uint32_t c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
  return text;
}

// "?" stands for any kind outside the four listed.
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
  return "?";
}

// Prints -0.00 as 0.00.
static double Tidy(double v) { return v == 0.0 ? 0.0 : v; }

// Writes a header per gauge with the update count, then one line per element that has state.
// Numbers have two decimals, e.g. "  [ 3] needle value 12.50, angle 45.00 deg".
std::string DescribeScreens(Host& host) {
  std::ostringstream out;
  out << std::fixed << std::setprecision(2);
  for (const auto& g : host.Gauges()) {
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
          // An image element gets a line only when it is hidden. Visible images are not listed.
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

// The one-character hemisphere becomes a NUL-terminated string so it can go through Cp1252ToUtf8
// like other text.
static json GeoJson(const GeoCoord& g) {
  char hemisphere[2] = {g.hemisphere, 0};
  return {{"hemisphere", sys::Cp1252ToUtf8(hemisphere)},
          {"degrees", Value(g.degrees)},
          {"minutes", Value(g.minutes)},
          {"seconds", Value(g.seconds)},
          {"decimalMinutes", Value(g.decimalMinutes)}};
}

// The status record as another process sees it now, or null when no unit holds it.
static json ComAreaJson() {
  // Returns JSON null when the area cannot be opened or read, so the trace's "com" is null in that
  // case.
  sys::SharedArea* area = sys::OpenSharedArea(kComAreaName, kComAreaBytes);
  if (!area) return nullptr;
  ComArea c;
  // The record is copied whole into a local before any field is converted, so every JSON field
  // comes from the same read.
  bool read = sys::ReadSharedArea(area, 0, &c, sizeof c);  // never faults on a shrunk area
  sys::CloseSharedArea(area);
  if (!read) return nullptr;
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

// Builds one trace line per update. dump(-1) writes it without newlines or indentation. The
// replace handler turns bytes that are not valid UTF-8, such as raw gauge names, into U+FFFD
// instead of throwing.
std::string TraceRecord(Host& host) {
  json record;
  record["update"] = host.UpdateCount();
  json gauges = json::array();
  for (const auto& g : host.Gauges()) {
    json elements = json::array();
    for (size_t i = 0; i < g->elements.size(); ++i) {
      const GaugeElement* e = g->elements[i];
      const ElementState* s = g->StateOf(e);
      // Every element is listed with its kind and hidden flag. Text, colours, needle and slider
      // fields are added only when the element has state.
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
    gauges.push_back({{"name", g->name}, {"elements", elements}});
  }
  record["gauges"] = gauges;
  json events = json::array();
  // Only key events stamped with the current update count go into this record.
  for (const auto& k : host.KeyEvents())
    if (k.update == host.UpdateCount())
      events.push_back({{"gauge", k.gauge}, {"event", Hex(k.eventId)}, {"value", k.value}});
  record["keyEvents"] = events;
  record["com"] = ComAreaJson();
  // Latitude and longitude come back in degrees through Get, and the two flags are true whenever
  // their variables are non-zero.
  record["sim"] = {{"latitude", host.Sim().Latitude()},
                   {"longitude", host.Sim().Longitude()},
                   {"heading", host.Sim().Get(kTokenHeading)},
                   {"headingBug", host.Sim().Get(kTokenHeadingBug)},
                   {"autopilot", host.Sim().Get(kTokenAutopilotEngaged) != 0},
                   {"headingHold", host.Sim().Get(kTokenHeadingHold) != 0},
                   {"paused", host.Sim().Paused()}};
  return record.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace host
