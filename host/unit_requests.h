// Requests to the GPS unit that publishes the status area (COM_AREA), written as
// any other program writes them: the leg it flies and the coupling wanted, then
// the leg request word. Units that take requests act on it at their next
// navigation cycle (once a simulated second).
#pragma once

#include <string>

namespace host {

// Asks the unit to couple to the autopilot on the leg it flies. Returns "" when
// the request was written, else why not (no unit publishes the area, the unit is
// off, the area could not be written).
std::string RequestCoupling();

// Whether the unit publishing COM_AREA is on and coupled.
bool UnitCoupled();

}  // namespace host
