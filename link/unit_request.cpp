// Requests for the unit over MQTT (link/unit_request.h).
#include "link/unit_request.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace arealink {
namespace {

using nlohmann::json;

// These wire names must stay equal to the ones DecodeRequest accepts, so that EncodeRequest's
// output decodes back.
const char* KindName(UnitRequest::Kind kind) {
  switch (kind) {
    case UnitRequest::Kind::kReload:
      return "reload";
    case UnitRequest::Kind::kLeg:
      return "leg";
    case UnitRequest::Kind::kPower:
      return "power";
    case UnitRequest::Kind::kProbe:
      return "probe";
  }
  return "";
}

// A whole number that fits a COM_AREA word; JSON numbers with a fraction or out of
// range are refused rather than cut.
bool ReadWord(const json& object, const char* key, int32_t* out, std::string* why) {
  auto it = object.find(key);
  // Accepts signed and unsigned JSON integers; any float, even 3.0, is refused.
  if (it == object.end() || !it->is_number_integer()) {
    *why = std::string("\"") + key + "\" is missing or not a whole number";
    return false;
  }
  // An unsigned value above INT64_MAX is pinned to INT64_MAX rather than read as int64, which
  // would wrap it to a negative. Example: 2^63 becomes INT64_MAX and is then refused as out of
  // range.
  int64_t value = it->is_number_unsigned() && it->get<uint64_t>() > uint64_t(INT64_MAX)
                      ? INT64_MAX
                      : it->get<int64_t>();
  // 2147483648 is refused, and -2147483648 is accepted.
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
    *why = std::string("\"") + key + "\" is out of range";
    return false;
  }
  *out = int32_t(value);
  return true;
}

}  // namespace

std::string EncodeRequest(const UnitRequest& request) {
  // Writes the version DecodeRequest demands, plus only the fields the kind carries.
  json out = {{"v", 1}, {"request", KindName(request.kind)}};
  if (request.kind == UnitRequest::Kind::kLeg) {
    out["leg"] = request.leg;
    out["coupled"] = request.coupled;
  } else if (request.kind == UnitRequest::Kind::kPower) {
    out["fail"] = request.fail;
  }
  return out.dump();
}

std::optional<UnitRequest> DecodeRequest(std::span<const uint8_t> message, std::string* why) {
  std::string ignored;
  // The reason is optional; without a place to put it, the text goes into a local and is dropped.
  if (!why) why = &ignored;
  // The size is checked before parsing, so an oversized message is never parsed.
  if (message.size() > kMaxRequestBytes) {
    *why = "longer than " + std::to_string(kMaxRequestBytes) + " bytes";
    return std::nullopt;
  }
  // With exceptions off, malformed input yields a discarded value instead of throwing.
  json object = json::parse(message.begin(), message.end(), nullptr, false);
  if (object.is_discarded() || !object.is_object()) {
    *why = "not a JSON object";
    return std::nullopt;
  }
  auto version = object.find("v");
  // Only the integer 1 is accepted; "1" and 1.0 are refused.
  if (version == object.end() || !version->is_number_integer() || version->get<int64_t>() != 1) {
    *why = "not version 1";
    return std::nullopt;
  }
  auto kind = object.find("request");
  if (kind == object.end() || !kind->is_string()) {
    *why = "\"request\" is missing";
    return std::nullopt;
  }
  UnitRequest request;
  const std::string& name = kind->get_ref<const std::string&>();
  if (name == "reload") {
    request.kind = UnitRequest::Kind::kReload;
  } else if (name == "leg") {
    request.kind = UnitRequest::Kind::kLeg;
    // On failure ReadWord has set the reason, and the partly filled request is discarded.
    if (!ReadWord(object, "leg", &request.leg, why) ||
        !ReadWord(object, "coupled", &request.coupled, why))
      return std::nullopt;
    if (request.coupled != 0 && request.coupled != 1) {
      *why = "\"coupled\" is neither 0 nor 1";
      return std::nullopt;
    }
  } else if (name == "power") {
    request.kind = UnitRequest::Kind::kPower;
    // Any int32 is accepted as the fail value; the unit interprets it.
    if (!ReadWord(object, "fail", &request.fail, why)) return std::nullopt;
  } else if (name == "probe") {
    request.kind = UnitRequest::Kind::kProbe;
  } else {
    *why = "unknown request";
    return std::nullopt;
  }
  return request;
}

// Compares the area as read back with what was written. A power value that differs from the one
// written is reported, and reload and leg are reported while their flags are still nonzero, in
// that order.
std::vector<UnitRequest> RequestsLeftIn(const ComArea& area, const ComArea& written) {
  std::vector<UnitRequest> requests;
  if (area.powerFailRequest != written.powerFailRequest) {
    UnitRequest power;
    power.kind = UnitRequest::Kind::kPower;
    power.fail = area.powerFailRequest;
    requests.push_back(power);
  }
  if (area.reloadRequest != 0) requests.push_back(UnitRequest{UnitRequest::Kind::kReload});
  if (area.legRequest != 0) {
    UnitRequest leg;
    leg.kind = UnitRequest::Kind::kLeg;
    leg.leg = area.activeLeg;
    // Normalises any nonzero coupling to 1.
    leg.coupled = area.headingCoupled != 0 ? 1 : 0;
    requests.push_back(leg);
  }
  return requests;
}

bool WriteRequest(sys::SharedArea* comArea, const UnitRequest& request) {
  auto write = [comArea](size_t offset, int32_t value) {
    return sys::WriteSharedArea(comArea, offset, &value, sizeof value);
  };
  switch (request.kind) {
    case UnitRequest::Kind::kReload:
      return write(TERVANE_COM_AT(reloadRequest), 1);
    case UnitRequest::Kind::kLeg:
      // The leg and coupling are written before the flag, and && stops at the first failed write,
      // so the flag is never raised over a partly written leg.
      return write(TERVANE_COM_AT(activeLeg), request.leg) &&
             write(TERVANE_COM_AT(headingCoupled), request.coupled) &&
             write(TERVANE_COM_AT(legRequest), 1);
    case UnitRequest::Kind::kPower:
      return write(TERVANE_COM_AT(powerFailRequest), request.fail);
    case UnitRequest::Kind::kProbe:
      // A probe writes nothing and succeeds.
      return true;
  }
  return false;
}

}  // namespace arealink
