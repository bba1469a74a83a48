// The topics one station publishes under, tervane/<station>/..., and the station
// names allowed in them. A station name is 1 to 64 characters of letters, digits,
// '-' and '_': nothing that MQTT gives a meaning in a topic ('/', '+', '#'), no
// '$' (the broker's own topics), no spaces or control characters, and nothing a
// broker's access list pattern (%u) or a file name could trip over.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace arealink {

constexpr size_t kMaxStationChars = 64;
// Longer topics are refused before they are looked at: ours are far shorter.
constexpr size_t kMaxTopicBytes = 128;

bool ValidStationName(std::string_view name);

// A host name made into a station name: the part before the first '.', every other
// character that is not allowed replaced by '-', cut to the allowed length; "station"
// when nothing is left.
std::string StationNameFromHost(std::string_view host);

enum class StationTopic { kCom, kPgr, kState, kOnline, kRequest };

// "tervane/<station>/<what>".
std::string TopicOf(std::string_view station, StationTopic what);
// "tervane/+/<what>": the same topic of every station.
std::string EveryStationTopic(StationTopic what);

// Which of `station`'s topics `topic` is; nothing for any other topic (or a topic
// longer than kMaxTopicBytes).
std::optional<StationTopic> ParseStationTopic(std::string_view topic, std::string_view station);

// The retained payloads of .../online: the birth message and the last will.
constexpr std::string_view kOnlinePayload = "online";
constexpr std::string_view kOfflinePayload = "offline";

}  // namespace arealink
