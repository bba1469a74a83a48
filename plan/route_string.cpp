// Route strings resolved against the airport and navaid database files, and
// written back as idents. The database files are read with the data manager's own
// record reader (database_records.h, which needs nothing of the dialogs), one file
// at a time, keeping only the records whose ident the route names.
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <filesystem>
#include <map>

#include "navdb/database_records.h"
#include "plan/route_database.h"
#include "plan_reading.h"
#include "wire/program_file.h"

namespace plan {

namespace {

// A route string is a line of idents; anything larger is not one.
constexpr qint64 kMaxRouteBytes = 64 * 1024;

struct Candidate {
  // The position fields are filled by ParseGeoCoord; the ident and name of leg stay zeroed until a
  // SourcePoint is built from the candidate.
  ProgramLeg leg;  // ident, name (Windows-1252, whole name cut later) and position
  QString name;    // the whole name
  // The file name, without its folder, is shown in the notice when several matches compete.
  std::string file;
};

// Every A_*.dtb and N_*.dtb file of the folder, airports first, each group by name.
std::vector<std::pair<std::string, DatabaseKind>> DatabaseFiles(const std::string& folder) {
  std::vector<std::pair<std::string, DatabaseKind>> files;
  // With an error code, a missing or unreadable folder (including "") yields no files instead of
  // throwing.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    std::string name = entry.path().filename().string();
    // Seven characters is the shortest name with a prefix, one more character and ".dtb", such as
    // "A_x.dtb".
    if (name.size() < 7 || name.compare(name.size() - 4, 4, ".dtb") != 0) continue;
    if (name.rfind("A_", 0) == 0) files.emplace_back(entry.path().string(), kAirportsKind);
    if (name.rfind("N_", 0) == 0) files.emplace_back(entry.path().string(), kNavaidsKind);
  }
  // Sorted by kind value, then by path, so the candidate order does not depend on the order the
  // directory lists its entries.
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
    if (a.second != b.second) return a.second < b.second;
    return a.first < b.first;
  });
  return files;
}

std::map<QString, std::vector<Candidate>> FindCandidates(const std::string& folder,
                                                         const QStringList& idents,
                                                         bool airportsOnly = false) {
  std::map<QString, std::vector<Candidate>> found;
  // Every ident gets a key up front. This both limits matching to the named idents and makes later
  // lookups with operator[] find an existing entry, even an empty one.
  for (const QString& ident : idents) found[ident];
  for (const auto& [path, kind] : DatabaseFiles(folder)) {
    if (airportsOnly && kind != kAirportsKind) continue;
    // Files are loaded one at a time and freed before the next, so memory holds one file's records
    // plus the matches.
    DatabaseChain chain = LoadDatabaseFile(path, kind);
    int identField = kind == kAirportsKind ? int(kAirportIdent) : int(kNavaidIdent);
    int latField = kind == kAirportsKind ? int(kAirportLat) : int(kNavaidLat);
    int lonField = kind == kAirportsKind ? int(kAirportLong) : int(kNavaidLong);
    for (const DatabaseRecord* record = chain.first; record; record = record->next) {
      const char* ident = record->fields[identField];
      if (!ident) continue;
      // Record idents are trimmed and upper-cased before lookup, so the keys in `idents` must
      // already be in that form.
      auto it = found.find(FromProgramText(ident, std::strlen(ident)).trimmed().toUpper());
      if (it == found.end()) continue;
      Candidate candidate{};
      const char* lat = record->fields[latField];
      const char* lon = record->fields[lonField];
      // A record whose position does not parse cannot be a leg; it is passed over.
      if (!lat || !lon || ParseGeoCoord(&candidate.leg.latitude, lat, 0, kStatusOk) != kStatusOk ||
          ParseGeoCoord(&candidate.leg.longitude, lon, 1, kStatusOk) != kStatusOk)
        continue;
      const char* name = record->fields[kAirportName];  // the first field of both kinds
      candidate.name = name ? FromProgramText(name, std::strlen(name)) : QString();
      candidate.file = std::filesystem::path(path).filename().string();
      // Candidates keep file order, then record order, so front() is the first match found.
      it->second.push_back(candidate);
    }
    FreeDatabaseRecords(&chain);
  }
  return found;
}

double Distance(const Candidate& a, const Candidate& b) {
  return GreatCircle(a.leg, b.leg).distanceNm;
}

}  // namespace

std::map<QString, std::vector<SourcePoint>> FindAirports(const std::string& databaseFolder,
                                                         const QStringList& idents) {
  std::map<QString, std::vector<SourcePoint>> airports;
  // Without a folder or without idents, nothing is read at all.
  if (databaseFolder.empty() || idents.isEmpty()) return airports;
  QStringList upper;
  // Callers may pass any case; the keys of the result are the upper-case forms.
  for (const QString& ident : idents) upper.append(ident.trimmed().toUpper());
  for (auto& [ident, candidates] : FindCandidates(databaseFolder, upper, true)) {
    for (const Candidate& candidate : candidates) {
      SourcePoint point;
      point.ident = ident;
      point.name = candidate.name;
      // Positions are converted to degrees for SourcePoint, and AddPoint rounds them back to the
      // program's precision.
      point.latitude = CoordToDegrees(candidate.leg.latitude);
      point.longitude = CoordToDegrees(candidate.leg.longitude);
      airports[ident].push_back(point);
    }
  }
  return airports;
}

std::vector<bool> KnownAirportEnds(const Plan& plan, const std::string& databaseFolder) {
  std::vector<bool> known(plan.legs.size(), false);
  if (plan.legs.empty()) return known;
  // A single-leg plan checks the same leg twice, which only sets the same flag.
  size_t ends[] = {0, plan.legs.size() - 1};
  QStringList idents;
  for (size_t i : ends) idents.append(FieldString(plan.legs[i].ident).trimmed().toUpper());
  std::map<QString, std::vector<SourcePoint>> airports = FindAirports(databaseFolder, idents);
  for (size_t i : ends) {
    auto found = airports.find(FieldString(plan.legs[i].ident).trimmed().toUpper());
    if (found == airports.end()) continue;
    // Any one record of the ident within kAirportMatchNm is enough to mark the end as an airport.
    for (const SourcePoint& airport : found->second) {
      ProgramLeg at{};
      // The airport is rounded as a leg would be, so the distance compares like with like.
      if (!DegreesToRoundedCoord(airport.latitude, false, &at.latitude) ||
          !DegreesToRoundedCoord(airport.longitude, true, &at.longitude))
        continue;
      // The same ident far away is a point of the pilot's that happens to be named
      // like an airport, not that airport.
      if (GreatCircle(at, plan.legs[i]).distanceNm <= kAirportMatchNm) known[i] = true;
    }
  }
  return known;
}

Outcome ResolveRouteString(const std::string& route, const std::string& name,
                           const std::string& databaseFolder, Plan* plan) {
  ReadContext context(name);
  Outcome outcome;
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  // Words are split on any run of whitespace, and empty pieces are dropped.
  QStringList words =
      QString::fromUtf8(route.data(), qsizetype(route.size())).split(blanks, Qt::SkipEmptyParts);
  QStringList idents;
  for (const QString& word : words)
    if (word.compare(u"DCT", Qt::CaseInsensitive) != 0) idents.append(word.toUpper());
  // An empty route gives no idents, and Finish then refuses it as having no waypoints.
  if (idents.size() > kMaxLegs) {
    // Counted, never looked up: the plan is refused whatever the databases hold.
    context.CountPoints(idents.size());
    context.Finish(&outcome, plan);
    return outcome;
  }
  // An empty folder passes this check; then no file is read, and the first ident is refused as
  // unknown.
  if (!databaseFolder.empty() && !std::filesystem::is_directory(databaseFolder)) {
    context.Fail(0, "", "no database folder " + databaseFolder);
    context.Finish(&outcome, plan);
    return outcome;
  }
  std::map<QString, std::vector<Candidate>> found = FindCandidates(databaseFolder, idents);
  // The pointer stays valid, because every key of found already exists, so operator[] below
  // inserts nothing and no vector is changed.
  const Candidate* previous = nullptr;
  for (qsizetype i = 0; i < idents.size() && !context.failed(); ++i) {
    // Example: in "EDDF DCT ABC EDDM", the idents are EDDF, ABC and EDDM, and an ABC with two
    // matches takes the one nearer the point chosen for EDDF.
    const std::vector<Candidate>& candidates = found[idents[i]];
    if (candidates.empty()) {
      context.Fail(0, "",
                   "unknown ident '" + idents[i].toStdString() + "' (not in the " +
                       "airport or navaid database files of " + databaseFolder + ")");
      break;
    }
    const Candidate* chosen = &candidates.front();
    if (candidates.size() > 1) {
      // Nearest the previous point; the first point goes by the next ident's matches.
      double best = -1;
      const std::vector<Candidate>* references = nullptr;
      // The first ident has no previous point, so its distance is the smallest to any match of the
      // next ident.
      if (!previous && i + 1 < idents.size()) references = &found[idents[i + 1]];
      for (const Candidate& candidate : candidates) {
        double distance = -1;
        if (previous) {
          distance = Distance(candidate, *previous);
        } else if (references) {
          for (const Candidate& reference : *references) {
            double d = Distance(candidate, reference);
            if (distance < 0 || d < distance) distance = d;
          }
        }
        // When no distance can be measured (a single ident, or a next ident without matches),
        // distance stays -1 and front() is kept.
        if (distance >= 0 && (best < 0 || distance < best)) {
          best = distance;
          chosen = &candidate;
        }
      }
      context.Notice("'" + idents[i].toStdString() + "': " + std::to_string(candidates.size()) +
                     " matches; took the one in " + chosen->file +
                     (previous ? " nearest the previous point"
                               : (references && !references->empty() ? " nearest the next point"
                                                                     : " found first")));
    }
    SourcePoint point;
    point.ident = idents[i];
    point.name = chosen->name;
    point.latitude = CoordToDegrees(chosen->leg.latitude);
    point.longitude = CoordToDegrees(chosen->leg.longitude);
    // Points come with no line or element, so any refusal names only the file.
    if (!context.AddPoint(point, 0, "")) break;
    previous = chosen;
  }
  context.Finish(&outcome, plan);
  return outcome;
}

// Reads a route string file (bounded) and resolves it.
void ReadRouteString(QIODevice& in, ReadContext& context, const std::string& databaseFolder,
                     Outcome* outcome, Plan* plan) {
  // Reading one byte past the limit tells a file of exactly kMaxRouteBytes from a larger one
  // without reading all of it.
  QByteArray bytes = in.read(kMaxRouteBytes + 1);
  if (bytes.size() > kMaxRouteBytes) {
    context.Fail(
        0, "", "larger than " + std::to_string(kMaxRouteBytes / 1024) + " KB: not a route string");
    context.Finish(outcome, plan);
    return;
  }
  *outcome = ResolveRouteString(bytes.toStdString(), context.fileName(), databaseFolder, plan);
}

QByteArray WriteRouteString(const Plan& plan, Outcome* outcome) {
  QByteArray bytes;
  for (size_t i = 0; i < plan.legs.size(); ++i) {
    QString ident = FieldString(plan.legs[i].ident).trimmed();
    // A blank inside an ident would split it into two words on reading, and an empty ident would
    // vanish, so either refuses the whole write.
    if (ident.isEmpty() || ident.contains(QChar(' '))) {
      outcome->ok = false;
      outcome->error = LegLabel(int(i), plan.legs[i]) +
                       ": a route string needs an ident without blanks for every leg";
      return {};
    }
    if (i > 0) bytes += ' ';
    // Idents are written in UTF-8 and separated by single blanks, which is what ResolveRouteString
    // decodes and splits.
    bytes += ident.toUtf8();
  }
  bytes += '\n';
  // The notice is only added when the whole plan was written.
  outcome->notices.push_back(
      "a route string keeps idents only: names and positions come from the databases when it is "
      "read");
  return bytes;
}

}  // namespace plan
