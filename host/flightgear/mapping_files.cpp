// Reads aircraft mappings from JSON: strictly, so that a typo in a pilot's file is
// an error naming the file and the key rather than an autopilot that never answers.
#include "mapping_files.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace host::flightgear {

namespace {

using nlohmann::json;

// A mapping file is small; anything bigger is not one.
constexpr size_t kMaxMappingBytes = 64 * 1024;

// Every error throws with the form origin: key: problem, for example mine.json: heading-hold.type:
// 'float' is not bool or string.
[[noreturn]] void Fail(const std::string& origin, const std::string& key,
                       const std::string& problem) {
  throw std::runtime_error(origin + ": " + key + ": " + problem);
}

// Keys of `object` other than `allowed` are typos or another program's file.
void OnlyKeys(const json& object, std::initializer_list<const char*> allowed,
              const std::string& origin, const std::string& prefix) {
  // The prefix makes a nested key read as its full path, such as heading-bug.units.
  for (const auto& [key, value] : object.items()) {
    bool known = std::any_of(allowed.begin(), allowed.end(),
                             [&key = key](const char* name) { return key == name; });
    if (!known) Fail(origin, prefix + key, "unknown key");
  }
}

// An absent optional key yields an empty string. A present key of any other JSON type fails even
// when the key is optional.
std::string Text(const json& object, const char* key, const std::string& origin,
                 const std::string& prefix, bool required) {
  auto it = object.find(key);
  if (it == object.end()) {
    if (required) Fail(origin, prefix + key, "missing");
    return "";
  }
  if (!it->is_string()) Fail(origin, prefix + key, "not a string");
  return it->get<std::string>();
}

// Only ASCII 0x20 to 0x7E pass, so tabs, newlines and every byte of a multi-byte UTF-8 character
// fail; an empty string passes.
bool Printable(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return (unsigned char)c >= 0x20 && (unsigned char)c < 0x7F; });
}

// A property path FlightGear's protocol file and its lines can carry: absolute,
// plain characters (no XML markup, no comma, no blank), no empty step.
bool ValidPropertyPath(const std::string& path) {
  // At least two characters, a leading slash and no trailing one are required, so both '/' and
  // '/a/' fail.
  if (path.size() < 2 || path.size() > 200 || path[0] != '/' || path.back() == '/') return false;
  // A double slash would be an empty step.
  if (path.find("//") != std::string::npos) return false;
  return std::all_of(path.begin(), path.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
           c == '_' || c == '-' || c == '.' || c == '[' || c == ']';
  });
}

struct Property {
  std::string node, type, value;
};

// One of "engage", "heading-hold", "heading-bug": {"property", "type"[, "value"]}.
Property ReadProperty(const json& root, const char* key, const std::string& origin,
                      std::initializer_list<const char*> types) {
  // at() throws if the key is absent; ParseMapping checks contains() before each call.
  const json& object = root.at(key);
  std::string prefix = std::string(key) + ".";
  if (!object.is_object()) Fail(origin, key, "not an object with \"property\" and \"type\"");
  OnlyKeys(object, {"property", "type", "value"}, origin, prefix);
  Property p;
  p.node = Text(object, "property", origin, prefix, true);
  if (!ValidPropertyPath(p.node))
    Fail(origin, prefix + "property",
         "'" + p.node + "' is not a FlightGear property path (/a/b[1]/c: letters, digits, _ - .)");
  p.type = Text(object, "type", origin, prefix, true);
  if (std::find(types.begin(), types.end(), p.type) == types.end()) {
    std::string allowed;
    // Joins the allowed types with ' or ', so a mismatch reads as not double or int.
    for (const char* t : types) allowed += std::string(allowed.empty() ? "" : " or ") + t;
    Fail(origin, prefix + "type", "'" + p.type + "' is not " + allowed);
  }
  bool isString = p.type == "string";
  if (object.contains("value") && !isString)
    Fail(origin, prefix + "value", "only a string property has a value");
  // A value is required exactly when the type is string; for bool, double and int, Text returns
  // empty because the key was already refused above.
  p.value = Text(object, "value", origin, prefix, isString);
  // As with property paths, a comma is refused in the value.
  if (isString && (p.value.empty() || p.value.size() > 64 || !Printable(p.value) ||
                   p.value.find(',') != std::string::npos))
    Fail(origin, prefix + "value", "1 to 64 printable characters without a comma");
  return p;
}

}  // namespace

AircraftMapping ParseMapping(std::string_view text, const std::string& origin) {
  // The size is checked before parsing, so an oversized file never reaches the parser.
  if (text.size() > kMaxMappingBytes) Fail(origin, "(file)", "larger than 64 KB");
  // With exceptions off, nlohmann returns a discarded value on bad JSON instead of throwing its
  // own error, so the message names the file.
  json root = json::parse(text.begin(), text.end(), nullptr, false);
  if (root.is_discarded()) Fail(origin, "(file)", "not JSON");
  if (!root.is_object()) Fail(origin, "(file)", "not a JSON object");
  OnlyKeys(root, {"aircraft", "description", "engage", "heading-hold", "heading-bug"}, origin, "");
  AircraftMapping m;
  m.source = origin;
  m.name = Text(root, "aircraft", origin, "", true);
  if (!ValidAircraftName(m.name))
    Fail(origin, "aircraft", "'" + m.name + "' is not an aircraft name (letters, digits, . _ -)");
  m.description = Text(root, "description", origin, "", false);
  if (m.description.size() > 200 || !Printable(m.description))
    Fail(origin, "description", "up to 200 printable characters");
  // The description goes into an XML comment in the protocol file, where '--' cannot stand.
  if (m.description.find("--") != std::string::npos)
    Fail(origin, "description", "'--' cannot stand in the protocol file's XML comment");
  if (m.description.empty()) m.description = m.name;

  // heading-hold is the one required property; engage and heading-bug are optional.
  if (!root.contains("heading-hold")) Fail(origin, "heading-hold", "missing");
  Property hold = ReadProperty(root, "heading-hold", origin, {"bool", "string"});
  m.headingNode = hold.node;
  // headingMode is empty for a bool heading-hold and holds the string to write for a string one.
  // SendCommand chooses between '1'/'0' and the mode text by whether it is empty.
  m.headingMode = hold.value;
  // Without engage, engageNode stays empty, which the bridge reads as no master switch: heading
  // hold then engages the autopilot.
  if (root.contains("engage")) {
    Property engage = ReadProperty(root, "engage", origin, {"bool"});
    if (engage.node == hold.node)
      Fail(origin, "engage.property", "the same property as heading-hold");
    m.engageNode = engage.node;
  }
  // The default bug node stays unless the file names its own. A custom node must differ from both
  // other nodes, and an int type makes the bridge treat the bug as an integer.
  m.headingBugNode = kHeadingBugNode;
  if (root.contains("heading-bug")) {
    Property bug = ReadProperty(root, "heading-bug", origin, {"double", "int"});
    if (bug.node == hold.node || bug.node == m.engageNode)
      Fail(origin, "heading-bug.property", "the same property as engage or heading-hold");
    m.headingBugNode = bug.node;
    m.headingBugInteger = bug.type == "int";
  }
  return m;
}

std::string UserMappingFolder() {
  namespace fs = std::filesystem;
  // XDG_CONFIG_HOME counts only when it is an absolute path. Otherwise HOME/.config is used, and
  // with neither, the empty result is skipped by LoadMappings.
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
    return (fs::path(config) / "tervane" / "flightgear").string();
  if (const char* home = std::getenv("HOME"); home && *home)
    return (fs::path(home) / ".config" / "tervane" / "flightgear").string();
  return "";
}

std::vector<AircraftMapping> LoadMappings(const std::vector<std::string>& folders) {
  namespace fs = std::filesystem;
  // Built-in mappings come first. A file with the same aircraft name replaces that entry in place,
  // and a new name is appended.
  std::vector<AircraftMapping> mappings = BuiltInMappings();
  // Spans every folder, so two files naming the same aircraft fail even when they sit in different
  // folders.
  std::map<std::string, std::string> fileOf;  // aircraft -> the file that mapped it
  for (const std::string& folder : folders) {
    // A folder that is not there maps nothing; one that is there but cannot be
    // listed (no permission, a loop of links) is said, not taken for empty.
    std::error_code error;
    if (folder.empty()) continue;
    bool isFolder = fs::is_directory(folder, error);
    if (error && error != std::errc::no_such_file_or_directory)
      throw std::runtime_error(folder + ": cannot be listed: " + error.message());
    if (!isFolder) continue;
    std::vector<fs::path> files;
    fs::directory_iterator listing(folder, error);
    if (error) throw std::runtime_error(folder + ": cannot be listed: " + error.message());
    for (const fs::directory_entry& entry : listing)
      if (entry.path().extension() == ".json") files.push_back(entry.path());
    // Sorting by path makes the load order, and so which file is reported as the duplicate,
    // independent of the order the directory lists entries in.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      std::ifstream in(file, std::ios::binary);
      std::ostringstream content;
      content << in.rdbuf();
      // An ifstream that failed to open has its failbit set, so an unopenable file fails here as
      // well as a failed read.
      if (!in) throw std::runtime_error(file.string() + ": cannot be read");
      // Errors from ParseMapping carry this file's path as their origin.
      AircraftMapping m = ParseMapping(content.str(), file.string());
      if (auto seen = fileOf.find(m.name); seen != fileOf.end())
        throw std::runtime_error(file.string() + ": aircraft: '" + m.name + "' is mapped in " +
                                 seen->second + " too");
      fileOf[m.name] = file.string();
      auto same = std::find_if(mappings.begin(), mappings.end(),
                               [&m](const AircraftMapping& row) { return row.name == m.name; });
      if (same != mappings.end())
        *same = std::move(m);
      else
        mappings.push_back(std::move(m));
    }
  }
  return mappings;
}

}  // namespace host::flightgear
