/*
 * Owns one nonblocking IPv4 UDP socket bound to address:listenPort, and sends to the same address
 * at sendPort. The constructor throws on a bad address, socket or bind failure. Receive takes one
 * datagram at a time and WaitReadable blocks for one up to a timeout.
 */
#include "udp_link.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace host::flightgear {

static sockaddr_in Endpoint(const std::string& address, uint16_t port) {
  sockaddr_in endpoint{};
  endpoint.sin_family = AF_INET;
  endpoint.sin_port = htons(port);
  if (inet_pton(AF_INET, address.c_str(), &endpoint.sin_addr) != 1)
    throw std::runtime_error("FlightGear bridge: '" + address + "' is not an IPv4 address");
  return endpoint;
}

UdpLink::UdpLink(const std::string& address, uint16_t listenPort, uint16_t sendPort)
    : address_(address), sendPort_(sendPort) {
  sockaddr_in local = Endpoint(address, listenPort);
  socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (socket_ < 0)
    throw std::runtime_error(std::string("FlightGear bridge: socket: ") + strerror(errno));
  // The destructor does not run when the constructor throws, so the socket is closed here; errno
  // is saved first because close may change it.
  if (::bind(socket_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
    int error = errno;
    ::close(socket_);
    throw std::runtime_error("FlightGear bridge: cannot listen on " + address + ":" +
                             std::to_string(listenPort) + ": " + strerror(error));
  }
  // With listenPort 0 the kernel picks the port; reading it back makes listenPort_ the real one.
  socklen_t size = sizeof local;
  ::getsockname(socket_, reinterpret_cast<sockaddr*>(&local), &size);
  listenPort_ = ntohs(local.sin_port);
}

UdpLink::~UdpLink() {
  if (socket_ >= 0) ::close(socket_);
}

bool UdpLink::Receive(std::string* datagram, size_t maxBytes, bool* oversized) {
  std::vector<char> buffer(maxBytes + 1);
  // MSG_TRUNC makes recv report the datagram's whole length, so an oversized one
  // is known as such rather than read as its first bytes.
  ssize_t n = ::recv(socket_, buffer.data(), buffer.size(), MSG_TRUNC);
  // Also false when nothing is waiting, since the socket is nonblocking. With maxBytes 1024, a
  // 1500-byte datagram gives n = 1500: true, oversized, datagram empty.
  if (n < 0) return false;
  *oversized = size_t(n) > maxBytes;
  if (*oversized)
    datagram->clear();
  else
    datagram->assign(buffer.data(), size_t(n));
  return true;
}

bool UdpLink::WaitReadable(int timeoutMs) const {
  pollfd fd{socket_, POLLIN, 0};
  // A negative timeout waits indefinitely; 0 returns at once.
  return ::poll(&fd, 1, timeoutMs) > 0 && (fd.revents & POLLIN);
}

bool UdpLink::Send(std::string_view datagram) {
  sockaddr_in peer = Endpoint(address_, sendPort_);
  ssize_t n = ::sendto(socket_, datagram.data(), datagram.size(), 0,
                       reinterpret_cast<sockaddr*>(&peer), sizeof peer);
  // A partial send counts as failure.
  return n == ssize_t(datagram.size());
}

}  // namespace host::flightgear
