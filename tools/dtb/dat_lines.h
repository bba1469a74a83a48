// What nav.dat and fix.dat share as text: an optional UTF-8 byte order mark, lines
// ended by LF (a CR before it is a blank), words separated by blanks, and errors
// that name the file and the line.
#pragma once

#include <string>
#include <string_view>

namespace dtb {

inline bool IsDatBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The lines of a file's text in order, numbered from 1; a last line without its LF
// counts, an LF at the very end starts no empty line.
class DatLines {
 public:
  explicit DatLines(std::string_view text) : text_(text) {
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") text_.remove_prefix(3);
  }
  // The next line, without its LF; false after the last one.
  bool Next(std::string_view* line) {
    if (position_ >= text_.size()) return false;
    size_t end = text_.find('\n', position_);
    if (end == std::string_view::npos) end = text_.size();
    *line = text_.substr(position_, end - position_);
    position_ = end + 1;
    ++number_;
    return true;
  }
  int Number() const { return number_; }  // of the line Next gave last, 0 before

 private:
  std::string_view text_;
  size_t position_ = 0;
  int number_ = 0;
};

// Sets `*error` to "SOURCE:LINE: WHY" and returns false, for a refusal's return.
inline bool RefuseDatLine(const std::string& sourceName, int line, const std::string& why,
                          std::string* error) {
  *error = sourceName + ":" + std::to_string(line) + ": " + why;
  return false;
}

// The checks at a file's end: a version line after the header, and the "99" line
// that closes the rows (`ended`). A file cut short is refused, never taken as whole.
inline bool CheckDatEnd(const DatLines& lines, bool ended, const std::string& sourceName,
                        std::string* error) {
  if (lines.Number() < 2)
    return RefuseDatLine(sourceName, lines.Number() < 1 ? 1 : lines.Number(), "no version line",
                         error);
  if (!ended)
    return RefuseDatLine(sourceName, lines.Number(), "the file ends without its \"99\" line",
                         error);
  return true;
}

}  // namespace dtb
