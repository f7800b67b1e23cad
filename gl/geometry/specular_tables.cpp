/*
 * Builds tables of x to the power of an exponent and shares them among callers that ask for the
 * same exponent. A lookup searches the context's sorted cache first; on a miss it may drop a table
 * nobody uses, makes room, builds the table and inserts it at the position the search gave. The
 * cache and each caller own one reference apiece, and the last release frees the table. The cache
 * block itself can move when it grows, so its address has to be read again from the context
 * afterwards.
 */
#include "specular_tables.h"
#include <cmath>
#include <cstring>
#include "gl_error.h"

namespace {
// Not a hard bound: when every table is still held elsewhere, nothing can be dropped and the cache
// grows past it.
constexpr int32_t kCacheSoftLimit = 32;
constexpr int32_t kCacheGrowth = 6;

size_t cacheBytes(int32_t capacity) {
  return sizeof(SpecularTableCache) + size_t(capacity) * sizeof(SpecularCacheEntry);
}

SpecularTable* buildTable(RenderingContext* ctx, float exponent) {
  auto* t = static_cast<SpecularTable*>(ctx->imports.allocMemory(ctx, sizeof(SpecularTable)));
  if (!t) return nullptr;
  const double e = exponent;
  // m is the argument whose power is 0.0007, so the entries cover only the range where the result
  // matters. For exponent 128, m is about 0.945 and all 256 entries lie between there and 1.
  // Exponent 0 is set apart because 1 / e would divide by zero; its table is 1 throughout.
  const double m = e == 0.0 ? 0.0 : std::pow(0.0007, 1.0 / e);
  const double scale = 255.0 / (1.0 - m);
  t->refCount = 2;   // the cache and the caller
  t->minimum = float(m);
  t->scale = float(scale);
  t->exponent = exponent;
  // The last step, k = 255, gives m + (1 - m) = 1, so the table ends at 1.
  for (int k = 0; k < kSpecularTableSize; ++k) t->values[k] = float(std::pow(m + k / scale, e));
  return t;
}

// Drops the first table only the cache still holds.
void dropOneUnused(RenderingContext* ctx, SpecularTableCache* cache) {
  SpecularCacheEntry* entries = __glSpecularCacheEntries(cache);
  for (int32_t i = 0; i < cache->count; ++i) {
    // Only a table no one else holds; a display list shared with another
    // context may take a reference at the same time.
    int32_t cacheOnly = 1;
    // Testing for the cache's lone reference and claiming the table are one atomic step. With a
    // separate test, a reference taken in between would be left pointing at freed memory.
    if (!__atomic_compare_exchange_n(&entries[i].table->refCount, &cacheOnly, 0, false, __ATOMIC_ACQ_REL,
                                     __ATOMIC_RELAXED))
      continue;
    SpecularTable* unused = entries[i].table;
    // Closing the gap keeps the entries sorted, which the binary search depends on. It also
    // overwrites entry i, hence the pointer saved before.
    std::memmove(&entries[i], &entries[i + 1], size_t(cache->count - i - 1) * sizeof *entries);
    --cache->count;
    ctx->imports.freeMemory(ctx, unused);
    return;
  }
}

// Room for one more entry; false when memory runs out (the cache unchanged).
bool makeRoom(RenderingContext* ctx) {
  SpecularTableCache* cache = ctx->specularTableCache;
  if (cache->count < cache->capacity) return true;
  const int32_t capacity = cache->capacity + kCacheGrowth;
  auto* grown = static_cast<SpecularTableCache*>(ctx->imports.allocMemory(ctx, cacheBytes(capacity + 1)));
  if (!grown) return false;
  // Copies the header along with the entries in use, so the count carries over and only the
  // capacity needs setting.
  std::memcpy(grown, cache, cacheBytes(cache->count));
  grown->capacity = capacity;
  ctx->imports.freeMemory(ctx, cache);
  ctx->specularTableCache = grown;
  return true;
}
}  // namespace

void __glInitSpecularCache(RenderingContext* ctx) {
  auto* cache = static_cast<SpecularTableCache*>(ctx->imports.allocMemory(ctx, cacheBytes(1)));
  ctx->specularTableCache = cache;
  if (!cache) return __glSetError(GL_OUT_OF_MEMORY);
  cache->count = 0;
  cache->capacity = 1;
}

void __glFreeSpecularCache(RenderingContext* ctx) {
  SpecularTableCache* cache = ctx->specularTableCache;
  if (!cache) return;
  SpecularCacheEntry* entries = __glSpecularCacheEntries(cache);
  // Releases rather than frees: a table that a display list still holds outlives the cache.
  for (int32_t i = 0; i < cache->count; ++i) __glReleaseSpecularTable(ctx, entries[i].table);
  ctx->imports.freeMemory(ctx, cache);
  ctx->specularTableCache = nullptr;
}

// Binary search over the half-open range lo to hi. With exponents 1, 5 and 20, a search for 8 ends
// at position 2, where inserting keeps the order.
SpecularTable* __glSearchSpecularCache(SpecularTableCache* cache, float exponent, int32_t* position) {
  const SpecularCacheEntry* entries = __glSpecularCacheEntries(cache);
  int32_t lo = 0, hi = cache->count;
  while (lo < hi) {
    const int32_t mid = (lo + hi) / 2;
    if (entries[mid].exponent == exponent) {
      *position = mid;
      return entries[mid].table;
    }
    if (exponent < entries[mid].exponent) hi = mid;
    else lo = mid + 1;
  }
  *position = lo;
  return nullptr;
}

SpecularTable* __glFindSpecularTable(RenderingContext* ctx, float exponent) {
  if (!ctx->specularTableCache) {
    __glSetError(GL_OUT_OF_MEMORY);
    return nullptr;
  }
  int32_t position = 0;
  if (SpecularTable* found = __glSearchSpecularCache(ctx->specularTableCache, exponent, &position)) {
    // Relaxed order is enough here, as the cache's own reference keeps the table alive meanwhile.
    __atomic_add_fetch(&found->refCount, 1, __ATOMIC_RELAXED);
    return found;
  }
  if (ctx->specularTableCache->count >= kCacheSoftLimit) {
    dropOneUnused(ctx, ctx->specularTableCache);
    // Dropping an entry may have shifted those behind it, so the insert position is looked up
    // again.
    __glSearchSpecularCache(ctx->specularTableCache, exponent, &position);
  }
  // Room comes first, so a failed growth leaves no new table to free.
  SpecularTable* table = makeRoom(ctx) ? buildTable(ctx, exponent) : nullptr;
  if (!table) {
    __glSetError(GL_OUT_OF_MEMORY);
    return nullptr;
  }
  SpecularTableCache* cache = ctx->specularTableCache;
  SpecularCacheEntry* entries = __glSpecularCacheEntries(cache);
  std::memmove(&entries[position + 1], &entries[position], size_t(cache->count - position) * sizeof *entries);
  entries[position] = {exponent, table};
  ++cache->count;
  return table;
}

void __glReleaseSpecularTable(RenderingContext* ctx, SpecularTable* table) {
  if (!table) return;
  if (__atomic_sub_fetch(&table->refCount, 1, __ATOMIC_ACQ_REL) <= 0) ctx->imports.freeMemory(ctx, table);
}
