// Helpers of the plan suites: legs made from decimal-free parts, a leg's position as
// the program file writes it (hemisphere, degrees, hundredths of a minute), and the
// fixture plan EGLL - LFPG - USR01 - LSGG every format's fixture holds.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "plan/plan.h"
#include "wire/program_file.h"

namespace plantest {

// A coordinate from its hemisphere, degrees and hundredths of a minute, parsed as a
// program file's line is.
inline GeoCoord Coord(char hemisphere, int degrees, int hundredths) {
  char line[64];
  std::snprintf(line, sizeof line, "%c %d* %d.%02dm", hemisphere, degrees, hundredths / 100,
                hundredths % 100);
  GeoCoord coord{};
  bool longitude = hemisphere == 'E' || hemisphere == 'W';
  EXPECT_EQ(ParseGeoCoord(&coord, line, longitude, kStatusOk), kStatusOk) << line;
  return coord;
}

inline ProgramLeg Leg(const char* ident, const char* name, char latH, int latD, int latH100,
                      char lonH, int lonD, int lonH100) {
  ProgramLeg leg{};
  std::strncpy(leg.ident, ident, kIdentChars);
  std::strncpy(leg.name, name, kNameChars);
  leg.latitude = Coord(latH, latD, latH100);
  leg.longitude = Coord(lonH, lonD, lonH100);
  return leg;
}

// "N 51* 28.65m / W 0* 27.68m": a leg's position as the program file writes it.
inline std::string Position(const ProgramLeg& leg) {
  char lat[64], lon[64];
  FormatGeoCoordLine(leg.latitude, lat, sizeof lat);
  FormatGeoCoordLine(leg.longitude, lon, sizeof lon);
  return std::string(lat) + " / " + lon;
}

// ident|name|position, one leg a line.
inline std::string Describe(const std::vector<ProgramLeg>& legs) {
  std::string out;
  for (const ProgramLeg& leg : legs)
    out += FieldText(leg.ident) + "|" + FieldText(leg.name) + "|" + Position(leg) + "\n";
  return out;
}

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string Fixture(const std::string& name) {
  return std::string(PLAN_FIXTURES) + "/" + name;
}

inline bool HasNotice(const plan::Outcome& outcome, const std::string& part) {
  for (const std::string& notice : outcome.notices)
    if (notice.find(part) != std::string::npos) return true;
  return false;
}

inline std::string Notices(const plan::Outcome& outcome) {
  std::string out;
  for (const std::string& notice : outcome.notices) out += notice + "\n";
  return out;
}

}  // namespace plantest
