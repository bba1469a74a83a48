// The database reader's line ends where a line does not lie whole in one read of
// its buffer: a CR LF split across two reads, and a last line ending in a bare CR.
// Neither may leave the CR in the record's last field.
#include "navdb/database_records.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr size_t kReadBuffer = 64 * 1024;  // the reader's buffer size

// The chain read from `text` through a temporary file.
DatabaseChain ReadText(const std::string& text, DatabaseKind kind) {
  FILE* file = std::tmpfile();
  EXPECT_NE(file, nullptr);
  if (!file) return DatabaseChain{};
  std::fwrite(text.data(), 1, text.size(), file);
  std::rewind(file);
  DatabaseChain chain = ReadDatabaseRecords(file, kind);
  std::fclose(file);
  return chain;
}

std::vector<const DatabaseRecord*> Records(const DatabaseChain& chain) {
  std::vector<const DatabaseRecord*> records;
  for (const DatabaseRecord* r = chain.first; r; r = r->next) records.push_back(r);
  return records;
}

TEST(DatabaseRecords, ACrLfSplitAcrossReadsAndAFinalBareCrLeaveNoCr) {
  const std::string filler = "FILLER;FILL;N 1* 0.00m;E 1* 0.00m;10;;;121.90\r\n";
  std::string text;
  while (text.size() + filler.size() < kReadBuffer - 200) text += filler;
  size_t fillers = text.size() / filler.size();
  // The split line: its CR is the buffer's last byte, its LF the next read's first.
  std::string split = "SPLIT;SPLT;N 2* 0.00m;E 2* 0.00m;20;;;";
  split += std::string(kReadBuffer - 1 - text.size() - split.size(), '9');
  text += split + "\r\n";
  ASSERT_EQ(text[kReadBuffer - 1], '\r');
  ASSERT_EQ(text[kReadBuffer], '\n');
  text += "LAST;LAST;N 3* 0.00m;E 3* 0.00m;30;;;118.50\r";  // no LF after the CR

  DatabaseChain chain = ReadText(text, kAirportsKind);
  std::vector<const DatabaseRecord*> records = Records(chain);
  ASSERT_EQ(records.size(), fillers + 2);
  const DatabaseRecord* splitRecord = records[fillers];
  const DatabaseRecord* lastRecord = records[fillers + 1];
  ASSERT_NE(splitRecord->fields[7], nullptr);
  EXPECT_EQ(std::string(splitRecord->fields[7]), split.substr(split.rfind(';') + 1));
  ASSERT_NE(lastRecord->fields[7], nullptr);
  EXPECT_EQ(std::string(lastRecord->fields[7]), "118.50");
  for (const DatabaseRecord* r : records) {
    for (int i = 0; i < kAirportFields; ++i) {
      if (r->fields[i]) {
        EXPECT_EQ(std::string(r->fields[i]).find('\r'), std::string::npos);
      }
    }
  }
  FreeDatabaseRecords(&chain);
}

}  // namespace
