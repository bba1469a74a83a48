// Navigation database files (A_<key>.dtb airports, N_<key>.dtb navaids) as the
// converter writes them: the regions and their keys, the region rules, the field
// texts (Windows-1252, no ';', no line breaks), the coordinate text and the record
// line. See docs/navigation-data.md for the format as users see it.
//
// Invariants of every line this file builds:
//  (1) at most kMaxRecordChars characters, so with its CR LF at most 259;
//  (2) exactly 7 (airports: 8) fields, none holding ';', CR or LF;
//  (3) Lat and Long parse back through ParseGeoCoord to within kCoordinateTolerance
//      minutes of the source value.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dtb {

// The six regions of the default database keys, in the data manager's button order.
enum Region : int { kNamAK, kNamLZ, kSam, kEur, kAfr, kAsiOce, kRegionCount };

// "NAMa-k", "NAMl-z", "SAM", "EUR", "AFR", "ASIOCE".
const char* RegionKey(Region region);

// North America is split by the first character of the ident: A..K (and digits,
// and anything else) go to NAMa-k, L..Z to NAMl-z, either letter case.
Region NorthAmericaByIdent(std::string_view ident);

// The region of a position alone (used for navaids, and for airports whose
// continent code is unknown); `ident` splits North America. Latitude and longitude
// in degrees, north and east positive. Documented as a table in
// docs/navigation-data.md; the comments in the definition follow that table.
Region RegionOfPosition(double latitude, double longitude, std::string_view ident);

// A line holds at most 259 characters including its CR LF.
constexpr size_t kMaxLineBytes = 259;
constexpr size_t kMaxRecordChars = kMaxLineBytes - 2;  // 257
constexpr int kAirportFields = 8;
constexpr int kNavaidFields = 7;

// How far a written coordinate may lie from its source, in minutes of arc: the
// written minutes are rounded to hundredths (0.005' at most), the tolerance leaves
// room for the binary representation of the source.
constexpr double kCoordinateTolerance = 0.01;

// The coordinate text of `degrees` (north/east positive) in the form ParseGeoCoord
// reads ("N 51* 28.24m"), minutes rounded to hundredths. Empty when the value is
// not finite, out of range (|lat| > 90, |long| > 180), or does not parse back
// within kCoordinateTolerance (3).
std::optional<std::string> CoordinateText(double degrees, bool isLongitude);

// The signed degrees a coordinate text stands for, through ParseGeoCoord; empty
// when the parser refuses it.
std::optional<double> ParseCoordinateDegrees(const std::string& text, bool isLongitude);

// UTF-8 source text to a field text: characters Windows-1252 holds are kept, other
// Latin letters lose their diacritics ("ł" to "l", "ş" to "s"), combining marks are
// dropped, a few punctuation marks get their nearest 1252 form and whatever is
// left becomes '?'. Then ';' becomes ',', control characters (CR, LF, tab, ...)
// become blanks, runs of blanks shrink to one and the ends are trimmed (2).
std::string FieldText(std::string_view utf8);

// A decimal number in C form ("-0.461941", "83", "1e2"), blanks around it allowed;
// empty for anything else (no locale, no hexadecimal, no "nan" or "inf").
std::optional<double> ParseNumber(std::string_view text);

// Elevation in feet as a whole number text (rounded); empty when not finite or
// beyond +-100000 ft.
std::optional<std::string> ElevationText(double feet);

// Joins the fields with ';'. Field 0 is the name: when the line would exceed
// kMaxRecordChars the name is cut to fit (1); when even an empty name does not
// make it fit the result is empty. Fields must already be field texts.
std::optional<std::string> RecordLine(const std::vector<std::string>& fields);

// The result of reading one source file: the record lines per region (without
// line ends), and how many source records were skipped for each reason.
struct Conversion {
  std::array<std::vector<std::string>, kRegionCount> lines;
  std::map<std::string, int> skipped;  // reason -> count
  std::vector<std::string> notes;      // "file:line: reason" of the first skipped records
  int ignored = 0;                     // rows of kinds the files do not hold
  int Written() const;
  int Skipped() const;
  // Counts a skipped record and keeps its note while fewer than kMaxNotes are held.
  void Skip(const std::string& reason, const std::string& where);
  static constexpr size_t kMaxNotes = 20;
};

// Writes `lines` with CR LF line ends to `path` through a temporary file beside it
// that is renamed over the target once complete. Returns an empty text or the
// reason of the failure.
std::string WriteDtbFile(const std::filesystem::path& path, const std::vector<std::string>& lines);

// Reads a whole input file of at most `maxBytes`; an empty result and `error` set
// when it cannot be opened, is a directory, cannot be read or is larger.
std::optional<std::string> ReadInputFile(const std::filesystem::path& path, size_t maxBytes,
                                         std::string* error);

}  // namespace dtb
