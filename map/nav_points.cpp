// Loading the map's airports and navaids (nav_points.h) through the data manager's
// database reader and the program files' coordinate parser, so the map reads the
// files exactly as the data manager does.
#include "nav_points.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "great_circle_arc.h"
#include "navdb/database_records.h"
#include "wire/program_file.h"

namespace map {
namespace {

// Passed as the last argument and expected back as the result for a field to count as read.
constexpr int kParsed = 1;

// Fails on a missing field, a parse failure or an out-of-range value, leaving `degrees` unchanged.
bool ParseField(const char* text, bool longitude, double* degrees) {
  if (!text) return false;
  GeoCoord c{};
  if (ParseGeoCoord(&c, text, longitude ? 1 : 0, kParsed) != kParsed) return false;
  if (longitude ? !ValidLongitude(c) : !ValidLatitude(c)) return false;
  *degrees = CoordToDegrees(c);
  return true;
}

// Airports with a four-letter ICAO ident come first (the larger fields), then
// other airports, VORs, NDBs and the rest.
int AirportRank(const std::string& ident) {
  // isupper rejects digits, so "EGLL" ranks 0 and "EG12" ranks 1.
  bool icao = ident.size() == 4 && std::all_of(ident.begin(), ident.end(),
                                               [](char c) { return std::isupper(uint8_t(c)); });
  return icao ? 0 : 1;
}

NavKind NavaidKind(const char* type) {
  std::string t = type ? type : "";
  // A prefix test: "VOR/DME" and any other type beginning with VOR count as VORs.
  if (t.rfind("VOR", 0) == 0 || t == "TACAN") return NavKind::kVor;
  if (t == "NDB") return NavKind::kNdb;
  return NavKind::kOtherNavaid;
}

void LoadFile(const std::string& path, DatabaseKind kind, std::vector<NavPoint>* out,
              long* skipped) {
  DatabaseChain chain = LoadDatabaseFile(path, kind);
  int latField = kind == kAirportsKind ? int(kAirportLat) : int(kNavaidLat);
  int lonField = kind == kAirportsKind ? int(kAirportLong) : int(kNavaidLong);
  int identField = kind == kAirportsKind ? int(kAirportIdent) : int(kNavaidIdent);
  for (DatabaseRecord* r = chain.first; r; r = r->next) {
    double lat, lon;
    if (!ParseField(r->fields[latField], false, &lat) ||
        !ParseField(r->fields[lonField], true, &lon)) {
      // A record whose latitude or longitude cannot be read is dropped whole.
      if (skipped) ++*skipped;
      continue;
    }
    NavPoint p;
    // Idents are cut to five characters; a missing ident becomes empty.
    p.ident = r->fields[identField] ? std::string(r->fields[identField]).substr(0, 5) : "";
    p.position = {lat, lon};
    if (kind == kAirportsKind) {
      p.kind = NavKind::kAirport;
      p.rank = AirportRank(p.ident);
    } else {
      p.kind = NavaidKind(r->fields[kNavaidType]);
      // Navaids rank after both airport ranks: VOR 2, NDB 3, others 4.
      p.rank = p.kind == NavKind::kVor ? 2 : p.kind == NavKind::kNdb ? 3 : 4;
    }
    out->push_back(std::move(p));
  }
  FreeDatabaseRecords(&chain);
}

}  // namespace

std::vector<NavPoint> LoadNavPoints(const std::string& folder, long* skipped) {
  std::vector<NavPoint> points;
  // With an error code, a missing folder yields an empty list instead of an exception.
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (entry.path().extension() == ".dtb") files.push_back(entry.path());
  // Sorted names give the same order on every system, and the stable sort below keeps that
  // file-then-record order within each rank.
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    std::string name = file.filename().string();
    // Only A_ and N_ files are read; other .dtb files are ignored.
    if (name.rfind("A_", 0) == 0) LoadFile(file.string(), kAirportsKind, &points, skipped);
    if (name.rfind("N_", 0) == 0) LoadFile(file.string(), kNavaidsKind, &points, skipped);
  }
  std::stable_sort(points.begin(), points.end(),
                   [](const NavPoint& a, const NavPoint& b) { return a.rank < b.rank; });
  return points;
}

}  // namespace map
