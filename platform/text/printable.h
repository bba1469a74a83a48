// Text from outside the program (another process's areas, a module's texts, a file's
// keys) on its way to a terminal: control characters there would be taken as
// commands (an ESC sequence can retitle the window, move the cursor or rewrite what
// is shown), so every byte that does not print is shown as '?'.
#pragma once

#include <string>
#include <string_view>

namespace text {

// `utf8` with each control character (C0, DEL, and C1 written as UTF-8) and each byte
// that is not part of a well-formed UTF-8 sequence replaced by '?'. Line feeds stay
// when `keepLineBreaks` is set, for messages of several lines.
inline std::string Printable(std::string_view utf8, bool keepLineBreaks = false) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      bool prints = (c >= 0x20 && c != 0x7F) || (keepLineBreaks && c == '\n');
      out += prints ? char(c) : '?';
      ++i;
      continue;
    }
    size_t length = c >= 0xC2 && c <= 0xDF   ? 2
                    : c >= 0xE0 && c <= 0xEF ? 3
                    : c >= 0xF0 && c <= 0xF4 ? 4
                                             : 0;
    bool whole = length > 0 && i + length <= utf8.size();
    for (size_t k = 1; whole && k < length; ++k)
      whole = (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
    if (whole && length == 3) {  // no overlong forms, no surrogates
      unsigned char second = static_cast<unsigned char>(utf8[i + 1]);
      whole = !(c == 0xE0 && second < 0xA0) && !(c == 0xED && second >= 0xA0);
    }
    if (whole && length == 4) {  // no overlong forms, nothing beyond U+10FFFF
      unsigned char second = static_cast<unsigned char>(utf8[i + 1]);
      whole = !(c == 0xF0 && second < 0x90) && !(c == 0xF4 && second >= 0x90);
    }
    // U+0080..U+009F, the C1 controls, are 0xC2 0x80..0x9F.
    bool c1 = whole && c == 0xC2 && static_cast<unsigned char>(utf8[i + 1]) < 0xA0;
    if (!whole || c1) {
      out += '?';
      i += c1 ? 2 : 1;
      continue;
    }
    out.append(utf8.substr(i, length));
    i += length;
  }
  return out;
}

}  // namespace text
