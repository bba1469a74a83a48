// A TERVANE-V1 unit in the real host flies through the bridge: the stand-in
// FlightGear plays the first seconds recorded from a real fgfs (the c172p
// started in the air near Keflavik), then flies a point-mass aircraft from the
// unit's commands. Coupled, the unit sequences both legs of a short program and
// its arrival action pauses FlightGear.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "bridge.h"
#include "flight_summary.h"
#include "host.h"
#include "scenario.h"
#include "stand_in_flightgear.h"
#include "support/temp_folder.h"
#include "unit_requests.h"

namespace {

namespace fs = std::filesystem;
using namespace host::flightgear;

// From the recording's start, about 2.9 nm east, then 3 nm north.
constexpr const char* kProgram =
    "WP1\r\nSTART\r\nW 22* 39.30m\r\nN 63* 59.10m\r\n\r\n"
    "WP2\r\nEAST\r\nW 22* 32.70m\r\nN 63* 59.10m\r\n\r\n"
    "WP3\r\nNORTH\r\nW 22* 32.70m\r\nN 64* 2.10m\r\n\r\n";

// Sets the arrival action Ps after the recording (about 250 updates); the
// coupling comes from each case.
constexpr const char* kScenario = R"({
  "updates": 9000, "summary": true, "stop_when_paused": true,
  "gauges": [{"file": "TERVANE-V1.gau"}],
  "timeline": [{"at": 300, "click": {"gauge": "TERVANE-V1.gau", "x": 225, "y": 235}})";
constexpr const char* kStatusClick =
    R"(, {"at": 300, "click": {"gauge": "TERVANE-V1.gau", "x": 20, "y": 240}})";

// Coupled by the pilot's click on Status:, or by the coupling request that
// tervane-sim fly --couple writes into the unit's status area.
struct Coupling {
  const char* how;
  bool byRequest;
};

void PrintTo(const Coupling& coupling, std::ostream* out) { *out << coupling.how; }

class FlightGearFlight : public ::testing::TestWithParam<Coupling> {};

INSTANTIATE_TEST_SUITE_P(, FlightGearFlight,
                         ::testing::Values(Coupling{"StatusClick", false},
                                           Coupling{"CouplingRequest", true}),
                         [](const auto& info) { return std::string(info.param.how); });

TEST_P(FlightGearFlight, ACoupledUnitSequencesBothLegsAndPausesFlightGear) {
  const Coupling coupling = GetParam();
  testsupport::TempFolder dir("fg-flight");
  fs::create_directory_symlink(fs::path(SIM_DIR) / "Gauges", dir.path() / "Gauges");
  std::ofstream(dir.path() / "TERVANE.dat", std::ios::binary) << kProgram;

  host::Host panel(dir.path().string());
  const AircraftMapping& c172p = *FindAircraft("c172p");
  fgtest::StandInFlightGear peer(c172p);
  BridgeSettings settings;
  settings.listenPort = 0;
  settings.sendPort = peer.InputPort();
  Bridge bridge(panel.Sim(), settings);
  peer.AimAt(bridge.ListenPort());

  // Lockstep: one line per step, the clock at FlightGear's 20 frames a second.
  std::vector<std::string> recording =
      fgtest::StandInFlightGear::Recording(FIXTURES "/c172p-bikf-start.txt");
  size_t played = 0;
  double now = 0;
  panel.SetKeyEventObserver(
      [&](const host::KeyEventRecord& e) { bridge.OnKeyEvent(e.eventId, e.value, now); });
  host::RunOptions options;
  host::FlightSummary summary;
  options.summary = &summary;
  std::string requestRefused = "not asked";
  options.pace = [&] {
    if (coupling.byRequest && panel.UpdateCount() == 300) requestRefused = host::RequestCoupling();
    for (int steps = 0; bridge.DueUpdates() == 0; ++steps) {
      if (steps > 1000) return false;  // the bridge stopped taking lines
      now += 0.05;
      if (played < recording.size()) {
        peer.SendLine(recording[played++]);
        if (played == recording.size()) {
          // The pilot trims for 100 knots as the recording ends.
          if (ParseSample(recording.back(), c172p, &peer.aircraft) != Verdict::kGood) return false;
          peer.aircraft.trueKt = 100;
        }
      } else {
        peer.ReceiveCommands();
        peer.Fly(0.05);
        peer.Send(peer.aircraft);
      }
      bridge.Poll(now);
    }
    bridge.TakeUpdate();
    return true;
  };
  host::Scenario scenario = host::ParseScenario(
      std::string(kScenario) + (coupling.byRequest ? "" : kStatusClick) + "]}", "fg-flight.json");
  uint64_t updates = host::RunScenario(panel, scenario, options);
  ASSERT_EQ(played, recording.size());
  if (coupling.byRequest) EXPECT_EQ(requestRefused, "");

  EXPECT_LT(updates, 9000u) << "never arrived";
  EXPECT_EQ(summary.LegsSequenced(), 2);
  EXPECT_TRUE(summary.Arrived());
  ASSERT_EQ(summary.Waypoints().size(), 3u);
  EXPECT_LT(summary.Waypoints()[1].closestNm, 0.5) << summary.Report(panel);
  EXPECT_LT(summary.Waypoints()[2].closestNm, 0.5) << summary.Report(panel);
  // The unit's commands reached FlightGear: engaged, heading hold, and at the
  // last waypoint the pause.
  peer.ReceiveCommands();
  EXPECT_TRUE(peer.aircraft.engaged);
  EXPECT_TRUE(peer.aircraft.headingHold);
  EXPECT_TRUE(peer.aircraft.frozen);
  EXPECT_EQ(bridge.Counts().RefusedTotal(), 0u);
  EXPECT_EQ(bridge.Counts().notStarted, 61u);
  EXPECT_GT(bridge.Counts().commandsSent, 2u);
  panel.KillAll();
}

}  // namespace
