// Running a scenario or a panel through the FlightGear bridge: the pace that
// waits for FlightGear's simulated time, the key events handed to the bridge,
// the protocol files fgfs reads, and fgfs's start options for a scenario.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "bridge.h"

namespace host {
class Host;
struct Scenario;
}  // namespace host

namespace host::flightgear {

// A steady clock in seconds, the bridge's `now`.
double SteadySeconds();

// Hands every key event the units send to the bridge.
void ConnectKeyEvents(Host& host, Bridge& bridge);

// The pace of a headless run (RunOptions::pace): polls the bridge until an update
// is due; false once `*stop` is set. The bridge's status line goes to `progress`
// every `progressEverySeconds` of real time.
std::function<bool()> HeadlessPace(Bridge& bridge, const volatile int* stop,
                                   std::function<void(const std::string&)> progress,
                                   double progressEverySeconds = 15.0);

// Writes Protocol/<name>.xml for every mapping, and for `aircraft` (flown for
// data only when no mapping names it), into `folder`, the folder fgfs is given
// with its data option. Returns the files.
std::vector<std::string> WriteProtocolFiles(const std::string& folder,
                                            const std::vector<AircraftMapping>& mappings,
                                            const std::string& aircraft);

// fgfs options that start the scenario's aircraft where the scenario starts it:
// position, true heading, altitude, airspeed (taken as calibrated, close enough
// low down), wind, engines running (an aircraft started in the air otherwise
// glides with its engine stopped); one option per line.
std::string FgfsStartOptions(const Scenario& scenario);

// The bridge's counts in one line, for the end of a run.
std::string CountsReport(const Bridge& bridge);

}  // namespace host::flightgear
