// A stand-in for FlightGear on 127.0.0.1: it sends lines to the bridge and reads
// the bridge's commands on its own UDP port, as fgfs does with the generic
// protocol. It plays lines recorded from a real fgfs, then flies a point-mass
// aircraft that obeys the commands: with the autopilot engaged and heading hold
// on it turns toward the heading bug at standard rate.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "flight_model.h"
#include "packets.h"

namespace fgtest {

using host::flightgear::AircraftMapping;
using host::flightgear::Sample;

class StandInFlightGear {
 public:
  explicit StandInFlightGear(const AircraftMapping& aircraft) : aircraft_(aircraft) {
    socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in local = Loopback(0);
    if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
      throw std::runtime_error("stand-in FlightGear: cannot bind");
    socklen_t size = sizeof local;
    ::getsockname(socket_, reinterpret_cast<sockaddr*>(&local), &size);
    inputPort_ = ntohs(local.sin_port);
  }
  ~StandInFlightGear() { ::close(socket_); }

  uint16_t InputPort() const { return inputPort_; }
  void AimAt(uint16_t bridgePort) { bridgePort_ = bridgePort; }

  void SendLine(std::string_view line) const {
    sockaddr_in peer = Loopback(bridgePort_);
    ::sendto(socket_, line.data(), line.size(), 0, reinterpret_cast<sockaddr*>(&peer), sizeof peer);
  }
  void Send(const Sample& sample) const {
    SendLine(host::flightgear::FormatSample(sample, aircraft_));
  }

  // Every command line waiting, oldest first; each is also applied to `aircraft`.
  std::vector<std::string> ReceiveCommands() {
    std::vector<std::string> lines;
    char buffer[2048];
    for (ssize_t n; (n = ::recv(socket_, buffer, sizeof buffer, 0)) > 0;) {
      lines.emplace_back(buffer, size_t(n));
      Obey(lines.back());
    }
    return lines;
  }

  // The point-mass aircraft, FlightGear's view of it.
  Sample aircraft;

  // Advances the point mass by `seconds` of simulated time.
  void Fly(double seconds) {
    aircraft.simTime += seconds;
    if (aircraft.frozen) return;
    double trueHeading = aircraft.headingMagnetic + aircraft.variationEast;
    if (aircraft.engaged && aircraft.headingHold) {
      double wanted = aircraft.headingBug + aircraft.variationEast;
      double turn = std::remainder(wanted - trueHeading, 360.0);
      double step = host::kStandardRateDegPerSec * seconds;
      trueHeading += std::fabs(turn) <= step ? turn : std::copysign(step, turn);
    }
    aircraft.headingMagnetic = std::fmod(trueHeading - aircraft.variationEast + 720.0, 360.0);
    double radians = trueHeading * M_PI / 180.0;
    double knotsNorth =
        aircraft.trueKt * std::cos(radians) - aircraft.windFromNorthFps * 3600.0 / 6076.12;
    double knotsEast =
        aircraft.trueKt * std::sin(radians) - aircraft.windFromEastFps * 3600.0 / 6076.12;
    double distanceNm = std::hypot(knotsNorth, knotsEast) * seconds / 3600.0;
    double track = std::atan2(knotsEast, knotsNorth) * 180.0 / M_PI;
    host::GreatCircleStep(aircraft.latitude, aircraft.longitude, track, distanceNm,
                          &aircraft.latitude, &aircraft.longitude);
    aircraft.trackTrue = std::fmod(track + 360.0, 360.0);
    aircraft.groundSpeedKt = std::hypot(knotsNorth, knotsEast);
  }

  // Lines recorded from a real fgfs (tests/flightgear/fixtures).
  static std::vector<std::string> Recording(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("no recording " + path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) lines.push_back(line + "\n");
    return lines;
  }

 private:
  static sockaddr_in Loopback(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
  }

  // Sets the properties a command line writes, in the order of the input fields.
  void Obey(const std::string& line) {
    std::vector<host::flightgear::Field> fields = host::flightgear::InputFields(aircraft_);
    std::vector<std::string> values;
    size_t start = 0;
    for (size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1)
      values.push_back(line.substr(start, comma - start));
    values.push_back(line.substr(start, line.find('\n', start) - start));
    if (values.size() != fields.size()) throw std::runtime_error("bad command line: " + line);
    for (size_t i = 0; i < fields.size(); ++i) {
      std::string_view name = fields[i].name;
      const std::string& v = values[i];
      // FlightGear creates a property that is written: it is there from now on.
      std::erase(aircraft.absent, std::string(name == "engage" ? "engaged" : name));
      if (name == "engage") {
        aircraft.engaged = v == "1";
      } else if (name == "heading-hold") {
        if (!aircraft_.headingMode.empty()) {
          aircraft.headingModeText = v;
          aircraft.headingHold = v == aircraft_.headingMode;
          if (aircraft_.engageNode.empty()) aircraft.engaged = !v.empty();
        } else {
          aircraft.headingHold = v == "1";
        }
      } else if (name == "heading-bug") {
        aircraft.headingBug = std::stod(v);
      } else if (name == "transponder") {
        aircraft.transponder = std::stoi(v);
      } else if (name == "frozen") {
        aircraft.frozen = v == "1";
      }
    }
  }

  AircraftMapping aircraft_;
  int socket_ = -1;
  uint16_t inputPort_ = 0;
  uint16_t bridgePort_ = 0;
};

}  // namespace fgtest
