/*
 * Manages the board's two memory arenas. Each is one low mapping plus an ordered map of used
 * ranges, from which blocks are cut first-fit in 64-byte units. An arena must be reserved before
 * it can allocate.
 */
#include "video_memory.h"
#include "low_memory.h"

namespace {
constexpr size_t kAlignment = 64;
size_t aligned(size_t n) { return (n + kAlignment - 1) / kAlignment * kAlignment; }
}  // namespace

// Memory that surfaces still use is never moved.
void HostVideoArena::reserve(size_t capacity) {
  if ((base_ && capacity == capacity_) || !used_.empty()) return;
  release();
  capacity_ = capacity;
  if (capacity) base_ = static_cast<char*>(HostLowMemoryMap(capacity, false));
  // Zero capacity or a failed mapping leaves the arena unmapped, and allocations then return null.
  if (!base_) capacity_ = 0;
}

void HostVideoArena::release() {
  HostLowMemoryUnmap(base_, capacity_, false);
  base_ = nullptr;
  capacity_ = 0;
  used_.clear();
}

void* HostVideoArena::allocate(size_t bytes, bool atStart) {
  if (!base_ || bytes == 0) return nullptr;
  bytes = aligned(bytes);
  size_t at = 0;
  // Walks the blocks by rising offset. With 0-128 and 256-320 used, a request for 100 becomes 128
  // and fits at 128.
  for (auto& [offset, size] : used_) {
    if (offset >= at + bytes) break;
    // A block at the start is wanted, but a used one is in the way.
    if (atStart) return nullptr;
    at = aligned(offset + size);
  }
  if (at + bytes > capacity_) return nullptr;
  used_[at] = bytes;
  return base_ + at;
}

void HostVideoArena::free(void* block) {
  // Null and pointers from elsewhere are ignored.
  if (!contains(block)) return;
  used_.erase(static_cast<size_t>(static_cast<char*>(block) - base_));
}

void HostVideoArena::freeAll() { used_.clear(); }

bool HostVideoArena::contains(const void* p) const {
  auto* c = static_cast<const char*>(p);
  return base_ && c >= base_ && c < base_ + capacity_;
}

size_t HostVideoArena::freeBytes() const {
  size_t used = 0;
  for (auto& [offset, size] : used_) used += size;
  // This is a total; the free space may be in several pieces.
  return capacity_ - used;
}

void HostBoardMemory::ensureArenas() {
  local.reserve(localCapacity);
  nonLocal.reserve(nonLocalCapacity);
}

HostBoardMemory& hostBoardMemory() {
  static HostBoardMemory* memory = [] {
    auto* m = new HostBoardMemory;
    // The pitch is 1024 pixels of 2 bytes.
    m->mode = HostDisplayMode{1024, 768, 16, 2048, 0xF800, 0x07E0, 0x001F, 60, 0};
    m->localCapacity = 16u << 20;
    m->nonLocalCapacity = 8u << 20;
    m->nonLocalBusBase = 0xD0000000u;
    return m;
  }();
  return *memory;
}
