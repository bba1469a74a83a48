// tervane-link simulate: N stations flying by themselves, each with a connection of
// its own (so that each has its own last will, as real stations do, and the broker
// carries as many connections as the fleet would), all driven by one thread with
// one poll() over their sockets. Station i publishes at phase i/N of each period,
// so the load is even instead of one burst a period.
#include <poll.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "commands.h"
#include "link/station_topics.h"
#include "simulated_unit.h"
#include "station_publisher.h"

namespace arealink {
namespace {

struct SimulatedStation {
  SimulatedStation(std::string name, uint32_t index, uint64_t seed, uint64_t session)
      : unit(index, seed), publisher(std::move(name), session) {}
  SimulatedUnit unit;
  StationPublisher publisher;
  std::unique_ptr<MqttConnection> connection;
};

// Every station's connection needs a descriptor: raise the soft limit to the hard one.
void AllowDescriptors(size_t wanted) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  if (limit.rlim_cur >= wanted + 64) return;
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
  if (limit.rlim_cur < wanted + 64)
    Say("note: only " + std::to_string(limit.rlim_cur) + " descriptors are allowed; " +
        std::to_string(wanted) + " stations may not all connect (ulimit -n)");
}

}  // namespace

int RunSimulate(const SimulateSettings& settings) {
  using Clock = std::chrono::steady_clock;
  AllowDescriptors(size_t(settings.stations));
  std::vector<std::unique_ptr<SimulatedStation>> fleet;
  int exitCode = kExitOk;
  size_t connected = 0;
  uint64_t session = NewSession();
  char name[128];
  for (int i = 0; i < settings.stations; ++i) {
    std::snprintf(name, sizeof name, "%s-%05d", settings.prefix.c_str(), i + 1);
    auto station = std::make_unique<SimulatedStation>(name, uint32_t(i), settings.seed, session);
    ConnectionOptions options =
        MakeConnectionOptions(settings.broker, std::string("tervane-") + name);
    options.will =
        ConnectionOptions::Will{TopicOf(name, StationTopic::kOnline), std::string(kOfflinePayload)};
    SimulatedStation* s = station.get();
    ConnectionHandlers handlers;
    handlers.connected = [s, &connected] {
      ++connected;
      s->publisher.Republish(*s->connection);
    };
    handlers.lost = [&connected](const std::string&) { --connected; };
    handlers.refused = [&exitCode](const std::string& why) {
      if (exitCode == kExitOk) Say("the broker refused a station's connection: " + why);
      exitCode = kExitBrokerRefused;
      stopRequested = 1;
    };
    station->connection = std::make_unique<MqttConnection>(options, handlers);
    fleet.push_back(std::move(station));
  }
  Say("simulating " + std::to_string(settings.stations) + " stations (" + settings.prefix +
      "-00001 ...) at " + std::to_string(settings.rateHz) + " Hz");

  const double periodSeconds = 1.0 / settings.rateHz;
  const auto started = Clock::now();
  const auto end = Deadline(settings.seconds);
  auto dueTime = [&](uint64_t tick) {  // tick: round * N + station index
    return started + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                         periodSeconds * double(tick) / double(settings.stations)));
  };
  uint64_t nextTick = 0;
  auto lastReport = started;
  std::vector<pollfd> polled;
  std::vector<MqttConnection*> owners;
  while (!stopRequested && Clock::now() < end) {
    polled.clear();
    owners.clear();
    for (auto& s : fleet) {
      int socket = s->connection->Socket();
      if (socket < 0) {
        s->connection->HandleEvents(false, false);  // connects when a try is due
        continue;
      }
      polled.push_back({socket, short(POLLIN | (s->connection->WantsWrite() ? POLLOUT : 0)), 0});
      owners.push_back(s->connection.get());
    }
    auto wait = std::chrono::ceil<std::chrono::milliseconds>(dueTime(nextTick) - Clock::now());
    poll(polled.data(), polled.size(), int(std::clamp<long long>(wait.count(), 0, 50)));
    for (size_t i = 0; i < polled.size(); ++i)
      owners[i]->HandleEvents(polled[i].revents & (POLLIN | POLLHUP | POLLERR),
                              polled[i].revents & POLLOUT);
    // Every station whose time has come flies on and publishes.
    auto now = Clock::now();
    while (dueTime(nextTick) <= now) {
      SimulatedStation& s = *fleet[nextTick % fleet.size()];
      s.unit.Advance(nextTick < fleet.size() ? 0.0 : periodSeconds);
      s.publisher.Offer(*s.connection, UnitPresence::kRunning, s.unit.Com(), s.unit.Pgr(), NowMs());
      ++nextTick;
    }
    if (now - lastReport >= std::chrono::seconds(5)) {
      uint64_t messages = 0;
      for (auto& s : fleet) messages += s->publisher.MessagesSent();
      Say(std::to_string(connected) + " of " + std::to_string(fleet.size()) +
          " stations connected, " + std::to_string(messages) + " messages sent");
      lastReport = now;
    }
  }

  uint64_t messages = 0, bytes = 0;
  for (auto& s : fleet) {
    if (s->connection->Connected()) s->publisher.SayOffline(*s->connection);
    messages += s->publisher.MessagesSent();
    bytes += s->publisher.BytesSent();
  }
  for (auto& s : fleet) {
    for (int i = 0; i < 5 && s->connection->WantsWrite(); ++i) s->connection->Run(5);
    s->connection->Disconnect();
  }
  double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  std::printf("%d stations published %llu messages, %llu bytes in %.1f s (%.0f messages/s)\n",
              settings.stations, (unsigned long long)messages, (unsigned long long)bytes, seconds,
              seconds > 0 ? double(messages) / seconds : 0.0);
  return exitCode;
}

}  // namespace arealink
