// Database files read into chains of records: the line splitter, the chain's
// arena, the reader and the release. See database_records.h for the format.
#include "navdb/database_records.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "sys/large_block.h"
#include "sys/paths.h"

// A block of the chain's arena; records and texts are carved from its data in
// order. Blocks are large blocks of the system (huge pages where offered), linked
// newest first and freed together.
struct ArenaBlock {
  ArenaBlock* next;
  size_t granted;  // bytes of the whole block, header included
  size_t size;     // bytes of data
  size_t used;
  alignas(std::max_align_t) char data[];
};

int DatabaseFieldCount(DatabaseKind kind) {
  return kind == kAirportsKind ? kAirportFields : kNavaidFields;
}

int SplitDatabaseLine(const char* line, size_t length, int fieldCount, const char** starts,
                      size_t* lengths) {
  int field = 0;
  size_t start = 0;
  for (; field < fieldCount; ++field) {
    const char* separator =
        static_cast<const char*>(std::memchr(line + start, ';', length - start));
    size_t end = separator ? size_t(separator - line) : length;
    starts[field] = line + start;
    lengths[field] = end - start;
    if (!separator) {
      ++field;
      break;
    }
    start = end + 1;
  }
  for (int rest = field; rest < fieldCount; ++rest) {
    starts[rest] = line + length;
    lengths[rest] = 0;
  }
  return field;
}

// `bytes` of storage from the chain's arena at a multiple of `align` (a power of
// two up to that of any object); nullptr when no memory can be had. Texts take
// alignment 1, so they pack tightly.
static void* ArenaAllocate(DatabaseChain* chain, size_t bytes, size_t align) {
  ArenaBlock* block = chain->blocks;
  size_t start = block ? (block->used + align - 1) & ~(align - 1) : 0;
  if (!block || start > block->size || block->size - start < bytes) {
    size_t granted = 0;
    block = static_cast<ArenaBlock*>(sys::AllocateLargeBlock(sizeof(ArenaBlock) + bytes, &granted));
    if (!block) return nullptr;
    block->next = chain->blocks;
    block->granted = granted;
    block->size = granted - sizeof(ArenaBlock);
    block->used = 0;
    chain->blocks = block;
    start = 0;
  }
  void* storage = block->data + start;
  block->used = start + bytes;
  return storage;
}

bool AppendDatabaseRecord(DatabaseChain* chain, const char* line, size_t length,
                          DatabaseKind kind) {
  const char* starts[kMaxDatabaseFields];
  size_t lengths[kMaxDatabaseFields];
  int fieldCount = DatabaseFieldCount(kind);
  SplitDatabaseLine(line, length, fieldCount, starts, lengths);
  // The record and its texts in one piece of the arena: the record first, then
  // each present text with its own NUL, in field order.
  size_t bytes = sizeof(DatabaseRecord);
  for (int i = 0; i < fieldCount; ++i) bytes += lengths[i] ? lengths[i] + 1 : 0;
  auto* record = static_cast<DatabaseRecord*>(ArenaAllocate(chain, bytes, alignof(DatabaseRecord)));
  if (!record) return false;
  *record = DatabaseRecord{};
  char* text = reinterpret_cast<char*>(record + 1);
  for (int i = 0; i < fieldCount; ++i) {
    if (lengths[i] == 0) continue;  // an empty field stays absent
    std::memcpy(text, starts[i], lengths[i]);
    text[lengths[i]] = '\0';
    record->fields[i] = text;
    text += lengths[i] + 1;
  }
  if (chain->last) {
    chain->last->next = record;
  } else {
    chain->first = record;
  }
  chain->last = record;
  ++chain->count;
  return true;
}

DatabaseChain LoadDatabaseFile(const std::string& path, DatabaseKind kind) {
  // Only regular files, opened without waiting: a FIFO or a device would block
  // or never end.
  FILE* file = sys::OpenRegularFileStream(path.c_str());
  if (!file) return DatabaseChain{};
  DatabaseChain chain = ReadDatabaseRecords(file, kind);
  std::fclose(file);
  return chain;
}

DatabaseChain ReadDatabaseRecords(FILE* file, DatabaseKind kind) {
  assert(kind == kAirportsKind || kind == kNavaidsKind);
  DatabaseChain chain = {};
  std::vector<char> buffer(64 * 1024);
  std::vector<char> line(kMaxDatabaseLineChars);
  size_t lineLength = 0;
  bool lineStarted = false;  // bytes were read since the last line end
  // A line is kept up to kMaxDatabaseLineChars characters; the rest of a longer one
  // belongs to the same record and is dropped, never read as a record of its own.
  auto finishLine = [&] {
    size_t length = lineLength;
    if (length > 0 && line[length - 1] == '\r') --length;
    bool stored = AppendDatabaseRecord(&chain, line.data(), length, kind);
    lineLength = 0;
    lineStarted = false;
    return stored && chain.count < kMaxDatabaseRecords;
  };
  bool reading = true;
  size_t got;
  while (reading && (got = std::fread(buffer.data(), 1, buffer.size(), file)) > 0) {
    size_t position = 0;
    while (reading && position < got) {
      const char* start = buffer.data() + position;
      auto* lineEnd = static_cast<const char*>(std::memchr(start, '\n', got - position));
      size_t end = lineEnd ? size_t(lineEnd - buffer.data()) : got;
      if (lineEnd && !lineStarted && end - position <= kMaxDatabaseLineChars) {
        // The whole line lies in the buffer: take it from there.
        size_t length = end - position;
        if (length > 0 && start[length - 1] == '\r') --length;
        reading =
            AppendDatabaseRecord(&chain, start, length, kind) && chain.count < kMaxDatabaseRecords;
        position = end + 1;
        continue;
      }
      size_t take = std::min(end - position, kMaxDatabaseLineChars - lineLength);
      std::memcpy(line.data() + lineLength, start, take);
      lineLength += take;
      lineStarted = true;
      position = end;
      if (lineEnd) {
        ++position;
        reading = finishLine();
      }
    }
  }
  if (reading && lineStarted) finishLine();  // the last line, without a line end
  return chain;
}

size_t DatabaseChainBytes(const DatabaseChain& chain) {
  size_t bytes = 0;
  for (const ArenaBlock* block = chain.blocks; block; block = block->next) {
    bytes += block->granted;
  }
  return bytes;
}

void FreeDatabaseRecords(DatabaseChain* chain) {
  ArenaBlock* block = chain->blocks;
  while (block) {
    ArenaBlock* next = block->next;
    sys::FreeLargeBlock(block, block->granted);
    block = next;
  }
  *chain = DatabaseChain{};
}
