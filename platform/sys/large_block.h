// Large blocks of memory straight from the system, for arenas that fill many
// megabytes at once (the data manager's database records). Blocks are a multiple
// of kLargeBlockBytes, aligned to it, and backed by huge pages where the system
// offers them, so filling one costs a handful of page faults instead of hundreds.
#pragma once

#include <cstddef>

#include "api.h"

TERVANE_API_BEGIN
namespace sys {

constexpr size_t kLargeBlockBytes = size_t(2) << 20;  // 2 MiB, the x86-64 huge page

// A zeroed block of at least `bytes` (rounded up to kLargeBlockBytes); nullptr when
// the system has no memory for it. *granted receives the size given.
void* AllocateLargeBlock(size_t bytes, size_t* granted);
// Returns a block with the size AllocateLargeBlock granted.
void FreeLargeBlock(void* block, size_t granted);

}  // namespace sys
TERVANE_API_END
