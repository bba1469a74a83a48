// One station's publications (station_publisher.h).
#include "station_publisher.h"

#include <chrono>
#include <cstring>
#include <random>

#include "link/station_topics.h"
#include "wire/unit_geometry.h"

namespace arealink {
namespace {

// Legs go out with the state at least this often, for subscribers that joined late
// and hold a retained state without them.
constexpr uint64_t kLegsEveryMs = 10000;
// A position must move this far before it gives a new track (nautical miles).
constexpr double kTrackStepNm = 0.05;

// Views the record's bytes in place without copying, so the span is valid only while the record
// lives; each caller passes it straight on to EncodeEnvelope or Send.
std::span<const uint8_t> BytesOf(const void* record, size_t size) {
  return {static_cast<const uint8_t*>(record), size};
}

// Compares the coordinates' bytes rather than their decoded degrees, so any difference in
// representation counts as a move.
bool SameCoord(const GeoCoord& a, const GeoCoord& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

// The first draw fills the high 32 bits; the second draw and the steady clock's count are XORed
// over the whole value.
uint64_t NewSession() {
  std::random_device device;
  return (uint64_t(device()) << 32) ^ device() ^
         uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
}

// Wall-clock time, not steady time, so a state's "time" can be compared with a receiver's own
// NowMs; it jumps when the system clock is set.
uint64_t NowMs() {
  return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count());
}

StationPublisher::StationPublisher(std::string station, uint64_t session, bool takesRequests)
    : station_(std::move(station)), session_(session), takesRequests_(takesRequests) {}

void StationPublisher::Send(MqttConnection& connection, const std::string& topic,
                            std::span<const uint8_t> payload) {
  // Retained on every publish. Only publishes that the connection accepts count towards the
  // totals, and the byte total includes the topic's length.
  if (!connection.Publish(topic, payload, true)) return;
  ++messages_;
  bytes_ += payload.size() + topic.size();
}

void StationPublisher::Offer(MqttConnection& connection, UnitPresence presence, const ComArea& read,
                             const PgrArea& pgr, uint64_t nowMs) {
  // With kNone the last COM record goes out again with model code 0, or a value-initialised record
  // if none was ever sent. The resulting byte change is published once, and identical later calls
  // send nothing.
  ComArea com = read;
  if (presence == UnitPresence::kNone) {
    com = lastCom_.value_or(ComArea{});
    com.modelCode = 0;
  }
  // The first call always counts as changed because lastCom_ is still empty.
  bool comChanged = !lastCom_ || std::memcmp(&*lastCom_, &com, sizeof com) != 0;
  // While no unit is present, the program is never published and lastPgr_ keeps the last program
  // seen.
  bool pgrChanged = presence != UnitPresence::kNone &&
                    (!lastPgr_ || std::memcmp(&*lastPgr_, &pgr, sizeof pgr) != 0);
  bool presenceChanged = !presenceSent_ || presence != lastPresence_;
  if (comChanged) {
    // The pre-increment makes the first envelope carry sequence 1. The time field keeps only the
    // low 32 bits of nowMs.
    EnvelopeHeader header{AreaKind::kCom, session_, ++comSequence_, uint32_t(nowMs)};
    comMessage_ = EncodeEnvelope(header, BytesOf(&com, sizeof com));
    Send(connection, TopicOf(station_, StationTopic::kCom), comMessage_);
    // lastCom_ is set whether or not the publish was accepted; the stored comMessage_ goes out
    // again only through Republish.
    lastCom_ = com;
  }
  if (pgrChanged) {
    EnvelopeHeader header{AreaKind::kPgr, session_, ++pgrSequence_, uint32_t(nowMs)};
    pgrMessage_ = EncodeEnvelope(header, BytesOf(&pgr, sizeof pgr));
    Send(connection, TopicOf(station_, StationTopic::kPgr), pgrMessage_);
    lastPgr_ = pgr;
  }

  // The ground track from the last two distinct positions.
  if (presence == UnitPresence::kRunning && ValidLatitude(com.aircraftLat) &&
      ValidLongitude(com.aircraftLon)) {
    if (!lastPosition_) {
      // The first valid position only seeds the anchor, so no track exists until a later distinct
      // position.
      lastPosition_.emplace(com.aircraftLat, com.aircraftLon);
    } else if (!SameCoord(lastPosition_->first, com.aircraftLat) ||
               !SameCoord(lastPosition_->second, com.aircraftLon)) {
      GreatCircleLeg moved = GreatCircleBetween(lastPosition_->first, lastPosition_->second,
                                                com.aircraftLat, com.aircraftLon);
      // A move shorter than the step keeps the older anchor, so several small moves add up until
      // their distance from the anchor reaches 0.05 NM.
      if (moved.km * kNmPerKm >= kTrackStepNm) {
        // Folds a course of exactly 360 to 0.
        track_ = moved.trueCourse >= 360.0 ? moved.trueCourse - 360.0 : moved.trueCourse;
        lastPosition_.emplace(com.aircraftLat, com.aircraftLon);
      }
    }
  } else {
    // Any other presence or an out-of-range coordinate drops both the anchor and the track. The
    // state then shows no track until two positions are seen again.
    lastPosition_.reset();
    track_.reset();
  }

  // legsSentAtMs_ starts at 0, so the first call is due. The subtraction is unsigned: a clock set
  // back below legsSentAtMs_ wraps it to a large value, which also makes legs due.
  bool legsDue = nowMs - legsSentAtMs_ >= kLegsEveryMs;
  if (comChanged || pgrChanged || presenceChanged || legsDue) {
    StateInput state;
    state.station = station_;
    state.sequence = ++stateSequence_;
    state.timeMs = nowMs;
    state.presence = presence;
    state.com = com;
    // The span always covers all kMaxLegs entries; BuildStateJson clamps it to the record's
    // legCount.
    if (lastPgr_) state.legs = std::span<const ProgramLeg>(lastPgr_->legs, kMaxLegs);
    state.withLegs = pgrChanged || legsDue || presenceChanged;
    state.trackTrue = track_;
    state.takesRequests = takesRequests_;
    stateMessage_ = BuildStateJson(state);
    Send(connection, TopicOf(station_, StationTopic::kState),
         BytesOf(stateMessage_.data(), stateMessage_.size()));
    // The timer restarts only when legs went out, so a state without legs does not delay the next
    // one that carries them.
    if (state.withLegs) legsSentAtMs_ = nowMs;
  }
  lastPresence_ = presence;
  presenceSent_ = true;
}

// Sends the birth message first, then the stored bytes unchanged with their old sequence numbers;
// kinds never produced yet are skipped.
void StationPublisher::Republish(MqttConnection& connection) {
  std::string_view online = kOnlinePayload;
  Send(connection, TopicOf(station_, StationTopic::kOnline), BytesOf(online.data(), online.size()));
  if (!comMessage_.empty()) Send(connection, TopicOf(station_, StationTopic::kCom), comMessage_);
  if (!pgrMessage_.empty()) Send(connection, TopicOf(station_, StationTopic::kPgr), pgrMessage_);
  if (!stateMessage_.empty())
    Send(connection, TopicOf(station_, StationTopic::kState),
         BytesOf(stateMessage_.data(), stateMessage_.size()));
}

// The stored messages are kept, so a later Republish can bring the station back.
void StationPublisher::SayOffline(MqttConnection& connection) {
  std::string_view offline = kOfflinePayload;
  Send(connection, TopicOf(station_, StationTopic::kOnline),
       BytesOf(offline.data(), offline.size()));
}

}  // namespace arealink
