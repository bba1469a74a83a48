/*
 * Converts FlightGear's units, signs and encodings into the host's simulator variables and back.
 * Variation is wrapped to 0..360, knots become m/s, wind-from components in ft/s are negated into
 * air velocity in m/s, and transponder codes move between FlightGear's decimal integer and the
 * units' BCD. ApplySample writes a sample into SimState and skips each field the sample lacks, so
 * that variable keeps its previous value.
 */
#include "conversions.h"

#include <algorithm>
#include <cmath>

#include "angles.h"
#include "flight_model.h"
#include "sim_state.h"

namespace host::flightgear {

static constexpr double kMetresPerFoot = 0.3048;

// Per the header's 0-to-below-360 form, a west variation of -12 comes out as 348.
double HostVariation(double variationEast) { return Wrap360(variationEast); }

double KnotsToMetresPerSecond(double knots) { return knots / kKnotsPerMetrePerSecond; }

// The sign flips from where the wind comes from to where the air goes: 10 ft/s from the north
// becomes -3.048 m/s northward.
double AirVelocityNorth(double windFromNorthFps) { return -windFromNorthFps * kMetresPerFoot; }
double AirVelocityEast(double windFromEastFps) { return -windFromEastFps * kMetresPerFoot; }

std::optional<uint32_t> TransponderBcd(int code) {
  if (code < 0 || code > 7777) return std::nullopt;
  uint32_t bcd = 0;
  // Takes decimal digits from the low end, one nibble each. For 7012, the digits 2, 1, 0 and 7 go
  // to shifts 0, 4, 8 and 12, giving 0x7012. A code such as 1280 is refused at its 8.
  for (int shift = 0; shift < 16; shift += 4, code /= 10) {
    if (code % 10 > 7) return std::nullopt;
    bcd |= uint32_t(code % 10) << shift;
  }
  return bcd;
}

std::optional<int> TransponderCode(uint32_t bcd) {
  if (bcd > 0xFFFF) return std::nullopt;
  int code = 0;
  // Reads nibbles high to low: 0x1200 gives 1, 2, 0, 0, so 1200. A nibble above 7, as in 0x1800,
  // is refused.
  for (int shift = 12; shift >= 0; shift -= 4) {
    uint32_t digit = (bcd >> shift) & 0xF;
    if (digit > 7) return std::nullopt;
    code = code * 10 + int(digit);
  }
  return code;
}

void ApplySample(const Sample& s, SimState& sim) {
  // A field the aircraft does not have leaves its variable as it was: the bridge
  // tells the pilot once (MissingFields), and no 0 stands in for it.
  auto has = [&s](const char* field) { return s.Provides(field); };
  // Position and altitude are written on every sample, without a Provides check.
  sim.SetLatitude(s.latitude);
  sim.SetLongitude(s.longitude);
  sim.Set(kTokenAltitude, s.altitudeFt);
  if (has("heading")) sim.Set(kTokenHeading, Wrap360(s.headingMagnetic));
  if (has("variation")) sim.Set(kTokenMagneticVariation, HostVariation(s.variationEast));
  if (has("indicated-airspeed")) sim.Set(kTokenIndicatedAirspeed, s.indicatedKt);
  if (has("temperature")) sim.Set(kTokenOutsideAirTemperature, s.temperatureC);
  if (s.trueSource != TrueAirspeedSource::kNone) {
    sim.Set(kTokenAirspeedZero, 0.0);
    // A negative true airspeed is clamped to 0 before it becomes the Mach word.
    sim.Set(kTokenMach, MachWordForTrueAirspeed(std::max(s.trueKt, 0.0), s.temperatureC));
  }
  if (has("wind-speed")) sim.Set(kTokenWindSpeed, KnotsToMetresPerSecond(s.windKt));
  if (has("wind-from-north")) sim.Set(kTokenWindNorth, AirVelocityNorth(s.windFromNorthFps));
  if (has("wind-from-east")) sim.Set(kTokenWindEast, AirVelocityEast(s.windFromEastFps));
  if (has("transponder"))
    if (std::optional<uint32_t> bcd = TransponderBcd(s.transponder)) sim.SetTransponder(*bcd);
  if (s.autopilot) {
    if (has("heading-bug")) sim.Set(kTokenHeadingBug, Wrap360(s.headingBug));
    if (has("engaged")) sim.Set(kTokenAutopilotEngaged, s.engaged ? 1.0 : 0.0);
    if (has("heading-hold")) sim.Set(kTokenHeadingHold, s.headingHold ? 1.0 : 0.0);
  } else {
    // No autopilot to couple to: the units see it off and keep their own bug.
    sim.Set(kTokenAutopilotEngaged, 0.0);
    sim.Set(kTokenHeadingHold, 0.0);
  }
  // Pause is written on every sample, so pausing or resuming in FlightGear reaches the units with
  // the next line.
  sim.SetPaused(s.frozen);
}

}  // namespace host::flightgear
