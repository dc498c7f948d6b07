/*
 * Hands out zeroed blocks and keeps up to four returned ones for reuse. A request first looks for
 * a kept block of exactly its size and clears it, else maps fresh pages; a release fills an empty
 * slot, else unmaps. Both work on one table under its mutex.
 */
#include "platform/zeroed_storage.h"

#include <sys/mman.h>

#include <array>
#include <cstring>
#include <mutex>
#include <new>

namespace {

struct TKeptBlock {
  void* block = nullptr;
  std::size_t size = 0;
};

// Blocks given back, up to four: a run uses a few sizes only.
struct TKeptBlocks {
  std::mutex mutex;
  std::array<TKeptBlock, 4> blocks;
};

TKeptBlocks& Kept() {
  static TKeptBlocks kept;
  return kept;
}

}  // namespace

void* AcquireZeroedBlock(std::size_t size) {
  {
    TKeptBlocks& kept = Kept();
    const std::lock_guard<std::mutex> lock(kept.mutex);
    for (TKeptBlock& entry : kept.blocks) {
      if (entry.block != nullptr && entry.size == size) {
        void* const block = entry.block;
        // Emptying the slot under the lock gives the block to one caller; a null entry never
        // matches, whatever size it still holds.
        entry.block = nullptr;
        std::memset(block, 0, size);
        return block;
      }
    }
  }
  // Fresh anonymous pages read as zero.
  void* const block =
      ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) throw std::bad_alloc();
  return block;
}

void ReleaseZeroedBlock(void* block, std::size_t size) noexcept {
  if (block == nullptr) return;
  {
    TKeptBlocks& kept = Kept();
    const std::lock_guard<std::mutex> lock(kept.mutex);
    for (TKeptBlock& entry : kept.blocks) {
      if (entry.block == nullptr) {
        entry = TKeptBlock{block, size};
        return;
      }
    }
  }
  ::munmap(block, size);
}
