// tervane-link mirror: one station's areas, recreated in this machine's shared memory
// (area_mirror.h); with --forward-requests the requests peers leave in the mirrored
// COM_AREA go to the station on .../request.
#include <unistd.h>

#include <chrono>

#include "area_mirror.h"
#include "commands.h"
#include "link/station_topics.h"

namespace arealink {

// The areas are opened before any network work, so a machine where they are already held fails at
// once. The client id carries the process id: a broker drops an older client when a new one
// connects with the same id, so two mirrors of one station would otherwise push each other off.
int RunMirror(const MirrorSettings& settings) {
  using Clock = std::chrono::steady_clock;
  RefusalLog refusals("tervane-link mirror");
  AreaMirror mirror(settings.station, settings.forwardRequests, refusals);
  ConnectionOptions options = MakeConnectionOptions(
      settings.broker, "tervane-mirror-" + settings.station + "-" + std::to_string(getpid()));
  std::string why;
  // Any failure to open is reported as exit status 4, the one the footer gives for areas already
  // held here.
  if (!mirror.Open(&why)) {
    Say("cannot mirror: " + why);
    return kExitAreasHeld;
  }
  const std::string requestTopic = TopicOf(settings.station, StationTopic::kRequest);
  int exitCode = kExitOk;
  uint64_t forwarded = 0, unsent = 0;
  bool wasOnline = false;

  // The handlers are built before the connection exists. The connected handler reaches it through
  // this pointer, which is set right after construction; callbacks only fire from Run, which comes
  // later.
  MqttConnection* self = nullptr;
  // exitCode is handed to SayingHandlers by address, so those handlers can change what this
  // function returns.
  ConnectionHandlers handlers = SayingHandlers(&exitCode);
  handlers.connected = [&] {
    Say("connected to " + options.broker.Url() + "; mirroring station " + settings.station);
    // The client uses a clean session, so subscriptions do not survive a reconnection. They are
    // made again on every connect.
    for (StationTopic what : {StationTopic::kOnline, StationTopic::kCom, StationTopic::kPgr})
      self->Subscribe(TopicOf(settings.station, what));
  };
  handlers.lost = [&](const std::string& reason) {
    Say(reason + "; the mirrored areas keep the last state while connecting again");
  };
  handlers.subscribeRefused = [&](const std::string& topic, const std::string& reason) {
    Say("the broker does not let this user read " + topic + ": " + reason);
  };
  // Each refused topic is reported only once. Only the request topic is published here, so there
  // is at most one such message.
  std::set<std::string> refusedTopics;
  handlers.publishRefused = [&](const std::string& topic, const std::string& reason) {
    if (refusedTopics.insert(topic).second)
      Say("the broker refused the request on " + topic + ": " + reason +
          " (its access list decides who may drive the unit)");
  };
  // The retained flag is ignored: a retained area record is taken like a live one. A change of the
  // station's online state is printed only when it flips.
  handlers.message = [&](std::string_view topic, std::span<const uint8_t> payload, bool) {
    mirror.Take(topic, payload);
    if (mirror.StationOnline() != wasOnline) {
      wasOnline = mirror.StationOnline();
      Say("station " + settings.station + (wasOnline ? " is online" : " is offline"));
    }
  };
  MqttConnection connection(options, handlers);
  self = &connection;

  const auto end = Deadline(settings.seconds);
  while (!stopRequested && Clock::now() < end) {
    connection.Run(20);
    // Without forwarding, requests are never collected, so whatever peers write stays in the
    // mirrored area.
    if (!settings.forwardRequests) continue;
    for (const UnitRequest& request : mirror.CollectRequests()) {
      // A request is sent unretained, so a station that connects later never sees an old one. A
      // failed send drops the request and is counted; only the first failure is reported.
      if (connection.Publish(requestTopic, EncodeRequest(request), false)) {
        ++forwarded;
      } else if (unsent++ == 0) {
        Say("a request could not be sent (no connection to the broker); requests are not kept");
      }
    }
  }
  // After the mirror is closed, up to 20 rounds of 10 ms (about 200 ms) let queued packets reach
  // the socket before the clean disconnect.
  mirror.Close();
  for (int i = 0; i < 20 && connection.WantsWrite(); ++i) connection.Run(10);
  connection.Disconnect();
  std::printf("wrote %llu area records; forwarded %llu requests (%llu not sent); %s\n",
              (unsigned long long)mirror.Written(), (unsigned long long)forwarded,
              (unsigned long long)unsent, refusals.Summary().c_str());
  return exitCode;
}

}  // namespace arealink
