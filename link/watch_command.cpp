// tervane-link watch: subscribes to the stations' states (tervane/+/state by default)
// and tells what arrives: a line for each of the first twenty stations heard and
// for every online message, a summary every ten seconds, and at the end the receive
// rate, the states missing from each station's sequence, and the latency from each
// state's "time" to its arrival (same clock on one machine; across machines, only
// as good as their clock synchronisation).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "commands.h"
#include "link/station_topics.h"
#include "refusal_log.h"
#include "station_publisher.h"

namespace arealink {
namespace {

// A state larger than this is not a state: 99 legs of long names stay far below.
constexpr size_t kMaxStateBytes = 64 * 1024;
constexpr size_t kMaxLatencySamples = 2'000'000;
constexpr size_t kMaxStations = 1'000'000;

double Percentile(std::vector<double>& values, double p) {
  if (values.empty()) return 0;
  size_t at = std::min(values.size() - 1, size_t(p * double(values.size())));
  std::nth_element(values.begin(), values.begin() + long(at), values.end());
  return values[at];
}

}  // namespace

int RunWatch(const WatchSettings& settings) {
  using Clock = std::chrono::steady_clock;
  RefusalLog refusals("tervane-link watch");
  ConnectionOptions options =
      MakeConnectionOptions(settings.broker, "tervane-watch-" + std::to_string(getpid()));
  int exitCode = kExitOk;
  uint64_t received = 0, onlineChanges = 0;
  // Each station's states by sequence number: the first and last seen and how many,
  // so that a state lost on the way shows as a gap.
  struct Heard {
    uint64_t first = 0, last = 0, count = 0;
  };
  std::map<std::string, Heard> heard;
  std::vector<double> latencies;
  MqttConnection* self = nullptr;
  ConnectionHandlers handlers = SayingHandlers(&exitCode);
  handlers.connected = [&] {
    Say("connected to " + options.broker.Url() + "; watching " + settings.topic);
    self->Subscribe(settings.topic);
    self->Subscribe(EveryStationTopic(StationTopic::kOnline));
  };
  handlers.lost = [&](const std::string& why) { Say(why + "; connecting again"); };
  handlers.subscribeRefused = [&](const std::string& topic, const std::string& why) {
    Say("the broker does not let this user read " + topic + ": " + why);
  };
  handlers.message = [&](std::string_view topic, std::span<const uint8_t> payload, bool retained) {
    uint64_t now = NowMs();
    if (topic.size() > kMaxTopicBytes) return refusals.Refuse("topic: too long");
    if (topic.starts_with("tervane/") && topic.ends_with("/online")) {
      std::string station(topic.substr(8, topic.size() - std::min(topic.size(), size_t(15))));
      std::string_view said(reinterpret_cast<const char*>(payload.data()), payload.size());
      if (!ValidStationName(station) || (said != kOnlinePayload && said != kOfflinePayload))
        return refusals.Refuse("online: not a station's online message");
      ++onlineChanges;
      std::printf("%s %s\n", station.c_str(), std::string(said).c_str());
      std::fflush(stdout);
      return;
    }
    if (payload.size() > kMaxStateBytes) return refusals.Refuse("state: too large");
    auto state = nlohmann::json::parse(payload.begin(), payload.end(), nullptr, false);
    if (state.is_discarded() || !state.is_object())
      return refusals.Refuse("state: not a JSON object");
    auto station = state.find("station");
    auto time = state.find("time");
    if (station == state.end() || !station->is_string() || time == state.end() ||
        !time->is_number_unsigned())
      return refusals.Refuse("state: no station or time");
    const std::string& name = station->get_ref<const std::string&>();
    if (!ValidStationName(name)) return refusals.Refuse("state: not a station name");
    ++received;
    // A retained state is as old as its station's last change: no measure of the way.
    if (!retained && latencies.size() < kMaxLatencySamples)
      latencies.push_back(double(int64_t(now) - int64_t(time->get<uint64_t>())));
    auto seq = state.find("seq");
    uint64_t sequence = seq != state.end() && seq->is_number_unsigned() ? seq->get<uint64_t>() : 0;
    auto it = heard.find(name);
    if (it == heard.end()) {
      if (heard.size() >= kMaxStations) return;
      it = heard.emplace(name, Heard{sequence, sequence, 0}).first;
      if (heard.size() <= 20) {
        std::printf("heard %s\n", name.c_str());
        std::fflush(stdout);
      }
    }
    Heard& h = it->second;
    h.first = std::min(h.first, sequence);
    h.last = std::max(h.last, sequence);
    ++h.count;
  };
  MqttConnection connection(options, handlers);
  self = &connection;

  const auto started = Clock::now();
  const auto end = Deadline(settings.seconds);
  auto lastReport = started;
  while (!stopRequested && Clock::now() < end) {
    connection.Run(50);
    if (Clock::now() - lastReport >= std::chrono::seconds(10)) {
      Say(std::to_string(heard.size()) + " stations heard, " + std::to_string(received) +
          " states received");
      lastReport = Clock::now();
    }
  }
  connection.Disconnect();
  double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  std::vector<double> sorted = latencies;
  // States missing between the first and the last heard of each station (a station
  // that restarted begins its numbers again, and its gap is not counted).
  uint64_t missing = 0;
  for (const auto& [name, h] : heard)
    if (h.last >= h.first && h.last - h.first + 1 > h.count)
      missing += h.last - h.first + 1 - h.count;
  std::printf(
      "received %llu states from %zu stations in %.1f s (%.0f per second), %llu missing; "
      "latency ms: p50 %.1f, p99 %.1f, max %.1f; %llu online messages; %s\n",
      (unsigned long long)received, heard.size(), seconds,
      seconds > 0 ? double(received) / seconds : 0.0, (unsigned long long)missing,
      Percentile(sorted, 0.50), Percentile(sorted, 0.99),
      sorted.empty() ? 0.0 : *std::max_element(sorted.begin(), sorted.end()),
      (unsigned long long)onlineChanges, refusals.Summary().c_str());
  if (settings.expectStations > 0 && int(heard.size()) < settings.expectStations) {
    Say("heard " + std::to_string(heard.size()) + " of the " +
        std::to_string(settings.expectStations) + " stations expected");
    if (exitCode == kExitOk) exitCode = kExitFailure;
  }
  return exitCode;
}

}  // namespace arealink
