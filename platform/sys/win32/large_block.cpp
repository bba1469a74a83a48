// Large blocks on Windows: committed, zeroed pages from VirtualAlloc at an address
// aligned to kLargeBlockBytes (the system's own alignment is only 64 KiB, so an
// aligned window of a larger reservation is taken).
#include "sys/large_block.h"

#include <cstdint>

#include "windows_api.h"

namespace sys {

void* AllocateLargeBlock(size_t bytes, size_t* granted) {
  size_t size = (bytes + kLargeBlockBytes - 1) / kLargeBlockBytes * kLargeBlockBytes;
  if (size == 0) size = kLargeBlockBytes;
  // Another thread may take the window between the probe and the allocation: retry.
  for (int attempt = 0; attempt < 8; ++attempt) {
    void* probe = VirtualAlloc(nullptr, size + kLargeBlockBytes, MEM_RESERVE, PAGE_NOACCESS);
    if (!probe) return nullptr;
    auto base = reinterpret_cast<uintptr_t>(probe);
    uintptr_t aligned = (base + kLargeBlockBytes - 1) & ~uintptr_t(kLargeBlockBytes - 1);
    VirtualFree(probe, 0, MEM_RELEASE);
    void* block = VirtualAlloc(reinterpret_cast<void*>(aligned), size, MEM_RESERVE | MEM_COMMIT,
                               PAGE_READWRITE);
    if (block) {
      *granted = size;
      return block;
    }
  }
  return nullptr;
}

void FreeLargeBlock(void* block, size_t granted) {
  if (block) VirtualFree(block, 0, MEM_RELEASE);
}

}  // namespace sys
