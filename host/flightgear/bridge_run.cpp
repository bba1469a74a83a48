/*
 * Connects the host's run loop to the bridge. A steady clock supplies every bridge timestamp, and
 * key events the host sees are forwarded to the bridge. The headless pace loop polls until the
 * bridge has an update due and then takes one. The file also writes one protocol XML per mapping,
 * plus one for an unmapped aircraft, builds fgfs start options from a scenario, and formats the
 * bridge's counters. The pace function and the key observer both capture the bridge by reference,
 * so the bridge must outlive them.
 */
#include "bridge_run.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "host.h"
#include "scenario.h"

namespace host::flightgear {

// Only differences between these values matter; the steady clock never goes backwards, so the
// bridge's silence and resend intervals stay non-negative.
double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void ConnectKeyEvents(Host& host, Bridge& bridge) {
  // The clock is read when each event arrives, so a pending command's since time is the moment the
  // unit sent the key.
  host.SetKeyEventObserver([&bridge](const KeyEventRecord& event) {
    bridge.OnKeyEvent(event.eventId, event.value, SteadySeconds());
  });
}

std::function<bool()> HeadlessPace(Bridge& bridge, const volatile int* stop,
                                   std::function<void(const std::string&)> progress,
                                   double progressEverySeconds) {
  double lastProgress = SteadySeconds();
  // lastProgress is captured by value into a mutable lambda, so each copy of the returned function
  // keeps its own progress timer, starting when HeadlessPace was called.
  return [&bridge, stop, progress, progressEverySeconds, lastProgress]() mutable {
    for (;;) {
      double now = SteadySeconds();
      bridge.Poll(now);
      if (progress && now - lastProgress >= progressEverySeconds) {
        progress(bridge.StatusLine());
        lastProgress = now;
      }
      // Stop is checked after polling, so waiting lines are still drained; once stop is set, an
      // update that is already due is not taken.
      if (stop && *stop) return false;
      if (bridge.DueUpdates() > 0) break;
      // Blocks up to 50 ms for the next datagram instead of spinning; an arriving line ends the
      // wait early.
      bridge.Wait(50);
    }
    // Takes one due update per call; any others are returned on later calls without waiting, since
    // DueUpdates stays positive.
    bridge.TakeUpdate();
    return true;
  };
}

std::vector<std::string> WriteProtocolFiles(const std::string& folder,
                                            const std::vector<AircraftMapping>& mappings,
                                            const std::string& aircraftName) {
  namespace fs = std::filesystem;
  fs::path protocols = fs::path(folder) / "Protocol";
  std::error_code error;
  // A creation error is not reported here; a folder that still cannot be written makes a file
  // write fail below.
  fs::create_directories(protocols, error);
  std::vector<std::string> written;
  std::vector<AircraftMapping> all = mappings;
  // An aircraft that no mapping names still gets a file from MappingFor so fgfs sends its data; a
  // mapped one is not written twice.
  if (!FindAircraft(mappings, aircraftName)) all.push_back(MappingFor(mappings, aircraftName));
  for (const AircraftMapping& aircraft : all) {
    fs::path file = protocols / (ProtocolName(aircraft) + ".xml");
    std::ofstream out(file, std::ios::trunc);
    out << ProtocolFile(aircraft);
    // Closing flushes the stream, so a failure during the flush also leaves out false for the
    // check below.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + file.string());
    written.push_back(file.string());
  }
  return written;
}

std::string FgfsStartOptions(const Scenario& s) {
  if (!s.flies) throw std::runtime_error(s.path + ": no aircraft to start FlightGear with");
  const ScenarioAircraft& a = s.aircraft;
  char text[400];
  // Example: a latitude of 47.5 and a true heading of 270 become --lat=47.500000 and
  // --heading=270.0. The wind is written as from-direction@knots.
  std::snprintf(text, sizeof text,
                "--lat=%.6f\n--lon=%.6f\n--heading=%.1f\n--altitude=%.0f\n--vc=%.0f\n--in-air\n"
                "--prop:/sim/presets/running=true\n--wind=%.0f@%.0f\n",
                a.latitude, a.longitude, a.trueHeading, a.altitude, a.trueAirspeed, a.windFrom,
                a.windKnots);
  return text;
}

std::string CountsReport(const Bridge& bridge) {
  const BridgeCounts& c = bridge.Counts();
  char text[300];
  std::snprintf(
      text, sizeof text,
      "FlightGear: %llu packets applied, %llu before its start, %llu refused, %llu late; "
      "%llu commands sent, %llu never shown by FlightGear",
      static_cast<unsigned long long>(c.good), static_cast<unsigned long long>(c.notStarted),
      static_cast<unsigned long long>(c.RefusedTotal()), static_cast<unsigned long long>(c.late),
      static_cast<unsigned long long>(c.commandsSent),
      static_cast<unsigned long long>(c.commandsUnconfirmed));
  return text;
}

}  // namespace host::flightgear
