// Reads fix.dat (see fix_dat.h): the header and version, one record per fix in
// file order, up to the "99" line.
#include "fix_dat.h"

#include <vector>

#include "dat_lines.h"

namespace dtb {

namespace {

// The blank-separated words of a line (at most `limit`; the rest is ignored).
std::vector<std::string_view> FixDatWords(std::string_view line, size_t limit) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (words.size() < limit) {
    while (i < line.size() && IsDatBlank(line[i])) ++i;
    // Once only blanks remain, the loop stops early, so a line can yield fewer than `limit` words;
    // a blank line yields none.
    if (i == line.size()) break;
    size_t begin = i;
    while (i < line.size() && !IsDatBlank(line[i])) ++i;
    words.push_back(line.substr(begin, i - begin));
  }
  return words;
}

}  // namespace

// Collects into a local Conversion and moves it into *out only after the whole text is accepted,
// so a refused file leaves *out unchanged.
bool ConvertFixDat(std::string_view text, const std::string& sourceName, Conversion* out,
                   std::string* error) {
  Conversion result;
  bool ended = false;
  DatLines lines(text);
  std::string_view line;
  while (!ended && lines.Next(&line)) {
    int lineNumber = lines.Number();
    if (line.size() > kMaxFixDatLineChars)
      return RefuseDatLine(
          sourceName, lineNumber,
          "line longer than " + std::to_string(kMaxFixDatLineChars) + " characters", error);
    // Only latitude, longitude and ident are needed; with a limit of 3, the terminal, ICAO and
    // type columns of 1100 files are never split off.
    std::vector<std::string_view> words = FixDatWords(line, 3);
    if (lineNumber == 1) {
      if (words.size() != 1 || (words[0] != "I" && words[0] != "A"))
        return RefuseDatLine(sourceName, lineNumber,
                             "not a fix.dat file (the first line is not \"I\" or \"A\")", error);
      continue;
    }
    if (lineNumber == 2) {
      std::optional<double> version = words.empty() ? std::nullopt : ParseNumber(words[0]);
      // The version must be a positive whole number: "1100" passes, "11.5" or "0" is refused; the
      // value itself is not used afterwards.
      if (!version || *version <= 0 || *version != double(int(*version)))
        return RefuseDatLine(sourceName, lineNumber, "no version number", error);
      continue;
    }
    if (words.empty()) continue;  // blank line
    // A "99" line sets `ended`, which stops the loop, so later lines are not read here.
    if (words.size() == 1 && words[0] == "99") {
      ended = true;
      continue;
    }
    if (words.size() < 3)
      return RefuseDatLine(sourceName, lineNumber, "a fix needs latitude, longitude and ident",
                           error);
    std::optional<double> latitude = ParseNumber(words[0]);
    std::optional<double> longitude = ParseNumber(words[1]);
    if (!latitude || !longitude)
      return RefuseDatLine(sourceName, lineNumber, "latitude or longitude is not a number", error);
    std::string where = sourceName + ":" + std::to_string(lineNumber);
    std::optional<std::string> lat = CoordinateText(*latitude, false);
    std::optional<std::string> lon = CoordinateText(*longitude, true);
    if (!lat || !lon) {
      result.Skip("coordinate out of range", where);
      continue;
    }
    std::string ident = FieldText(words[2]);
    if (ident.empty()) {
      result.Skip("no ident", where);
      continue;
    }
    // Name;Type;Lat;Long;Freq;Ident;Elev
    std::optional<std::string> record = RecordLine({ident, "FIX", *lat, *lon, "", ident, ""});
    if (!record) {
      result.Skip("record longer than a line", where);
      continue;
    }
    // Every fix goes into lines[0] whatever its position, because the caller writes one custom
    // set.
    result.lines[0].push_back(*record);
  }
  if (!CheckDatEnd(lines, ended, sourceName, error)) return false;
  *out = std::move(result);
  return true;
}

}  // namespace dtb
