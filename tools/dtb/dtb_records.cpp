// Regions, field texts, coordinate texts and record lines of the navigation
// database files; see dtb_records.h for the invariants every line keeps.
#include "dtb_records.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <system_error>

#include "sys/text_codec.h"
#include "wire/program_file.h"

namespace dtb {

const char* RegionKey(Region region) {
  static const char* const kKeys[kRegionCount] = {"NAMa-k", "NAMl-z", "SAM",
                                                  "EUR",    "AFR",    "ASIOCE"};
  return region >= 0 && region < kRegionCount ? kKeys[region] : "";
}

Region NorthAmericaByIdent(std::string_view ident) {
  char first = ident.empty() ? '\0' : ident.front();
  if (first >= 'a' && first <= 'z') first = char(first - 'a' + 'A');
  return first >= 'L' && first <= 'Z' ? kNamLZ : kNamAK;
}

// The southern edge of Europe in degrees of latitude, by longitude band: the
// Strait of Gibraltar, the Mediterranean between Spain / Sicily / Crete / Cyprus
// and the African coast, and Anatolia against Syria.
static double EuropeSouthernEdge(double longitude) {
  if (longitude < -1.0) return 36.0;  // Iberia's Atlantic and Gibraltar; Morocco lies below
  if (longitude < 12.0) return 37.5;  // Balearics, Sardinia above; Algiers, Tunis below
  if (longitude < 24.0) return 35.0;  // Sicily, Malta above; Libya below
  if (longitude < 35.5) return 34.5;  // Crete, Cyprus above; Egypt, Israel below
  return 36.5;                        // Anatolia above; Syria below
}

// Africa's eastern edge between 12 and 30 degrees north: the Red Sea's axis, a
// straight line from (30 N, 32.5 E) near Suez to (12.5 N, 43.3 E) at Bab-el-Mandeb.
static double RedSeaAxisLongitude(double latitude) {
  constexpr double kSuezLatitude = 30.0, kSuezLongitude = 32.5;
  constexpr double kStraitLatitude = 12.5, kStraitLongitude = 43.3;
  double slope = (kStraitLongitude - kSuezLongitude) / (kSuezLatitude - kStraitLatitude);
  return kSuezLongitude + (kSuezLatitude - latitude) * slope;
}

Region RegionOfPosition(double latitude, double longitude, std::string_view ident) {
  if (latitude < -60.0) return kAsiOce;  // Antarctica: reached from New Zealand and Australia
  if (longitude < -30.0) {               // the Americas and the eastern Pacific
    if (latitude >= 12.0) return NorthAmericaByIdent(ident);
    if (latitude >= 7.0 && longitude < -77.0) return NorthAmericaByIdent(ident);  // Panama
    if (longitude < -120.0) return kAsiOce;  // French Polynesia and the South Pacific
    return kSam;
  }
  if (latitude >= 67.0 && longitude < -10.0) return NorthAmericaByIdent(ident);  // NE Greenland
  if (latitude >= EuropeSouthernEdge(longitude)) {
    if (longitude < 40.0) return kEur;
    if (longitude < 60.0 && latitude >= 45.0) return kEur;  // Russia west of the Urals
    return kAsiOce;
  }
  if (latitude >= 30.0) return longitude < 32.5 ? kAfr : kAsiOce;  // Suez: Egypt | Levant
  if (latitude >= 12.0) return longitude < RedSeaAxisLongitude(latitude) ? kAfr : kAsiOce;
  if (latitude >= 0.0) return longitude < 52.0 ? kAfr : kAsiOce;  // the Horn | Arabian Sea
  return longitude < 65.0 ? kAfr : kAsiOce;  // Madagascar, Mauritius | Indian Ocean east
}

// ---- coordinates ----

constexpr double kMinutesPerDegree = 60.0;
constexpr double kHundredthsPerDegree = 6000.0;

std::optional<std::string> CoordinateText(double degrees, bool isLongitude) {
  double limit = isLongitude ? 180.0 : 90.0;
  if (!std::isfinite(degrees) || std::fabs(degrees) > limit) return std::nullopt;
  // Whole hundredths of a minute, rounded: 51.4706 gives 308823.6 -> 308824, that is
  // 51 degrees 28.24 minutes. Rounding the total keeps 59.999' from becoming 60.00'.
  auto total = static_cast<int64_t>(std::llround(std::fabs(degrees) * kHundredthsPerDegree));
  int64_t hundredths = total % 6000;
  GeoCoord coord{};
  bool negative = degrees < 0.0 && total > 0;
  coord.hemisphere = isLongitude ? (negative ? 'W' : 'E') : (negative ? 'S' : 'N');
  coord.degrees = static_cast<int32_t>(total / 6000);
  coord.decimalMinutes = static_cast<double>(hundredths) / 100.0;
  coord.minutes = static_cast<int32_t>(hundredths / 100);
  coord.seconds = static_cast<int32_t>((hundredths % 100) * 60 / 100);
  char text[32];
  int length = FormatGeoCoordLine(coord, text, sizeof text);
  if (length <= 0) return std::nullopt;
  std::string written(text, size_t(length));
  // (3): what the reader will make of it.
  std::optional<double> back = ParseCoordinateDegrees(written, isLongitude);
  if (!back || std::fabs(*back - degrees) * kMinutesPerDegree > kCoordinateTolerance)
    return std::nullopt;
  return written;
}

std::optional<double> ParseCoordinateDegrees(const std::string& text, bool isLongitude) {
  GeoCoord coord{};
  if (ParseGeoCoord(&coord, text.c_str(), isLongitude ? 1 : 0, kStatusOk) != kStatusOk)
    return std::nullopt;
  double value = coord.degrees + coord.decimalMinutes / kMinutesPerDegree;
  return coord.hemisphere == 'S' || coord.hemisphere == 'W' ? -value : value;
}

// ---- texts ----

// Base letters of U+0100..U+017F (Latin Extended-A) without their diacritics.
static constexpr char kLatinExtendedA[] =
    "AaAaAa"
    "CcCcCcCc"
    "DdDd"
    "EeEeEeEeEe"
    "GgGgGgGg"
    "HhHh"
    "IiIiIiIiIi"
    "Ii"
    "Jj"
    "Kkk"
    "LlLlLlLlLl"
    "NnNnNnn"
    "Nn"
    "OoOoOo"
    "Oo"
    "RrRrRr"
    "SsSsSsSs"
    "TtTtTt"
    "UuUuUuUuUuUu"
    "Ww"
    "YyY"
    "ZzZzZz"
    "s";
static_assert(sizeof kLatinExtendedA - 1 == 0x80, "one letter per code point U+0100..U+017F");

// U+01CD..U+01DC: the pinyin vowels with caron and the u with diaeresis and accent.
static constexpr char kPinyinVowels[] = "AaIiOoUuUuUuUuUu";
static_assert(sizeof kPinyinVowels - 1 == 0x01DC - 0x01CD + 1);

// An ASCII stand-in for a code point Windows-1252 does not hold; "" drops it,
// "?" when nothing fits.
static std::string Approximate(uint32_t cp) {
  if (cp >= 0x0100 && cp <= 0x017F) return std::string(1, kLatinExtendedA[cp - 0x0100]);
  if (cp >= 0x01CD && cp <= 0x01DC) return std::string(1, kPinyinVowels[cp - 0x01CD]);
  if (cp >= 0x0218 && cp <= 0x021B) return std::string(1, "SsTt"[cp - 0x0218]);  // comma below
  if (cp >= 0x0300 && cp <= 0x036F) return "";                                   // combining marks
  // Vietnamese letters with two marks come in case pairs, upper case first.
  if (cp >= 0x1EA0 && cp <= 0x1EF9) {
    bool lower = (cp & 1) != 0;
    char base = cp <= 0x1EB7   ? 'A'
                : cp <= 0x1EC7 ? 'E'
                : cp <= 0x1ECB ? 'I'
                : cp <= 0x1EE3 ? 'O'
                : cp <= 0x1EF1 ? 'U'
                               : 'Y';
    return std::string(1, lower ? char(base - 'A' + 'a') : base);
  }
  switch (cp) {
    case 0x2010:
    case 0x2011:
    case 0x2012:
    case 0x2015:
    case 0x2212:
      return "-";
    case 0x02B9:
    case 0x02BB:
    case 0x02BC:
    case 0x2032:
      return "'";
    case 0x2033:
      return "\"";
    default:
      return "?";
  }
}

static void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(char(cp));
  } else if (cp < 0x800) {
    out.push_back(char(0xC0 | (cp >> 6)));
    out.push_back(char(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(char(0xE0 | (cp >> 12)));
    out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(char(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(char(0xF0 | (cp >> 18)));
    out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(char(0x80 | (cp & 0x3F)));
  }
}

// Decodes one UTF-8 sequence at `text[i]`; false (and `length` 1) for a byte that
// does not start a well-formed sequence.
static bool DecodeUtf8(std::string_view text, size_t i, uint32_t* cp, size_t* length) {
  auto c = static_cast<unsigned char>(text[i]);
  *length = 1;
  uint32_t value;
  size_t need;
  if (c < 0x80) {
    *cp = c;
    return true;
  }
  if ((c & 0xE0) == 0xC0)
    value = c & 0x1F, need = 2;
  else if ((c & 0xF0) == 0xE0)
    value = c & 0x0F, need = 3;
  else if ((c & 0xF8) == 0xF0)
    value = c & 0x07, need = 4;
  else
    return false;
  if (i + need > text.size()) return false;
  for (size_t k = 1; k < need; ++k) {
    auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return false;
    value = (value << 6) | (next & 0x3F);
  }
  static constexpr uint32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kSmallest[need] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    return false;
  *cp = value;
  *length = need;
  return true;
}

std::string FieldText(std::string_view utf8) {
  // 1. Every code point to one Windows-1252 byte or an approximation.
  std::string bytes;
  bytes.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    uint32_t cp;
    size_t length;
    if (!DecodeUtf8(utf8, i, &cp, &length)) {
      bytes.push_back('?');
      i += 1;
      continue;
    }
    i += length;
    std::string one;
    AppendUtf8(one, cp);
    std::string converted = sys::Utf8ToCp1252(one);
    if (cp == '?' || converted != "?")
      bytes += converted;
    else
      bytes += Approximate(cp);
  }
  // 2. No separator, no line break, no control character; single blanks, trimmed.
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    auto u = static_cast<unsigned char>(c);
    if (c == ';') c = ',';
    if (u < 0x20 || u == 0x7F || u == 0xA0) c = ' ';
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out.push_back(c);
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::optional<double> ParseNumber(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  if (text.front() == '+') {
    text.remove_prefix(1);
    if (text.empty() || text.front() == '-') return std::nullopt;
  }
  double value = 0.0;
  auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

std::optional<std::string> ElevationText(double feet) {
  constexpr double kLargestElevationFeet = 100000.0;
  if (!std::isfinite(feet) || std::fabs(feet) > kLargestElevationFeet) return std::nullopt;
  return std::to_string(std::llround(feet));
}

std::optional<std::string> RecordLine(const std::vector<std::string>& fields) {
  if (fields.empty()) return std::nullopt;
  size_t rest = fields.size() - 1;  // the separators
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].find_first_of(";\r\n") != std::string::npos) return std::nullopt;  // (2)
    if (i > 0) rest += fields[i].size();
  }
  if (rest > kMaxRecordChars) return std::nullopt;
  std::string name = fields[0].substr(0, kMaxRecordChars - rest);  // (1): the name gives way
  while (!name.empty() && name.back() == ' ') name.pop_back();
  std::string line = name;
  for (size_t i = 1; i < fields.size(); ++i) line += ';' + fields[i];
  return line;
}

// ---- results and files ----

int Conversion::Written() const {
  int count = 0;
  for (const auto& region : lines) count += int(region.size());
  return count;
}

int Conversion::Skipped() const {
  int count = 0;
  for (const auto& [reason, n] : skipped) count += n;
  return count;
}

void Conversion::Skip(const std::string& reason, const std::string& where) {
  ++skipped[reason];
  if (notes.size() < kMaxNotes) notes.push_back(where + ": skipped, " + reason);
}

std::string WriteDtbFile(const std::filesystem::path& path, const std::vector<std::string>& lines) {
  std::filesystem::path temporary = path;
  temporary += ".tmp";
  FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) return "cannot create " + temporary.string();
  bool written = true;
  for (const std::string& line : lines) {
    written = written && std::fwrite(line.data(), 1, line.size(), file) == line.size() &&
              std::fwrite("\r\n", 1, 2, file) == 2;
  }
  written = std::fclose(file) == 0 && written;
  if (written) written = std::rename(temporary.c_str(), path.c_str()) == 0;
  if (!written) {
    std::remove(temporary.c_str());
    return "cannot write " + path.string();
  }
  return "";
}

std::optional<std::string> ReadInputFile(const std::filesystem::path& path, size_t maxBytes,
                                         std::string* error) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    *error = path.string() + ": is a directory";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = path.string() + ": cannot open";
    return std::nullopt;
  }
  std::string text;
  char buffer[65536];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, size_t(in.gcount()));
    if (text.size() > maxBytes) {
      *error = path.string() + ": larger than " + std::to_string(maxBytes) + " bytes";
      return std::nullopt;
    }
  }
  if (in.bad()) {
    *error = path.string() + ": read error";
    return std::nullopt;
  }
  return text;
}

}  // namespace dtb
