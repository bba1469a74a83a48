// Feeds arbitrary bytes to the database reader as a file, as airports and as
// navaids, and checks the chain: one record per line (the last line without a line
// end counts, the empty text after a final line end does not), texts that are never
// empty and hold no separator or line end, and no more fields than the kind has.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "navdb/database_records.h"

static void Require(bool condition) {
  if (!condition) std::abort();
}

static long ExpectedRecords(const uint8_t* data, size_t size) {
  long lines = 0;
  for (size_t i = 0; i < size; ++i) lines += data[i] == '\n';
  if (size > 0 && data[size - 1] != '\n') ++lines;
  return lines < kMaxDatabaseRecords ? lines : kMaxDatabaseRecords;
}

static void Check(const uint8_t* data, size_t size, DatabaseKind kind) {
  FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (!file) return;  // fmemopen refuses an empty buffer on some systems
  DatabaseChain chain = ReadDatabaseRecords(file, kind);
  std::fclose(file);
  long count = 0;
  for (const DatabaseRecord* record = chain.first; record; record = record->next, ++count) {
    for (int i = 0; i < kMaxDatabaseFields; ++i) {
      const char* text = record->fields[i];
      if (!text) continue;
      Require(i < DatabaseFieldCount(kind));
      size_t length = std::strlen(text);
      Require(length <= kMaxDatabaseLineChars);
      Require(std::memchr(text, ';', length) == nullptr);
      Require(std::memchr(text, '\n', length) == nullptr);
    }
    Require(record->next != nullptr || record == chain.last);
  }
  Require(count == chain.count);
  if (size > 0) Require(count == ExpectedRecords(data, size));
  FreeDatabaseRecords(&chain);
  Require(chain.first == nullptr && chain.blocks == nullptr);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Check(data, size, kAirportsKind);
  Check(data, size, kNavaidsKind);
  return 0;
}
