// Database files read into chains of records: the line splitter, the chain's
// arena, the reader and the release. See database_records.h for the format.
#include "database_records.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "sys/paths.h"

// A block of the chain's arena; records and texts are carved from its data in
// order. Blocks are linked newest first and freed together.
struct ArenaBlock {
  ArenaBlock* next;
  size_t size;  // bytes of data
  size_t used;
  alignas(std::max_align_t) char data[];
};

constexpr size_t kArenaBlockBytes = 256 * 1024;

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

// `bytes` of storage from the chain's arena, aligned for any object; nullptr when
// no memory can be had.
static void* ArenaAllocate(DatabaseChain* chain, size_t bytes) {
  constexpr size_t kAlign = alignof(std::max_align_t);
  bytes = (bytes + kAlign - 1) / kAlign * kAlign;
  ArenaBlock* block = chain->blocks;
  if (!block || block->size - block->used < bytes) {
    size_t size = bytes > kArenaBlockBytes ? bytes : kArenaBlockBytes;
    block = static_cast<ArenaBlock*>(std::malloc(sizeof(ArenaBlock) + size));
    if (!block) return nullptr;
    block->next = chain->blocks;
    block->size = size;
    block->used = 0;
    chain->blocks = block;
  }
  void* storage = block->data + block->used;
  block->used += bytes;
  return storage;
}

bool AppendDatabaseRecord(DatabaseChain* chain, const char* line, size_t length,
                          DatabaseKind kind) {
  auto* record = static_cast<DatabaseRecord*>(ArenaAllocate(chain, sizeof(DatabaseRecord)));
  if (!record) return false;
  *record = DatabaseRecord{};
  const char* starts[kMaxDatabaseFields];
  size_t lengths[kMaxDatabaseFields];
  int fieldCount = DatabaseFieldCount(kind);
  SplitDatabaseLine(line, length, fieldCount, starts, lengths);
  for (int i = 0; i < fieldCount; ++i) {
    if (lengths[i] == 0) continue;  // an empty field stays absent
    auto* text = static_cast<char*>(ArenaAllocate(chain, lengths[i] + 1));
    if (!text) continue;  // a text that cannot be had stays absent too
    std::memcpy(text, starts[i], lengths[i]);
    text[lengths[i]] = '\0';
    record->fields[i] = text;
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
  assert(kind == kAirportsKind || kind == kNavaidsKind);
  DatabaseChain chain = {};
  // Only regular files: a FIFO or a device would block or never end.
  if (!sys::IsRegularFile(path.c_str())) return chain;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return chain;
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
  std::fclose(file);
  return chain;
}

void FreeDatabaseRecords(DatabaseChain* chain) {
  ArenaBlock* block = chain->blocks;
  while (block) {
    ArenaBlock* next = block->next;
    std::free(block);
    block = next;
  }
  *chain = DatabaseChain{};
}
