// Reads nav.dat (see nav_dat.h): the header and version, the rows taken, then the
// pairing of DMEs with their VORs and one record per navaid in file order.
#include "nav_dat.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "dat_lines.h"

namespace dtb {

enum RowCode : int { kRowNdb = 2, kRowVor = 3, kRowDme = 12, kRowStandaloneDme = 13, kRowEnd = 99 };

// From this version on, the terminal and ICAO region columns follow the ident.
constexpr int kFirstVersionWithRegionColumns = 1100;

// A DME belongs to a VOR of the same ident and frequency within this distance.
constexpr double kPairingDegrees = 0.1;

// Frequencies as the files hold them: NDBs in kHz, VORs and DMEs in units of 10 kHz.
constexpr double kLargestFrequency = 1e6;

struct NavRow {
  int code;
  double latitude, longitude;  // degrees, north and east positive
  double elevation;            // feet
  double frequency;            // kHz (NDB) or 10 kHz (VOR, DME)
  std::string ident, name;     // as in the file (UTF-8 or ASCII)
  int line;                    // 1-based
  bool pairedDme = false;      // a VOR whose DME row was found
  bool tacan = false;          // the VOR or its DME is named VORTAC / TACAN
  bool merged = false;         // a DME row that became part of its VOR
};

// Splits `line` into its first `count` blank-separated words and the rest (the
// name, inner blanks kept). False when fewer than `count` words are present.
static bool SplitColumns(std::string_view line, size_t count, std::vector<std::string_view>* words,
                         std::string_view* rest) {
  words->clear();
  size_t i = 0;
  while (words->size() < count) {
    while (i < line.size() && IsDatBlank(line[i])) ++i;
    if (i == line.size()) return false;
    size_t begin = i;
    while (i < line.size() && !IsDatBlank(line[i])) ++i;
    words->push_back(line.substr(begin, i - begin));
  }
  while (i < line.size() && IsDatBlank(line[i])) ++i;
  size_t end = line.size();
  while (end > i && IsDatBlank(line[end - 1])) --end;
  *rest = line.substr(i, end - i);
  return true;
}

static std::optional<int> ParseInteger(std::string_view word) {
  int value = 0;
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

static std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return out;
}

static bool EndsWithWord(std::string_view name, std::string_view word) {
  std::string upper = Upper(name);
  if (upper.size() < word.size() || upper.compare(upper.size() - word.size(), word.size(), word))
    return false;
  return upper.size() == word.size() || IsDatBlank(upper[upper.size() - word.size() - 1]);
}

// The name without the kind words the files append ("Aalborg VOR-DME" -> "Aalborg"),
// as long as something is left.
static std::string NameWithoutKind(std::string_view name) {
  static const char* const kKindWords[] = {"VOR-DME", "VOR/DME", "VORTAC", "VOR",   "NDB-DME",
                                           "NDB/DME", "NDB",     "DME",    "TACAN", "LOM"};
  for (int round = 0; round < 2; ++round) {
    for (const char* word : kKindWords) {
      std::string_view w(word);
      if (EndsWithWord(name, w) && name.size() > w.size()) {
        std::string_view shorter = name.substr(0, name.size() - w.size());
        while (!shorter.empty() && IsDatBlank(shorter.back())) shorter.remove_suffix(1);
        if (!shorter.empty()) {
          name = shorter;
          break;
        }
      }
    }
  }
  return std::string(name);
}

static bool NamedTacan(std::string_view name) {
  return EndsWithWord(name, "VORTAC") || EndsWithWord(name, "TACAN");
}

static std::string FrequencyText(const NavRow& row) {
  auto units = static_cast<long long>(std::llround(row.frequency));
  if (row.code == kRowNdb) {
    if (std::fabs(row.frequency - double(units)) < 1e-9) return std::to_string(units);
    long long tenths = std::llround(row.frequency * 10.0);  // 415.5 kHz
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
  }
  std::string hundredths = std::to_string(units % 100);
  if (hundredths.size() < 2) hundredths.insert(0, "0");
  return std::to_string(units / 100) + "." + hundredths;  // 11450 -> 114.50 MHz
}

static std::string TypeText(const NavRow& row) {
  switch (row.code) {
    case kRowNdb:
      return "NDB";
    case kRowVor:
      if (row.pairedDme || EndsWithWord(row.name, "VOR-DME") || EndsWithWord(row.name, "VOR/DME"))
        return row.tacan ? "VORTAC" : "VOR-DME";
      return row.tacan ? "VORTAC" : "VOR";
    default:
      return NamedTacan(row.name) ? "TACAN" : "DME";
  }
}

// One row of a navaid kind taken (`code` known and wanted), its columns after the
// code: lat lon elev freq range variation ident [terminal region] name...
static bool ReadNavRow(std::string_view line, int code, int version, int lineNumber,
                       const std::string& sourceName, std::vector<NavRow>* rows,
                       std::string* error) {
  size_t columns = version >= kFirstVersionWithRegionColumns ? 10 : 8;
  std::vector<std::string_view> words;
  std::string_view rest;
  if (!SplitColumns(line, columns, &words, &rest))
    return RefuseDatLine(
        sourceName, lineNumber,
        "row " + std::to_string(code) + " has fewer than " + std::to_string(columns) + " columns",
        error);
  static const char* const kNumberNames[] = {"",          "latitude", "longitude", "elevation",
                                             "frequency", "range",    "variation"};
  double numbers[7] = {};
  for (int k = 1; k <= 6; ++k) {
    std::optional<double> value = ParseNumber(words[size_t(k)]);
    if (!value)
      return RefuseDatLine(sourceName, lineNumber,
                           std::string(kNumberNames[k]) + " is not a number", error);
    numbers[k] = *value;
  }
  NavRow row{code,
             numbers[1],
             numbers[2],
             numbers[3],
             numbers[4],
             std::string(words[7]),
             std::string(rest),
             lineNumber};
  if (row.name.empty()) row.name = row.ident;
  rows->push_back(std::move(row));
  return true;
}

// The first job: the header ("I" or "A", then the version) and the navaid rows up
// to the "99" line, in file order. Rows of other kinds are counted as ignored. A
// file that breaks the format is refused naming its line.
static bool ReadNavRows(std::string_view text, const std::string& sourceName, Conversion* out,
                        std::vector<NavRow>* rows, std::string* error) {
  int version = 0;
  bool ended = false;
  std::vector<std::string_view> words;
  DatLines lines(text);
  std::string_view line;
  while (!ended && lines.Next(&line)) {
    int lineNumber = lines.Number();
    if (line.size() > kMaxNavDatLineChars)
      return RefuseDatLine(
          sourceName, lineNumber,
          "line longer than " + std::to_string(kMaxNavDatLineChars) + " characters", error);
    std::string_view rest;
    bool hasWord = SplitColumns(line, 1, &words, &rest);

    if (lineNumber == 1) {
      // FlightGear's copy (Navaids/nav.dat.gz) leaves the line empty.
      if (hasWord && (rest.size() > 0 || (words[0] != "I" && words[0] != "A")))
        return RefuseDatLine(sourceName, lineNumber,
                             "not a nav.dat file (the first line is not \"I\", \"A\" or empty)",
                             error);
      continue;
    }
    if (lineNumber == 2) {
      std::optional<int> number = hasWord ? ParseInteger(words[0]) : std::nullopt;
      if (!number || *number <= 0)
        return RefuseDatLine(sourceName, lineNumber, "no version number", error);
      version = *number;
      continue;
    }
    if (!hasWord) continue;  // blank line
    std::optional<int> code = ParseInteger(words[0]);
    if (!code) return RefuseDatLine(sourceName, lineNumber, "row code is not a number", error);
    if (*code == kRowEnd) {
      ended = true;
      continue;
    }
    if (*code != kRowNdb && *code != kRowVor && *code != kRowDme && *code != kRowStandaloneDme) {
      ++out->ignored;
      continue;
    }
    if (!ReadNavRow(line, *code, version, lineNumber, sourceName, rows, error)) return false;
  }
  return CheckDatEnd(lines, ended, sourceName, error);
}

// The second job: a DME row joins the VOR of the same ident and frequency at the
// same place (the VOR then counts as paired, and as a TACAN when either is named
// so); a DME of an approach is no navaid of the list and is counted as ignored.
static void PairDmesWithVors(std::vector<NavRow>* rows, Conversion* out) {
  std::multimap<std::string, size_t> vors;
  for (size_t i = 0; i < rows->size(); ++i)
    if ((*rows)[i].code == kRowVor) vors.emplace((*rows)[i].ident, i);
  for (NavRow& dme : *rows) {
    if (dme.code != kRowDme) continue;
    if (EndsWithWord(dme.name, "DME-ILS") || EndsWithWord(dme.name, "ILS-DME")) {
      dme.merged = true;  // part of an approach, not a navaid of the list
      ++out->ignored;
      continue;
    }
    auto [first, last] = vors.equal_range(dme.ident);
    for (auto it = first; it != last; ++it) {
      NavRow& vor = (*rows)[it->second];
      if (vor.pairedDme || std::fabs(vor.frequency - dme.frequency) > 0.5 ||
          std::fabs(vor.latitude - dme.latitude) > kPairingDegrees ||
          std::fabs(vor.longitude - dme.longitude) > kPairingDegrees)
        continue;
      vor.pairedDme = true;
      vor.tacan = vor.tacan || NamedTacan(vor.name) || NamedTacan(dme.name);
      dme.merged = true;
      break;
    }
  }
}

// The third job: one record line per navaid left, in file order, into its region;
// a row whose values no record can hold is skipped and counted with its reason.
static void WriteNavRecords(std::vector<NavRow>* rows, const std::string& sourceName,
                            Conversion* out) {
  for (NavRow& row : *rows) {
    if (row.merged) continue;
    if (row.code == kRowVor) row.tacan = row.tacan || NamedTacan(row.name);
    std::string where = sourceName + ":" + std::to_string(row.line);
    std::optional<std::string> lat = CoordinateText(row.latitude, false);
    std::optional<std::string> lon = CoordinateText(row.longitude, true);
    if (!lat || !lon) {
      out->Skip("coordinate out of range", where);
      continue;
    }
    if (!(row.frequency > 0.0 && row.frequency < kLargestFrequency)) {
      out->Skip("frequency out of range", where);
      continue;
    }
    std::optional<std::string> elevation = ElevationText(row.elevation);
    if (!elevation) {
      out->Skip("elevation out of range", where);
      continue;
    }
    std::string ident = FieldText(row.ident);
    if (ident.empty()) {
      out->Skip("no ident", where);
      continue;
    }
    std::string name = FieldText(NameWithoutKind(row.name));
    if (name.empty()) name = ident;
    // Name;Type;Lat;Long;Freq;Ident;Elev
    std::optional<std::string> line =
        RecordLine({name, TypeText(row), *lat, *lon, FrequencyText(row), ident, *elevation});
    if (!line) {
      out->Skip("record longer than a line", where);
      continue;
    }
    out->lines[RegionOfPosition(row.latitude, row.longitude, ident)].push_back(*line);
  }
}

bool ConvertNavDat(std::string_view text, const std::string& sourceName, Conversion* out,
                   std::string* error) {
  std::vector<NavRow> rows;
  if (!ReadNavRows(text, sourceName, out, &rows, error)) return false;
  PairDmesWithVors(&rows, out);
  WriteNavRecords(&rows, sourceName, out);
  return true;
}

}  // namespace dtb
