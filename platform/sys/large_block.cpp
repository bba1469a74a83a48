// Large blocks: anonymous mappings aligned to 2 MiB (a larger mapping is trimmed to
// an aligned window) and marked for transparent huge pages.
#include "sys/large_block.h"

#include <sys/mman.h>

#include <cstdint>

namespace sys {

void* AllocateLargeBlock(size_t bytes, size_t* granted) {
  size_t size = (bytes + kLargeBlockBytes - 1) / kLargeBlockBytes * kLargeBlockBytes;
  if (size == 0) size = kLargeBlockBytes;
  size_t mapped = size + kLargeBlockBytes;  // room to find an aligned start
  void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  auto base = reinterpret_cast<uintptr_t>(raw);
  uintptr_t aligned = (base + kLargeBlockBytes - 1) & ~uintptr_t(kLargeBlockBytes - 1);
  if (aligned > base) munmap(raw, aligned - base);
  uintptr_t end = base + mapped;
  if (end > aligned + size) munmap(reinterpret_cast<void*>(aligned + size), end - aligned - size);
  void* block = reinterpret_cast<void*>(aligned);
  madvise(block, size, MADV_HUGEPAGE);  // advice only: without huge pages it still works
  *granted = size;
  return block;
}

void FreeLargeBlock(void* block, size_t granted) {
  if (block) munmap(block, granted);
}

}  // namespace sys
