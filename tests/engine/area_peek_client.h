// Runs engine-area-peek (a separate process) and returns what it printed, by key.
#pragma once

#include <cstdio>
#include <map>
#include <string>

#include "wire/program_records.h"

namespace enginetest {

// Each output line is split at its first blank into key and value; a line without a blank is
// dropped, and a repeated key keeps its last value. A line longer than 511 characters arrives from
// fgets in pieces, each parsed as its own line. If the pipe cannot be opened, the map comes back
// empty.
inline std::map<std::string, std::string> PeekAreas(int legs) {
  std::map<std::string, std::string> values;
#ifdef _WIN32
  // The command interpreter wants the program's folders with '\'.
  std::string command = AREA_PEEK_PROGRAM;
  for (char& c : command)
    if (c == '/') c = '\\';
  // The quotes keep a path with blanks in it as one argument.
  command = "\"" + command + "\" " + std::to_string(legs);
  FILE* pipe = _popen(command.c_str(), "r");
#else
  std::string command = std::string(AREA_PEEK_PROGRAM) + " " + std::to_string(legs);
  FILE* pipe = popen(command.c_str(), "r");
#endif
  if (!pipe) return values;
  char line[512];
  while (std::fgets(line, sizeof line, pipe)) {
    std::string text(line);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    size_t space = text.find(' ');
    if (space != std::string::npos) values[text.substr(0, space)] = text.substr(space + 1);
  }
#ifdef _WIN32
  _pclose(pipe);
#else
  pclose(pipe);
#endif
  return values;
}

// A coordinate as engine-area-peek prints it.
inline std::string PeekText(const GeoCoord& c) {
  char text[96];
  // A hemisphere byte outside printable ASCII prints as '-', so a zeroed coordinate gives "- 0 0 0
  // 0".
  char letter = c.hemisphere >= 0x21 && c.hemisphere < 0x7F ? c.hemisphere : '-';
  // %.17g writes enough digits to round-trip a double, so the texts can be compared exactly.
  std::snprintf(text, sizeof text, "%c %d %d %d %.17g", letter, c.degrees, c.minutes, c.seconds,
                c.decimalMinutes);
  return text;
}

inline std::string PeekText(const ProgramLeg& leg) {
  // The order is ident|name|longitude|latitude, with longitude first.
  return std::string(leg.ident) + "|" + leg.name + "|" + PeekText(leg.longitude) + "|" +
         PeekText(leg.latitude);
}

}  // namespace enginetest
