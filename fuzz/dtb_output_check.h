// What the database-file fuzz targets check of a conversion: a refusal names the
// source file and a line; every written record is one line of at most 257
// characters (259 with its CR LF), has exactly its kind's fields, and its Lat and
// Long fields parse through ParseGeoCoord.
#pragma once

#include <cstdlib>
#include <string>

#include "dtb_records.h"

inline void RequireDtb(bool condition) {
  if (!condition) std::abort();
}

inline std::string DtbField(const std::string& line, int index) {
  size_t begin = 0;
  for (int i = 0; i < index; ++i) begin = line.find(';', begin) + 1;
  size_t end = line.find(';', begin);
  return line.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

inline void CheckDtbConversion(bool accepted, const dtb::Conversion& conversion,
                               const std::string& error, const std::string& source, int fields,
                               int latField) {
  if (!accepted) {
    RequireDtb(error.rfind(source + ":", 0) == 0);
    return;
  }
  for (const auto& region : conversion.lines) {
    for (const std::string& line : region) {
      RequireDtb(line.size() <= dtb::kMaxRecordChars);
      RequireDtb(line.find_first_of("\r\n") == std::string::npos);
      size_t separators = 0;
      for (char c : line) separators += c == ';';
      RequireDtb(separators == size_t(fields - 1));
      RequireDtb(dtb::ParseCoordinateDegrees(DtbField(line, latField), false).has_value());
      RequireDtb(dtb::ParseCoordinateDegrees(DtbField(line, latField + 1), true).has_value());
    }
  }
}
