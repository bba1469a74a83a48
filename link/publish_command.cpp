// tervane-link publish: the running unit's areas, looked at every 10 ms and published
// under tervane/<station>/ on every change (at most `rate` times a second); with
// --accept-requests the requests that arrive on .../request are written into the
// unit's COM_AREA.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <set>
#include <stdexcept>

#include "commands.h"
#include "link/station_topics.h"
#include "link/unit_request.h"
#include "refusal_log.h"
#include "station_publisher.h"
#include "unit_areas.h"

namespace arealink {

int RunPublish(const PublishSettings& settings) {
  using Clock = std::chrono::steady_clock;
  RefusalLog refusals("tervane-link publish");
  UnitAreas areas(settings.acceptRequests);
  StationPublisher publisher(settings.station, NewSession(), settings.acceptRequests);
  ConnectionOptions options = MakeConnectionOptions(
      settings.broker, "tervane-publish-" + settings.station + "-" + std::to_string(getpid()));
  options.will = ConnectionOptions::Will{TopicOf(settings.station, StationTopic::kOnline),
                                         std::string(kOfflinePayload)};
  const std::string requestTopic = TopicOf(settings.station, StationTopic::kRequest);
  uint64_t requestsTaken = 0;
  int exitCode = kExitOk;
  bool saidWaiting = false;

  MqttConnection* self = nullptr;
  ConnectionHandlers handlers = SayingHandlers(&exitCode);
  handlers.connected = [&] {
    Say("connected to " + options.broker.Url() + "; publishing station " + settings.station +
        " under tervane/" + settings.station + "/");
    if (settings.acceptRequests) self->Subscribe(requestTopic);
    publisher.Republish(*self);
  };
  handlers.lost = [&](const std::string& why) {
    Say(why + "; connecting again (the last state is published again then)");
  };
  std::set<std::string> refusedTopics;  // our own few topics: bounded
  handlers.publishRefused = [&](const std::string& topic, const std::string& why) {
    if (refusedTopics.insert(topic).second)
      Say("the broker refused to take " + topic + ": " + why + " (its access list must let user '" +
          options.username + "' write tervane/" + settings.station + "/#)");
  };
  handlers.subscribeRefused = [&](const std::string& topic, const std::string& why) {
    Say("the broker does not let this station read " + topic + ": " + why +
        "; requests cannot reach the unit");
  };
  handlers.message = [&](std::string_view topic, std::span<const uint8_t> payload, bool) {
    if (topic != requestTopic) return;
    std::string why;
    auto request = DecodeRequest(payload, &why);
    if (!request) {
      refusals.Refuse("request: " + why);
      return;
    }
    if (request->kind == UnitRequest::Kind::kProbe) return;  // a page checking it may write
    sys::SharedArea* com = areas.ComForWriting();
    if (!com || !WriteRequest(com, *request)) {
      refusals.Refuse("request: no unit to take it");
      return;
    }
    ++requestsTaken;
  };
  MqttConnection connection(options, handlers);
  self = &connection;

  // The areas are looked at every 10 ms, so that a change goes out at once; it is
  // published at most `rate` times a second, and at least once a second (the state's
  // legs come due). COM_AREA is read each time (118 bytes); the program table when
  // COM_AREA changed (a new program changes its checksum) and once a second.
  const auto period = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(1.0 / settings.rateHz));
  const auto pollPeriod = std::min<Clock::duration>(std::chrono::milliseconds(10), period);
  const auto started = Clock::now();
  const auto end = Deadline(settings.seconds);
  auto nextPoll = started;
  auto lastOffer = Clock::time_point{};
  auto programReadAt = Clock::time_point{};
  ComArea com{}, offeredCom{};
  PgrArea pgr{};
  UnitPresence offeredPresence = UnitPresence::kNone;
  bool offeredOnce = false;
  while (!stopRequested && Clock::now() < end) {
    // Rounded up: a wait of 0 ms for the last fraction of a millisecond would spin.
    auto wait = std::chrono::ceil<std::chrono::milliseconds>(nextPoll - Clock::now());
    connection.Run(int(std::clamp<long long>(wait.count(), 0, 10)));
    auto now = Clock::now();
    if (now < nextPoll) continue;
    nextPoll += pollPeriod;
    if (nextPoll < now) nextPoll = now + pollPeriod;

    UnitPresence presence = areas.ReadCom(&com);
    bool changed = !offeredOnce || presence != offeredPresence ||
                   std::memcmp(&com, &offeredCom, sizeof com) != 0;
    if (presence != UnitPresence::kNone &&
        (changed || now - programReadAt >= std::chrono::seconds(1))) {
      areas.ReadPgr(&pgr);
      programReadAt = now;
    }
    if (presence == UnitPresence::kNone && !saidWaiting) {
      Say("no unit holds the areas on this machine yet; publishing it as gone until one does");
      saidWaiting = true;
    } else if (presence != UnitPresence::kNone && saidWaiting) {
      Say("a unit holds the areas");
      saidWaiting = false;
    }
    if ((changed && now - lastOffer >= period) || now - lastOffer >= std::chrono::seconds(1)) {
      publisher.Offer(connection, presence, com, pgr, NowMs());
      lastOffer = now;
      offeredCom = com;
      offeredPresence = presence;
      offeredOnce = true;
    }
  }

  if (connection.Connected()) {
    publisher.SayOffline(connection);
    for (int i = 0; i < 20 && connection.WantsWrite(); ++i) connection.Run(10);
  }
  connection.Disconnect();
  double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  std::printf(
      "published %llu messages, %llu bytes in %.1f s (%.0f bytes/s); %llu requests taken; %s\n",
      (unsigned long long)publisher.MessagesSent(), (unsigned long long)publisher.BytesSent(),
      seconds, seconds > 0 ? double(publisher.BytesSent()) / seconds : 0.0,
      (unsigned long long)requestsTaken, refusals.Summary().c_str());
  return exitCode;
}

}  // namespace arealink
