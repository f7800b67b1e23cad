/*
 * Heap blocks with a hidden header in front, a count of live blocks and a countdown that makes one
 * chosen allocation fail. The caller's pointer lies just past the header, and the size query and
 * the free step back over it.
 */
#include <atomic>
#include <cstdlib>
#include <cstring>
#include "host/kernel.h"
#include "host/test_hooks.h"

namespace {
// Each block carries its size in a header so that the size query works.
struct alignas(16) BlockHeader {
  size_t bytes;
  size_t magic;
};
constexpr size_t kMagic = 0x6B6F7276656C6D6Dull;
std::atomic<long> failAfter{-1};
std::atomic<long> live{0};

bool injectFailure() {
  long n = failAfter.load();
  while (n >= 0) {
    // With 2 stored, two calls succeed and the third fails, leaving -1, which switches failure
    // off. A lost exchange reloads n and tries again.
    if (failAfter.compare_exchange_weak(n, n - 1)) return n == 0;
  }
  return false;
}
}  // namespace

extern "C" HANDLE HostGlobalAlloc(UINT flags, size_t bytes) {
  if (injectFailure() || bytes > (size_t{1} << 40)) {
    HostSetLastError(8);
    return nullptr;
  }
  // A zero-byte request still gets a block of its own, recorded as size 0.
  auto* h = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + (bytes ? bytes : 1)));
  if (!h) {
    HostSetLastError(8);
    return nullptr;
  }
  h->bytes = bytes;
  h->magic = kMagic;
  if (flags & kGmemZeroInit) std::memset(h + 1, 0, bytes);
  live.fetch_add(1);
  return h + 1;
}

extern "C" size_t HostGlobalSize(HANDLE block) {
  if (!block) return 0;
  auto* h = static_cast<BlockHeader*>(block) - 1;
  return h->magic == kMagic ? h->bytes : 0;
}

extern "C" HANDLE HostGlobalFree(HANDLE block) {
  if (!block) return nullptr;
  auto* h = static_cast<BlockHeader*>(block) - 1;
  // Returning the block itself signals failure; null means it was freed.
  if (h->magic != kMagic) return block;
  h->magic = 0;
  std::free(h);
  live.fetch_sub(1);
  return nullptr;
}

extern "C" void HostTestFailAllocationAfter(long skip) { failAfter.store(skip); }
extern "C" long HostTestLiveAllocations() { return live.load(); }
extern "C" long HostTestAllocationsBeforeFailure() { return failAfter.load(); }
