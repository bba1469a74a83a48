// Reading a broker's address (link/broker_address.h).
#include "link/broker_address.h"

#include <cctype>
#include <charconv>

namespace arealink {
namespace {

// Letters, digits, dot, hyphen and underscore, which covers names and dotted IPv4.
bool HostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-' || c == '_';
}

}  // namespace

std::string BrokerAddress::Url() const {
  // Only a bracketed host can hold a colon, so such a host is written back in brackets.
  bool v6 = host.find(':') != std::string::npos;
  return std::string(tls ? "mqtts://" : "mqtt://") + (v6 ? "[" + host + "]" : host) + ":" +
         std::to_string(port);
}

std::optional<BrokerAddress> ParseBrokerAddress(std::string_view url, std::string* why) {
  BrokerAddress address;
  auto fail = [why](const char* text) -> std::optional<BrokerAddress> {
    if (why) *why = text;
    return std::nullopt;
  };
  // The scheme sets the default port: 1883 from the struct, or 8883 for TLS. A given port
  // overrides it.
  if (url.starts_with("mqtt://")) {
    url.remove_prefix(7);
  } else if (url.starts_with("mqtts://")) {
    url.remove_prefix(8);
    address.tls = true;
    address.port = 8883;
  } else {
    return fail("the broker's address starts with mqtt:// or mqtts://");
  }
  // An '@' anywhere in the rest is refused.
  if (url.find('@') != std::string_view::npos)
    return fail(
        "give the user name with --username and the password with --password-file, "
        "not in the address");
  std::string_view port;
  bool portGiven = false;
  // For example, "[::1]:1884" gives host "::1" and port text "1884". Dots are allowed for
  // IPv4-suffixed forms.
  if (url.starts_with("[")) {
    size_t close = url.find(']');
    if (close == std::string_view::npos) return fail("an IPv6 address lacks its ']'");
    address.host = std::string(url.substr(1, close - 1));
    for (char c : address.host)
      if (!(std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.'))
        return fail("not an IPv6 address inside the brackets");
    url.remove_prefix(close + 1);
    // After ']' only nothing or ":port" may follow.
    if (!url.empty() && !url.starts_with(":")) return fail("unexpected text after the address");
    if (!url.empty()) port = url.substr(1), portGiven = true;
  } else {
    // The host runs up to the first colon. "a:1:2" leaves port "1:2", which the end check below
    // refuses; "host:" leaves an empty port, which from_chars refuses.
    size_t colon = url.find(':');
    address.host = std::string(url.substr(0, colon));
    if (colon != std::string_view::npos) port = url.substr(colon + 1), portGiven = true;
    for (char c : address.host)
      if (!HostChar(c)) return fail("the host name holds a character a host name cannot hold");
  }
  if (address.host.empty()) return fail("the address names no host");
  if (portGiven) {
    int value = 0;
    auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
    // from_chars accepts a leading '-', so "-5" parses and then fails the range test. Trailing
    // text such as "1883/x" fails the end test, and overflow sets error.
    if (error != std::errc() || end != port.data() + port.size() || value < 1 || value > 65535)
      return fail("the port is not a number from 1 to 65535");
    address.port = value;
  }
  return address;
}

}  // namespace arealink
