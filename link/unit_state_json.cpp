// The unit's decoded state as JSON (link/unit_state_json.h).
#include "link/unit_state_json.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "sys/text_codec.h"
#include "wire/unit_geometry.h"

namespace arealink {
namespace {

using Json = nlohmann::ordered_json;  // keys in the order written, as the docs show them

Json Degrees(std::optional<double> value) { return value ? Json(*value) : Json(nullptr); }

// A position as {"lat":..,"lon":..}, or null when either half is out of range.
Json Position(const GeoCoord& lat, const GeoCoord& lon) {
  auto la = LatitudeDegrees(lat);
  auto lo = LongitudeDegrees(lon);
  if (!la || !lo) return nullptr;
  return {{"lat", *la}, {"lon", *lo}};
}

Json Leg(const ProgramLeg& leg) {
  Json out = {{"ident", sys::Cp1252ToUtf8(FieldText(leg.ident))},
              {"name", sys::Cp1252ToUtf8(FieldText(leg.name))}};
  Json at = Position(leg.latitude, leg.longitude);
  out["lat"] = at.is_null() ? Json(nullptr) : at["lat"];
  out["lon"] = at.is_null() ? Json(nullptr) : at["lon"];
  return out;
}

// Whole degrees as the unit publishes them, brought into 0..359.
int WholeDegrees(int32_t value) { return int(((int64_t(value) % 360) + 360) % 360); }

}  // namespace

const char* UnitPresenceName(UnitPresence presence) {
  switch (presence) {
    case UnitPresence::kRunning:
      return "online";
    case UnitPresence::kOff:
      return "off";
    case UnitPresence::kNone:
      return "none";
  }
  return "none";
}

std::optional<double> LatitudeDegrees(const GeoCoord& c) {
  if (!ValidLatitude(c)) return std::nullopt;
  return CoordToDegrees(c);
}

std::optional<double> LongitudeDegrees(const GeoCoord& c) {
  if (!ValidLongitude(c)) return std::nullopt;
  return CoordToDegrees(c);
}

std::string BuildStateJson(const StateInput& in) {
  // The record is packed: its fields are copied out (int(...)) before the JSON
  // library takes them by reference.
  const ComArea& com = in.com;
  Json out = {{"v", kStateVersion},
              {"station", in.station},
              {"seq", in.sequence},
              {"time", in.timeMs},
              {"unit", UnitPresenceName(in.presence)}};
  if (in.presence == UnitPresence::kNone) return out.dump();

  int legCount =
      int(std::clamp<int64_t>(com.legCount, 0, std::min<size_t>(kMaxLegs, in.legs.size())));
  out["model"] = int(com.modelCode);
  out["position"] = Position(com.aircraftLat, com.aircraftLon);
  out["heading"] = WholeDegrees(com.aircraftHeading);
  out["track"] = Degrees(in.trackTrue);
  out["altitude"] = int(com.aircraftAltitude);
  out["groundSpeed"] = int(com.groundSpeed);
  out["desiredTrack"] = WholeDegrees(com.desiredTrack);
  out["commandedHeading"] = WholeDegrees(com.commandedHeading);
  out["coupled"] = com.headingCoupled != 0;
  out["windCorrected"] = com.windCorrected != 0;
  out["windWarning"] = com.windWarning != 0;
  out["powerFailed"] = com.powerFailRequest != 0;
  out["requests"] = in.takesRequests;
  out["program"] = {{"checksum", int(com.programChecksum)}, {"legCount", legCount}};

  Json active = nullptr;
  if (legCount > 0 && com.activeLeg >= 0 && com.activeLeg < legCount) {
    active = Leg(in.legs[size_t(com.activeLeg)]);
    active["index"] = int(com.activeLeg);
    double distance = com.distanceNm;  // a packed field: copied before use
    active["distanceNm"] = std::isfinite(distance) ? Json(distance) : Json(nullptr);
    active["eta"] = {{"hours", int(com.etaHours)}, {"minutes", int(com.etaMinutes)}};
  }
  out["activeLeg"] = active;
  if (in.withLegs) {
    Json legs = Json::array();
    for (int i = 0; i < legCount; ++i) legs.push_back(Leg(in.legs[size_t(i)]));
    out["legs"] = std::move(legs);
  }
  return out.dump();
}

}  // namespace arealink
