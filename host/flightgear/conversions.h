// FlightGear's units and signs turned into the simulator variables the units read
// (platform/panel/sim_tokens.h), and the units' key-event values into FlightGear's.
#pragma once

#include <cstdint>
#include <optional>

#include "packets.h"

namespace host {
class SimState;
}

namespace host::flightgear {

// East-positive variation (-180..180) as the host keeps it: 0 to below 360,
// subtracted from true.
double HostVariation(double variationEast);

// The air's velocity (where the air goes, m/s) from FlightGear's wind components
// (where the wind comes from, ft/s).
double AirVelocityNorth(double windFromNorthFps);
double AirVelocityEast(double windFromEastFps);

double KnotsToMetresPerSecond(double knots);

// Transponder codes: FlightGear keeps squawk 7000 as the integer 7000, the units
// as four BCD digits (0x7000). Codes with a digit above 7 have no counterpart.
std::optional<uint32_t> TransponderBcd(int code);
std::optional<int> TransponderCode(uint32_t bcd);

// Writes every variable a sample carries into the simulator, pause included.
void ApplySample(const Sample& sample, SimState& sim);

}  // namespace host::flightgear
