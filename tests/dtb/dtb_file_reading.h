// Reading database files back the way the data manager sees them, for the tests:
// split into CR LF lines and ';' fields, with the line checks of the format.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dtb_records.h"

namespace dtb_test {

inline std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> fields;
  size_t begin = 0;
  for (;;) {
    size_t end = line.find(';', begin);
    fields.push_back(
        line.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
    if (end == std::string::npos) return fields;
    begin = end + 1;
  }
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The records of a database file, each checked: a CR LF line end, at most 259
// characters with it, `fields` fields, Lat (field `latField`) and Long parsing
// through ParseGeoCoord. Failures name the file and the line.
inline std::vector<std::vector<std::string>> ReadCheckedDtb(const std::string& path, int fields,
                                                            int latField) {
  std::string bytes = ReadBytes(path);
  std::vector<std::vector<std::string>> records;
  size_t begin = 0;
  int lineNumber = 0;
  while (begin < bytes.size()) {
    ++lineNumber;
    size_t end = bytes.find("\r\n", begin);
    if (end == std::string::npos) {
      ADD_FAILURE() << path << ":" << lineNumber << ": no CR LF at the end";
      break;
    }
    std::string line = bytes.substr(begin, end - begin);
    begin = end + 2;
    std::string where = path + ":" + std::to_string(lineNumber);
    EXPECT_LE(line.size() + 2, dtb::kMaxLineBytes) << where;
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << where;
    std::vector<std::string> record = SplitFields(line);
    EXPECT_EQ(record.size(), size_t(fields)) << where << ": " << line;
    if (record.size() == size_t(fields)) {
      EXPECT_TRUE(dtb::ParseCoordinateDegrees(record[latField], false)) << where << ": " << line;
      EXPECT_TRUE(dtb::ParseCoordinateDegrees(record[latField + 1], true)) << where << ": " << line;
    }
    records.push_back(record);
  }
  return records;
}

}  // namespace dtb_test
