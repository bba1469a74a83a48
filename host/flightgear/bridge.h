// The FlightGear bridge: the simulator variables come from a running FlightGear
// and the units' key events go back to it, in place of the host's flight model.
//
// FlightGear sends one line per frame (packets.h). Every line is checked whole; a
// refused one is counted and changes nothing. Panel updates are paced by
// FlightGear's simulated time, 18 per simulated second, so its speed-up runs a
// flight faster and its pause stops the units. Commands are sent when a unit
// changes something and repeated slowly until FlightGear shows the change; every
// other field of a command packet carries FlightGear's own present value, so the
// bridge never overrides what the pilot does in FlightGear.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "aircraft_mapping.h"
#include "packets.h"
#include "udp_link.h"

namespace host {
class SimState;
}

namespace host::flightgear {

struct BridgeSettings {
  // FlightGear's aircraft name; one without a mapping is flown for data only.
  std::string aircraft = "c172p";
  std::vector<AircraftMapping> mappings = BuiltInMappings();  // LoadMappings() adds files
  std::string address = "127.0.0.1";
  uint16_t listenPort = 5501;  // FlightGear's output goes here
  uint16_t sendPort = 5502;    // FlightGear's input listens here
  double lostAfterSeconds = 2.0;
  double resendEverySeconds = 1.0;
  double giveUpAfterSeconds = 5.0;  // a command FlightGear never shows is dropped then
  int maxCatchUpUpdates = 90;       // updates run at most for one jump of simulated time
};

struct BridgeCounts {
  uint64_t good = 0;
  uint64_t notStarted = 0;
  std::array<uint64_t, 6> refused{};  // by Verdict
  uint64_t late = 0;                  // older simulated time than a line already applied
  uint64_t commandsSent = 0;
  uint64_t commandsUnconfirmed = 0;  // given up after giveUpAfterSeconds
  uint64_t skippedUpdates = 0;       // beyond maxCatchUpUpdates
  uint64_t RefusedTotal() const;
};

class Bridge {
 public:
  // Opens the channels; throws std::runtime_error for an aircraft name FlightGear
  // would not take or a port that cannot be bound.
  Bridge(SimState& sim, const BridgeSettings& settings);

  // Reads every waiting line without blocking, applies the good ones in order,
  // and checks for silence. `now` is a steady clock in seconds.
  void Poll(double now);
  // Waits up to `timeoutMs` for a line (for the headless loop).
  bool Wait(int timeoutMs) const { return link_.WaitReadable(timeoutMs); }

  // Panel updates made due by FlightGear's simulated time and not yet taken.
  int DueUpdates() const { return due_; }
  void TakeUpdate() {
    if (due_ > 0) --due_;
  }

  // A key event a unit sent (after the host applied it to its own variables).
  void OnKeyEvent(uint32_t eventId, uint32_t value, double now);

  bool Connected() const { return latest_.has_value(); }
  bool Lost() const { return lost_; }
  const Sample* Latest() const { return latest_ ? &*latest_ : nullptr; }
  const BridgeCounts& Counts() const { return counts_; }
  uint16_t ListenPort() const { return link_.ListenPort(); }
  const AircraftMapping& Aircraft() const { return aircraft_; }
  // Simulated seconds per real second over the last few seconds (1 before that).
  double SpeedUp() const { return speedUp_; }
  // One line for a status bar: waiting, lost, or what FlightGear sends now.
  std::string StatusLine() const;

  // Told once when FlightGear goes silent ("FlightGear lost ...") and once when it
  // is back; the program prints it and the panel window shows it.
  void SetStatusObserver(std::function<void(const std::string&)> observer) {
    statusObserver_ = std::move(observer);
  }

 private:
  // A change a unit asked for and FlightGear has not shown yet.
  template <typename T>
  struct Pending {
    std::optional<T> value;
    double since = 0;
  };

  void Heard(double now);
  void Accept(const std::string& line, double now);
  void MeasureSpeedUp(const Sample& sample, double now);
  void Pace(const Sample& sample);
  void CheckSilence(double now);
  void Settle(double now);  // drops confirmed and expired commands
  void ShowPending();
  void SendCommand(double now);
  bool AnyPending() const;
  void Tell(const std::string& message);
  void TellMissing(const Sample& sample);

  SimState& sim_;
  BridgeSettings settings_;
  AircraftMapping aircraft_;
  bool toldNoCoupling_ = false;
  UdpLink link_;
  BridgeCounts counts_;
  std::optional<Sample> latest_;
  double lastLineAt_ = 0;
  double speedUp_ = 1.0;
  double markWall_ = 0, markSim_ = 0;  // where the speed-up is measured from
  bool lost_ = false;
  // Pacing: updates owed since the first good line.
  double anchorSimTime_ = 0;
  int64_t scheduled_ = 0;
  int due_ = 0;
  // Commands.
  Pending<bool> engage_, headingHold_, frozen_;
  Pending<double> headingBug_;
  Pending<int> transponder_;
  double lastSentAt_ = -1e9;
  std::function<void(const std::string&)> statusObserver_;
  std::vector<std::string> toldMissing_;        // fields already told absent
  std::map<std::string, double> missingSince_;  // absent field -> simulated time first absent
  bool toldTrueSource_ = false;
};

}  // namespace host::flightgear
