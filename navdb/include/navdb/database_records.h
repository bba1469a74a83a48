// Navigation database files in memory. A database file holds one record per line
// (an empty line too), fields separated by ';' without quoting:
//   airports "A_<key>.dtb": Name;Ident;Lat;Long;Elev;ATIS;TWR;GND
//   navaids  "N_<key>.dtb": Name;Type;Lat;Long;Freq;Ident;Elev
// A file's records form one chain in file order. Each record and each of its texts
// is a separate object (every text NUL-terminated on its own) in the chain's arena:
// a record is stored with its texts right after it, so a chain of a large region
// file is read with few allocations and released as one. When memory runs out,
// reading stops with the records read so far.
//
// Lines end in LF or CR LF; the last line needs no line end. The format keeps lines
// within 259 characters; a longer line still makes one record (never two), with its
// first kMaxDatabaseLineChars characters. A chain holds at most kMaxDatabaseRecords
// records, so a file that never ends cannot exhaust memory.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

enum DatabaseKind : int { kNoKind = 0, kAirportsKind = 1, kNavaidsKind = 2 };

constexpr int kAirportFields = 8;
constexpr int kNavaidFields = 7;
constexpr int kMaxDatabaseFields = 8;
constexpr size_t kMaxDatabaseLineChars = 4096;
constexpr long kMaxDatabaseRecords = 2'000'000;

// Field positions in file order.
enum AirportField : int { kAirportName, kAirportIdent, kAirportLat, kAirportLong };
enum NavaidField : int {
  kNavaidName,
  kNavaidType,
  kNavaidLat,
  kNavaidLong,
  kNavaidFreq,
  kNavaidIdent
};

// One line of a database file: its texts in file order, nullptr where a field is
// empty or missing. Airports use all eight fields, navaids the first seven.
struct DatabaseRecord {
  const char* fields[kMaxDatabaseFields];
  DatabaseRecord* next;
};
using AirportRecord = DatabaseRecord;
using NavaidRecord = DatabaseRecord;

struct ArenaBlock;

struct DatabaseChain {
  DatabaseRecord* first;  // nullptr for an empty chain
  DatabaseRecord* last;
  long count;
  ArenaBlock* blocks;  // the storage of every record and text of the chain
};

// The number of fields of a kind's records.
int DatabaseFieldCount(DatabaseKind kind);

// Splits one line (without its line end) into at most `fieldCount` fields:
// starts[i] and lengths[i] describe field i; an empty or missing field has length
// 0. Returns the number of fields present in the line (at most fieldCount).
int SplitDatabaseLine(const char* line, size_t length, int fieldCount, const char** starts,
                      size_t* lengths);

// Reads the file at `path` into a new chain of records of `kind`. A file that
// cannot be opened, or is no regular file, gives an empty chain.
DatabaseChain LoadDatabaseFile(const std::string& path, DatabaseKind kind);

// The same from an open file, read to its end.
DatabaseChain ReadDatabaseRecords(FILE* file, DatabaseKind kind);

// Adds one record made from `line` (without its line end) to the chain; false when
// its storage could not be had (the record is then not added).
bool AppendDatabaseRecord(DatabaseChain* chain, const char* line, size_t length, DatabaseKind kind);

// The bytes of storage the chain holds (records, texts and the arena's slack).
size_t DatabaseChainBytes(const DatabaseChain& chain);

// Releases every record and text of the chain and leaves it empty.
void FreeDatabaseRecords(DatabaseChain* chain);
