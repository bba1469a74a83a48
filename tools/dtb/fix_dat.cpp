// Reads fix.dat (see fix_dat.h): the header and version, one record per fix in
// file order, up to the "99" line.
#include "fix_dat.h"

#include <vector>

namespace dtb {

namespace {

bool FixDatBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The blank-separated words of a line (at most `limit`; the rest is ignored).
std::vector<std::string_view> FixDatWords(std::string_view line, size_t limit) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (words.size() < limit) {
    while (i < line.size() && FixDatBlank(line[i])) ++i;
    if (i == line.size()) break;
    size_t begin = i;
    while (i < line.size() && !FixDatBlank(line[i])) ++i;
    words.push_back(line.substr(begin, i - begin));
  }
  return words;
}

bool RefuseFixDat(const std::string& sourceName, int line, const std::string& why,
                  std::string* error) {
  *error = sourceName + ":" + std::to_string(line) + ": " + why;
  return false;
}

}  // namespace

bool ConvertFixDat(std::string_view text, const std::string& sourceName, Conversion* out,
                   std::string* error) {
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  Conversion result;
  bool ended = false;
  int lineNumber = 0;
  size_t position = 0;
  while (position < text.size() && !ended) {
    size_t end = text.find('\n', position);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(position, end - position);
    position = end + 1;
    ++lineNumber;
    if (line.size() > kMaxFixDatLineChars)
      return RefuseFixDat(sourceName, lineNumber,
                          "line longer than " + std::to_string(kMaxFixDatLineChars) + " characters",
                          error);
    std::vector<std::string_view> words = FixDatWords(line, 3);
    if (lineNumber == 1) {
      if (words.size() != 1 || (words[0] != "I" && words[0] != "A"))
        return RefuseFixDat(sourceName, lineNumber,
                            "not a fix.dat file (the first line is not \"I\" or \"A\")", error);
      continue;
    }
    if (lineNumber == 2) {
      std::optional<double> version = words.empty() ? std::nullopt : ParseNumber(words[0]);
      if (!version || *version <= 0 || *version != double(int(*version)))
        return RefuseFixDat(sourceName, lineNumber, "no version number", error);
      continue;
    }
    if (words.empty()) continue;  // blank line
    if (words.size() == 1 && words[0] == "99") {
      ended = true;
      continue;
    }
    if (words.size() < 3)
      return RefuseFixDat(sourceName, lineNumber, "a fix needs latitude, longitude and ident",
                          error);
    std::optional<double> latitude = ParseNumber(words[0]);
    std::optional<double> longitude = ParseNumber(words[1]);
    if (!latitude || !longitude)
      return RefuseFixDat(sourceName, lineNumber, "latitude or longitude is not a number", error);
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
    result.lines[0].push_back(*record);
  }
  if (lineNumber < 2)
    return RefuseFixDat(sourceName, lineNumber < 1 ? 1 : lineNumber, "no version line", error);
  if (!ended)
    return RefuseFixDat(sourceName, lineNumber, "the file ends without its \"99\" line", error);
  *out = std::move(result);
  return true;
}

}  // namespace dtb
