// The plan formats by name and by file extension, with their descriptions. Apart
// from the readers and writers (and Qt), so that a build without them can still
// tell a foreign plan file by its name.
#include <cctype>
#include <string>
#include <string_view>

#include "plan/plan.h"

namespace plan {

namespace {

// Describes each plan format in one table: its name, a description and up to three file
// extensions. The table is the only source for turning an extension or a name into a Format, and a
// Format back into its name or description. Lookups go through the table in order and return the
// first match. A Format that is not in the table, such as kUnknown, gets the texts "unknown" and
// "unknown format".
struct FormatInfo {
  Format format;
  const char* name;
  const char* description;
  // Unused slots are nullptr, and the lookups skip them.
  const char* extensions[3];
};

// "xml" leads to kFlightGear and "txt" to kRouteString, because each extension appears in only one
// row.
constexpr FormatInfo kFormats[] = {
    {Format::kProgram, "prg", "Tervane program file", {"prg", "dat", nullptr}},
    {Format::kGpx, "gpx", "GPX 1.1", {"gpx", nullptr, nullptr}},
    {Format::kFlightGear,
     "fgfp",
     "FlightGear route (PropertyList, version 2)",
     {"fgfp", "xml", nullptr}},
    {Format::kLittleNavmap, "lnmpln", "Little Navmap plan", {"lnmpln", nullptr, nullptr}},
    {Format::kXPlaneFms, "fms", "X-Plane 11 flight plan (version 1100)", {"fms", nullptr, nullptr}},
    {Format::kGarminFpl, "fpl", "Garmin flight plan v1", {"fpl", nullptr, nullptr}},
    {Format::kRouteString, "route", "route string", {"txt", "rte", nullptr}},
};

// Returns nullptr for kUnknown or any format without a row, and the callers replace that with
// their fallback text.
const FormatInfo* Info(Format format) {
  for (const FormatInfo& info : kFormats)
    if (info.format == format) return &info;
  return nullptr;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char keeps std::tolower defined for bytes above 0x7F.
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

Format FormatFromExtension(std::string_view path) {
  size_t dot = path.rfind('.');
  size_t slash = path.find_last_of('/');
  // A dot before the last '/' belongs to a folder name: "dir.v2/plan" is kUnknown. A trailing dot
  // gives an empty extension, which no row holds.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
    return Format::kUnknown;
  // Matching ignores case: "ROUTE.FGFP" gives kFlightGear.
  std::string extension = Lower(path.substr(dot + 1));
  for (const FormatInfo& info : kFormats)
    for (const char* candidate : info.extensions)
      if (candidate && extension == candidate) return info.format;
  return Format::kUnknown;
}

Format FormatFromName(std::string_view name) {
  // The name also matches in any case: "GPX" gives kGpx.
  std::string lower = Lower(name);
  for (const FormatInfo& info : kFormats)
    if (lower == info.name) return info.format;
  return Format::kUnknown;
}

const char* FormatName(Format format) {
  const FormatInfo* info = Info(format);
  return info ? info->name : "unknown";
}

const char* FormatDescription(Format format) {
  const FormatInfo* info = Info(format);
  return info ? info->description : "unknown format";
}

}  // namespace plan
