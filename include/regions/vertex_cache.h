#pragma once
#include "context_types.h"
#include "vertex_record.h"

constexpr int32_t kVertexCacheSize = 36;
using CacheFlushProc = void (*)(RenderingContext* ctx, int32_t reason);
enum CacheFlushReason : int32_t { kCacheFlushEnd = 1, kCacheFlushFull = 2 };

struct VertexCacheRegion {
  uint8_t vertexCacheEnabled;
  int32_t vertexCacheKey;
  uint8_t cacheCarriedVertex;   // the cache already placed the records a batch carries
  uint8_t cacheStippleContinues;  // a line strip or loop goes on from the last run: no stipple restart
  VertexRecord* vertexCache;    // the array element buffer's allocation
  int32_t vertexCacheCount;
  int32_t vertexCacheStep;
  uint32_t vertexCacheCarry;    // bit 0 a line loop, bit 1 a polygon continues from an earlier batch
  GLenum vertexCachePrimitive;
  int32_t vertexCacheFlushState;
  uint32_t vertexCacheFlags;    // 1, 2, 4: 2-, 3-, 4-component vertices cached
  VertexProc cacheAttributeProc;
  // The display lists' packed-vertex-block writer of the layout key (header).
  void (*blockPlaybackProc)(RenderingContext* ctx, const void* header);
  CacheFlushProc cacheFlushEntries[10];
  CacheFlushProc cacheFlushProcs[10];
  uint32_t boardCachedPrimitive;
  // The transform procedures chosen for vertexCacheKey; installed around
  // each flush, so that the array draws keep their own.
  PointTransformProc cacheTransformProc;
  ClipCodeProc cacheClipVertexProc;
  VertexCompletionProc cacheCompletionProc;
  uint32_t cacheBatchMode;
  void (*cacheBatchProc)(RenderingContext* ctx, int32_t destination, int32_t first, int32_t count);
  // Fast batch transforms: summary of the batch's clip codes, and the mask
  // of vertex needs the transform left to do.
  uint32_t boardBatchClipCodes;
  int32_t boardTransformKey;
  // A batch transformed wholly inside the view volume leaves the box of its
  // window positions: x and y lows, then x and y highs; any other batch lows
  // of -inf. The flush marks a batch that the drawable's lone clip rectangle
  // holds, under the access bracket it draws in.
  float boardBatchWindowBox[4];
  uint8_t batchInsideLoneClipRect;
};
