// Where the broker is: mqtt://HOST[:PORT] (plain, port 1883 by default) or
// mqtts://HOST[:PORT] (TLS, port 8883). HOST is a name, an IPv4 address, or an
// IPv6 address in brackets ([::1]). Nothing else is accepted: no user or password
// in the address (they belong in options, not in a process list), no path.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace arealink {

struct BrokerAddress {
  bool tls = false;
  std::string host;  // without brackets
  int port = 1883;

  std::string Url() const;  // the address written back, for messages
};

std::optional<BrokerAddress> ParseBrokerAddress(std::string_view url, std::string* why);

}  // namespace arealink
