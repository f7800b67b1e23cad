/*
 * Hands out whole pages of zeroed memory that end at or below the 4 GB line. Unmapping works out
 * the length again, so it needs the same size and guard flag as the mapping call.
 */
#include "low_memory.h"
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace {
size_t pageBytes() {
  static const size_t bytes = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return bytes;
}
}  // namespace

size_t HostLowMemoryRoundUp(size_t bytes) {
  size_t page = pageBytes();
  // With 4096-byte pages, 1 gives 4096, 4096 stays and 4097 gives 8192.
  return (bytes + page - 1) / page * page;
}

void* HostLowMemoryMap(size_t bytes, bool guardPage) {
  size_t body = HostLowMemoryRoundUp(bytes ? bytes : 1);
  size_t total = body + (guardPage ? pageBytes() : 0);
  void* p = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  // Guard page included, the mapping may end exactly at 4 GB.
  if (reinterpret_cast<uintptr_t>(p) + total > (uintptr_t{1} << 32)) {
    munmap(p, total);
    return nullptr;
  }
  if (guardPage) mprotect(static_cast<char*>(p) + body, pageBytes(), PROT_NONE);
  return p;
}

void HostLowMemoryUnmap(void* memory, size_t bytes, bool guardPage) {
  if (!memory) return;
  size_t total = HostLowMemoryRoundUp(bytes ? bytes : 1) + (guardPage ? pageBytes() : 0);
  munmap(memory, total);
}
