// The two UDP channels to FlightGear on loopback: lines arrive on a bound port,
// commands leave for FlightGear's input port. Never blocks unless asked to wait.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace host::flightgear {

class UdpLink {
 public:
  // Binds `address`:`listenPort` (0: a free port, for tests) and aims commands at
  // `address`:`sendPort`. Throws std::runtime_error naming the port on failure.
  UdpLink(const std::string& address, uint16_t listenPort, uint16_t sendPort);
  ~UdpLink();
  UdpLink(const UdpLink&) = delete;
  UdpLink& operator=(const UdpLink&) = delete;

  uint16_t ListenPort() const { return listenPort_; }

  // The next waiting datagram. False when none is waiting. A datagram longer than
  // `maxBytes` comes back empty with `oversized` set; nothing of it is kept.
  bool Receive(std::string* datagram, size_t maxBytes, bool* oversized);

  // Waits up to `timeoutMs` for a datagram to arrive; true when one is waiting.
  bool WaitReadable(int timeoutMs) const;

  // Sends one datagram; false when the system refused it (FlightGear not
  // listening is not a refusal on UDP).
  bool Send(std::string_view datagram);

 private:
  int socket_ = -1;
  uint16_t listenPort_ = 0;
  std::string address_;
  uint16_t sendPort_ = 0;
};

}  // namespace host::flightgear
