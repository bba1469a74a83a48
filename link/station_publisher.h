// What one station publishes, given its unit's two areas as read: the areas' exact
// bytes in envelopes on .../com and .../pgr, each only when it changed; the decoded
// state on .../state after every change (with the program's legs when the program
// changed, and at least every ten seconds for subscribers that came late); and the
// birth message on .../online. Every message is retained, QoS 1. After a reconnect
// the last of each is sent again unchanged (the same sequence numbers), so a broker
// that lost its retained messages has them back, and a mirror that already took
// them sees duplicates, not news.
//
// The tervane-link publisher feeds it from the real areas; the fleet simulator
// feeds it from simulated units.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "link/envelope.h"
#include "link/unit_state_json.h"
#include "mqtt_connection.h"
#include "wire/shared_areas.h"

namespace arealink {

class StationPublisher {
 public:
  // `takesRequests`: the station writes what arrives on .../request into its unit
  // (the state says so, for pages that offer requests).
  StationPublisher(std::string station, uint64_t session, bool takesRequests = false);

  const std::string& Station() const { return station_; }

  // The areas as read at `nowMs` (milliseconds since the epoch). With kNone the
  // areas' content is ignored: the last COM record goes out with model code 0, as a
  // unit leaves it when it unloads.
  void Offer(MqttConnection& connection, UnitPresence presence, const ComArea& com,
             const PgrArea& pgr, uint64_t nowMs);
  // The birth message and the last of every message, after a (re)connect.
  void Republish(MqttConnection& connection);
  // "offline" on .../online, for a clean end (the broker sends it itself as the
  // last will when the connection dies).
  void SayOffline(MqttConnection& connection);

  uint64_t MessagesSent() const { return messages_; }
  uint64_t BytesSent() const { return bytes_; }  // payloads and topics

 private:
  void Send(MqttConnection& connection, const std::string& topic, std::span<const uint8_t> payload);

  std::string station_;
  uint64_t session_;
  bool takesRequests_;
  uint64_t comSequence_ = 0, pgrSequence_ = 0, stateSequence_ = 0;
  std::optional<ComArea> lastCom_;
  std::optional<PgrArea> lastPgr_;
  UnitPresence lastPresence_ = UnitPresence::kNone;
  bool presenceSent_ = false;
  std::vector<uint8_t> comMessage_, pgrMessage_;
  std::string stateMessage_;
  uint64_t legsSentAtMs_ = 0;
  // The last two distinct positions, for the ground track.
  std::optional<std::pair<GeoCoord, GeoCoord>> lastPosition_;
  std::optional<double> track_;
  uint64_t messages_ = 0, bytes_ = 0;
};

// A session number for a publisher that starts now: random, so that a restarted
// publisher's sequence starts a new stream instead of going backwards in the old one.
uint64_t NewSession();

// Milliseconds since the epoch.
uint64_t NowMs();

}  // namespace arealink
