// Power tables of the specular and spot terms, shared per context through a
// cache sorted by exponent and counted by reference.
#pragma once
#include "rendering_context.h"

inline constexpr int kSpecularTableSize = 256;

struct SpecularTable {
  int32_t refCount;   // the cache holds one; changed atomically (lists of shared contexts hold some)
  float minimum;      // arguments below it give no term
  float scale;        // 255 / (1 - minimum)
  float exponent;
  float values[kSpecularTableSize];   // (minimum + k / scale)^exponent
};

struct SpecularCacheEntry {
  float exponent;
  SpecularTable* table;
};

// Followed in the same block by `capacity` entries sorted by increasing exponent.
struct SpecularTableCache {
  int32_t count;
  int32_t capacity;
};

inline SpecularCacheEntry* __glSpecularCacheEntries(SpecularTableCache* cache) {
  return reinterpret_cast<SpecularCacheEntry*>(cache + 1);
}

void __glInitSpecularCache(RenderingContext* ctx);
void __glFreeSpecularCache(RenderingContext* ctx);
// A table for the exponent with one reference added for the caller; none
// (GL_OUT_OF_MEMORY recorded) when memory runs out.
SpecularTable* __glFindSpecularTable(RenderingContext* ctx, float exponent);
// The table of that exponent or none; *position is its entry, or on a miss
// the entry where it would be inserted.
SpecularTable* __glSearchSpecularCache(SpecularTableCache* cache, float exponent, int32_t* position);
void __glReleaseSpecularTable(RenderingContext* ctx, SpecularTable* table);

// The table value for argument x: a negative result when the term is absent
// (x below the minimum, NaN, or no table), 1 from the end of the table on.
inline float __glSpecularLookup(const float* values, float minimum, float scale, float x) {
  const float h = x - minimum;
  if (!(h >= 0.0f) || !values) return -1.0f;
  const float k = h * scale;
  if (k >= float(kSpecularTableSize) - 0.5f) return 1.0f;
  return values[static_cast<int32_t>(k + 0.5f)];
}
