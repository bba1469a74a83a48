/*
 * Keeps the simulator's variables in a map keyed by token, each stored the way its kind requires:
 * a double, a 64-bit position word or a 32-bit BCD word. Set converts an incoming double into that
 * form and Get converts it back, so callers work in degrees and plain numbers while gauges bound
 * to the storage see the simulator's encodings. The constructor creates every known token at zero,
 * and Variable or Set creates unknown tokens as reals on first use. Key events change the same
 * storage through Set, except pause, which flips a flag.
 */
#include "sim_state.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace host {

// Hundredths of a minute of arc per unit of the upper half of the 64-bit values;
// the gauges decode positions with the same factors.
static constexpr double kLatHundredthsPerUnit = 0.053990578644026614;
static constexpr double kLonHundredthsPerUnit = 0.0005029142201840742;
// Moves upper-half units to and from the full 64-bit value.
static constexpr double kTwoTo32 = 4294967296.0;

// The function-local table is built once, on the first call. InfoOfToken and TokenByName search it
// in listing order, and the first match wins.
const std::vector<TokenInfo>& KnownTokens() {
  static const std::vector<TokenInfo> tokens = {
      {kTokenFuelTempFactor, "var_01", "raises the fuel temperature factor (value / 10000)",
       VarKind::kReal},
      {kTokenFuelTempDivisorA, "var_03", "fuel temperature divisor term (12 - value)",
       VarKind::kReal},
      {kTokenFuelTempDivisorB, "var_08", "fuel temperature divisor term (7 - value / 30)",
       VarKind::kReal},
      {kTokenTransponder, "transponder", "transponder code, four BCD digits", VarKind::kBcd},
      {kTokenAirspeedZero, "airspeed_zero", "non-zero: true airspeed taken as 0", VarKind::kReal},
      {kTokenIndicatedAirspeed, "indicated_airspeed", "knots", VarKind::kReal},
      {kTokenMach, "mach", "Mach number x 20480", VarKind::kReal},
      {kTokenLatitude, "latitude", "degrees north (64-bit simulator value)", VarKind::kPosition64},
      {kTokenLongitude, "longitude", "degrees east (64-bit simulator value)", VarKind::kPosition64},
      {kTokenAltitude, "altitude", "feet", VarKind::kReal},
      {kTokenHeading, "heading", "aircraft heading, magnetic degrees", VarKind::kReal},
      {kTokenMagneticVariation, "magnetic_variation",
       "degrees, 0 to below 360, subtracted from true", VarKind::kReal},
      {kTokenAutopilotEngaged, "autopilot_engaged", "non-zero = engaged", VarKind::kReal},
      {kTokenHeadingHold, "heading_hold", "non-zero = active", VarKind::kReal},
      {kTokenReferenceSpeed, "reference_speed", "knots", VarKind::kReal},
      {kTokenHeadingBug, "heading_bug", "degrees, as sent", VarKind::kReal},
      {kTokenOutsideAirTemperature, "outside_air_temperature", "degrees Celsius", VarKind::kReal},
      {kTokenWindSpeed, "wind_speed", "metres per second", VarKind::kReal},
      {kTokenWindEast, "wind_east", "east component of the wind velocity, m/s", VarKind::kReal},
      {kTokenWindNorth, "wind_north", "north component of the wind velocity, m/s", VarKind::kReal},
      {kTokenFuelTempUnused, "var_c0", "bound by the fuel temperature gauge, unused",
       VarKind::kReal},
  };
  return tokens;
}

// Returns nullptr for tokens not listed, even ones SimState has already created.
const TokenInfo* InfoOfToken(uint32_t token) {
  for (const auto& info : KnownTokens())
    if (info.token == token) return &info;
  return nullptr;
}

// The prefix is "0x" or "0X", and at least one hex digit must follow. Trailing characters or a
// value above 32 bits are refused, so "0x155" gives 341. Anything else must equal a listed name
// exactly.
std::optional<uint32_t> TokenByName(const std::string& nameOrHex) {
  if (nameOrHex.size() > 2 && nameOrHex[0] == '0' && (nameOrHex[1] == 'x' || nameOrHex[1] == 'X')) {
    char* end = nullptr;
    unsigned long value = std::strtoul(nameOrHex.c_str() + 2, &end, 16);
    if (end && *end == '\0' && value <= 0xFFFFFFFFul) return uint32_t(value);
    return std::nullopt;
  }
  for (const auto& info : KnownTokens())
    if (nameOrHex == info.name) return info.token;
  return std::nullopt;
}

// Values reach the simulator from scenarios, key events and the flight model; a
// wild one (NaN, infinite, beyond the variable's range) is brought into range here,
// since converting it to an integer as it is would be undefined.
static double Within(double value, double lo, double hi) {
  // value == value is false only for NaN, which becomes 0. Infinities are clamped to lo or hi.
  if (!(value == value)) return 0.0;
  return value < lo ? lo : value > hi ? hi : value;
}

// The latitude is clamped to ±90. Degrees × 6000 gives hundredths of a minute, dividing by the
// factor gives upper-half units, and × 2^32 moves them into the upper 32 bits before rounding.
int64_t LatitudeToRaw(double degrees) {
  degrees = Within(degrees, -90.0, 90.0);
  double units = degrees * 6000.0 / kLatHundredthsPerUnit;  // upper-half units
  return int64_t(std::llround(units * kTwoTo32));
}

double RawToLatitude(int64_t raw) {
  return double(raw) / kTwoTo32 * kLatHundredthsPerUnit / 6000.0;
}

// Non-finite input becomes 0. fmod keeps the sign, so west is wrapped east: -75 becomes 285. The
// integer part of units fills the upper half and the fraction × 2^32 fills the lower half. The
// mask wraps an upper half of 2^32 to 0.
int64_t LongitudeToRaw(double degrees) {
  double east = std::fmod(std::isfinite(degrees) ? degrees : 0.0, 360.0);
  if (east < 0) east += 360.0;
  double units = east * 6000.0 / kLonHundredthsPerUnit;  // 0 .. 2^32
  double high = std::floor(units);
  double low = Within(std::floor((units - high) * kTwoTo32), 0.0, kTwoTo32 - 1.0);
  uint64_t raw = (uint64_t(uint32_t(uint64_t(high) & 0xFFFFFFFFu)) << 32) | uint64_t(low);
  // The unsigned pattern is returned as int64, so longitudes whose upper half has its top bit set
  // read as negative int64 values.
  return int64_t(raw);
}

// Reads the word unsigned, giving 0 to 360 east, then maps 180 and above to west. For example, 285
// gives -75.
double RawToLongitude(int64_t raw) {
  double east = double(uint64_t(raw)) / kTwoTo32 * kLonHundredthsPerUnit / 6000.0;
  return east >= 180.0 ? east - 360.0 : east;
}

// Writing `position`, the 8-byte member, clears every byte of the union whatever the token's kind.
SimState::SimState() {
  for (const auto& info : KnownTokens()) {
    SimVariable var{info.token, info.kind, {}};
    var.storage.position = 0;
    vars_.emplace(info.token, var);
  }
}

// Unknown tokens are created as kReal with cleared storage. std::map never moves its nodes on
// insert, so a pointer returned here stays valid for a bound ModuleVar.
SimVariable* SimState::Variable(uint32_t token) {
  auto it = vars_.find(token);
  if (it == vars_.end()) {
    SimVariable var{token, VarKind::kReal, {}};
    var.storage.position = 0;
    it = vars_.emplace(token, var).first;
  }
  return &it->second;
}

// An unknown token reads 0.0 without being created. Every kPosition64 token other than latitude is
// decoded as a longitude.
double SimState::Get(uint32_t token) const {
  auto it = vars_.find(token);
  if (it == vars_.end()) return 0.0;
  const SimVariable& var = it->second;
  switch (var.kind) {
    case VarKind::kPosition64:
      return token == kTokenLatitude ? RawToLatitude(var.storage.position)
                                     : RawToLongitude(var.storage.position);
    case VarKind::kBcd:
      return double(var.storage.bcd);
    case VarKind::kReal:
      break;
  }
  return var.storage.real;
}

// Creates the token on first use. A transponder code of 1200 is the word 0x1200, so it is set as
// 4608. Fractions are truncated, and values outside the uint32 range are clamped.
void SimState::Set(uint32_t token, double value) {
  SimVariable* var = Variable(token);
  switch (var->kind) {
    case VarKind::kPosition64:
      var->storage.position =
          token == kTokenLatitude ? LatitudeToRaw(value) : LongitudeToRaw(value);
      break;
    case VarKind::kBcd:
      var->storage.bcd = uint32_t(Within(value, 0.0, 4294967295.0));
      break;
    case VarKind::kReal:
      // Real values are stored as given. NaN and infinities are not clamped here.
      var->storage.real = value;
      break;
  }
}

double SimState::Latitude() const { return Get(kTokenLatitude); }
double SimState::Longitude() const { return Get(kTokenLongitude); }
void SimState::SetLatitude(double degrees) { Set(kTokenLatitude, degrees); }
void SimState::SetLongitude(double degrees) { Set(kTokenLongitude, degrees); }
void SimState::SetTransponder(uint32_t bcd) { Variable(kTokenTransponder)->storage.bcd = bcd; }

// Event ids not listed are ignored. Engage and heading hold only ever set their flags, while pause
// flips on every event.
void SimState::ApplyKeyEvent(uint32_t eventId, uint32_t value) {
  switch (eventId) {
    case kEventAutopilotEngage:
      Set(kTokenAutopilotEngaged, 1.0);
      break;
    case kEventHeadingHoldOn:  // turns heading hold on; it does not toggle
      Set(kTokenHeadingHold, 1.0);
      break;
    case kEventHeadingBugSet:  // the bug keeps the value as sent
      // The 32-bit value is taken as signed, so 0xFFFFFFFF sets the bug to -1.
      Set(kTokenHeadingBug, double(int32_t(value)));
      break;
    case kEventPauseToggle:
      paused_ = !paused_;
      break;
    case kEventTransponderSet:
      SetTransponder(value);
      break;
    default:
      break;
  }
}

}  // namespace host
