// Station names and their topics (link/station_topics.h).
#include "link/station_topics.h"

namespace arealink {
namespace {

constexpr std::string_view kRoot = "tervane/";

// Excludes '/', '+' and '#', so a valid name is exactly one topic level and can never act as an
// MQTT wildcard.
bool AllowedChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}

const char* Leaf(StationTopic what) {
  switch (what) {
    case StationTopic::kCom:
      return "com";
    case StationTopic::kPgr:
      return "pgr";
    case StationTopic::kState:
      return "state";
    case StationTopic::kOnline:
      return "online";
    case StationTopic::kRequest:
      return "request";
  }
  // Reached only for a value outside the listed enumerators, which gives an empty leaf.
  return "";
}

}  // namespace

bool ValidStationName(std::string_view name) {
  if (name.empty() || name.size() > kMaxStationChars) return false;
  for (char c : name)
    if (!AllowedChar(c)) return false;
  return true;
}

std::string StationNameFromHost(std::string_view host) {
  // Keeps the text before the first dot and replaces each disallowed character with '-': "my
  // host.lab" gives "my-host". An empty result, for example from ".lab", becomes "station".
  host = host.substr(0, host.find('.'));
  std::string name;
  for (char c : host.substr(0, kMaxStationChars)) name += AllowedChar(c) ? c : '-';
  return name.empty() ? "station" : name;
}

std::string TopicOf(std::string_view station, StationTopic what) {
  return std::string(kRoot) + std::string(station) + "/" + Leaf(what);
}

// "+" matches any single level, so this topic matches every station's leaf and no deeper topic.
std::string EveryStationTopic(StationTopic what) { return std::string(kRoot) + "+/" + Leaf(what); }

std::optional<StationTopic> ParseStationTopic(std::string_view topic, std::string_view station) {
  // Matches whole topics built for this station only, so another station's topic or any extra
  // level gives nullopt.
  if (topic.size() > kMaxTopicBytes) return std::nullopt;
  for (StationTopic what : {StationTopic::kCom, StationTopic::kPgr, StationTopic::kState,
                            StationTopic::kOnline, StationTopic::kRequest})
    if (topic == TopicOf(station, what)) return what;
  return std::nullopt;
}

}  // namespace arealink
