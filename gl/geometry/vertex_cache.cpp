// The vertex cache: glBegin, glEnd and glVertex entries that only collect
// vertices with their current attributes; the run is transformed and drawn
// through the array procedures when the cache is full or at glEnd.
#include <xmmintrin.h>
#include <cstdlib>
#include <cstring>
#include "array_path.h"
#include "empty_procs.h"
#include "gl_error.h"
#include "primitives.h"
#include "vertex_cache_procs.h"
#include "vertex_path.h"
#include "wgl_process.h"

// Packed-vertex-block writers of the display lists, by layout key 1 to 7,
// and the one of the other keys, which sends each vertex through the table.
#define BLOCK_WRITER(n) void __glWriteBlockVertices##n(RenderingContext* ctx, const void* header);
BLOCK_WRITER(20)
BLOCK_WRITER(21)
BLOCK_WRITER(22)
BLOCK_WRITER(23)
BLOCK_WRITER(24)
BLOCK_WRITER(25)
BLOCK_WRITER(26)
#undef BLOCK_WRITER
void __glWriteBlockVerticesThroughEntries(RenderingContext* ctx, const void* header);

namespace {
// Index is a single float in colour index mode; Color is the whole scaled RGBA colour.
enum class CopyColor { None, Index, Color };
enum class CopyTex { None, Unit0, Both };

// Takes a snapshot of the current attributes, because they may change again before the run is
// drawn. Each combination is its own function, so no attribute is tested per vertex.
template <bool kNormal, CopyColor kColor, CopyTex kTex>
void cacheCopy(RenderingContext* ctx, VertexRecord* v) {
  if constexpr (kNormal) std::memcpy(v->normal, ctx->currentNormal, sizeof v->normal);
  if constexpr (kColor == CopyColor::Index) v->frontColor[0] = ctx->currentIndex;
  if constexpr (kColor == CopyColor::Color) std::memcpy(v->frontColor, ctx->currentScaledColor, sizeof v->frontColor);
  // Copies just the first unit. The RGBA table uses this for key 6, colour and texture without a
  // normal.
  if constexpr (kTex == CopyTex::Unit0) std::memcpy(v->texCoords[0], ctx->currentTexCoord[0], sizeof v->texCoords[0]);
  if constexpr (kTex == CopyTex::Both) std::memcpy(v->texCoords, ctx->currentTexCoord, sizeof v->texCoords);
}

constexpr CopyTex kT = CopyTex::Both;
constexpr CopyTex kNoT = CopyTex::None;

// [colour index, RGBA][layout key]
const VertexProc VertexCacheCopyTable[2][16] = {
    {nullptr, cacheCopy<true, CopyColor::None, kNoT>, cacheCopy<false, CopyColor::Index, kNoT>,
     cacheCopy<true, CopyColor::Index, kNoT>, cacheCopy<false, CopyColor::None, kT>,
     cacheCopy<true, CopyColor::None, kT>, cacheCopy<false, CopyColor::Index, kT>,
     cacheCopy<true, CopyColor::Index, kT>, nullptr, cacheCopy<true, CopyColor::None, kNoT>,
     cacheCopy<false, CopyColor::Index, kNoT>, cacheCopy<true, CopyColor::Index, kNoT>,
     cacheCopy<false, CopyColor::None, kT>, cacheCopy<true, CopyColor::None, kT>,
     cacheCopy<false, CopyColor::Index, kT>, cacheCopy<true, CopyColor::Index, kT>},
    {nullptr, cacheCopy<true, CopyColor::None, kNoT>, cacheCopy<false, CopyColor::Color, kNoT>,
     cacheCopy<true, CopyColor::Color, kNoT>, cacheCopy<false, CopyColor::None, kT>,
     cacheCopy<true, CopyColor::None, kT>, cacheCopy<false, CopyColor::Color, CopyTex::Unit0>,
     cacheCopy<true, CopyColor::Color, kT>, nullptr, cacheCopy<true, CopyColor::None, kNoT>,
     cacheCopy<false, CopyColor::Color, kNoT>, cacheCopy<true, CopyColor::Color, kNoT>,
     cacheCopy<false, CopyColor::None, kT>, cacheCopy<true, CopyColor::None, kT>,
     cacheCopy<false, CopyColor::Color, kT>, cacheCopy<true, CopyColor::Color, kT>},
};

using BlockWriter = void (*)(RenderingContext*, const void*);
// Entry 0 is empty because layoutKey starts from 1 or 2 and only adds to it.
const BlockWriter kBlockWriters[8] = {nullptr,
                                      __glWriteBlockVertices20,
                                      __glWriteBlockVertices21,
                                      __glWriteBlockVertices22,
                                      __glWriteBlockVertices23,
                                      __glWriteBlockVertices24,
                                      __glWriteBlockVertices25,
                                      __glWriteBlockVertices26};

// In the copy table bit 1 asks for the normal, bit 2 for the colour and bit 4 for texture
// coordinates; 8 marks texture unit 1. Lighting with unit 0 active gives 1 | 4 = 5: normal and
// texture coordinates. The result stays between 1 and 15 and is never 8, so it misses both null
// entries of that table.
uint32_t layoutKey(const RenderingContext* ctx) {
  // Feedback takes normal, colour and both texture units, whatever is enabled.
  if (ctx->renderMode == GL_FEEDBACK) return 7;
  // Lighting needs the normal in place of the current colour; without it the colour is copied.
  uint32_t key = (ctx->enables & EnableLighting) ? 1 : 2;
  if (ctx->enables & EnableCullVertex) key |= 1;
  if (ctx->textureActive[0]) {
    key |= 4;
    // Sphere map coordinates are computed from the normal, so it must be cached even with lighting
    // off.
    if (__glGeneratesSphereMap(ctx, 0)) key |= 1;
  }
  if (ctx->textureActive[1]) {
    // Unlit with both units active, 6 becomes 14, and bit 4 is already set. With unit 1 alone, 2
    // becomes 10 and then 14, so both cases share one copy procedure.
    key = (key + 8) | 4;
    if (__glGeneratesSphereMap(ctx, 1)) key |= 1;
  }
  return key;
}

template <int kSize>
__attribute__((always_inline)) inline void storeVertex(RenderingContext* ctx, GLfloat x, GLfloat y, GLfloat z,
                                                       GLfloat w) {
  VertexRecord* v = ctx->vertexCache + ctx->vertexCacheCount;
  // The step is 1 between begin and end and 0 elsewhere. A vertex sent outside a primitive
  // therefore lands in the same record each time and adds nothing to the run.
  ctx->vertexCacheCount += ctx->vertexCacheStep;
  // Collects the vertex sizes seen since glBegin as bits 1, 2 and 4 for sizes 2, 3 and 4. The
  // flush picks its transform for the largest of them.
  ctx->vertexCacheFlags |= kSize == 2 ? 1 : kSize == 3 ? 2 : 4;
  // An assignment, not an OR: it clears the completion and clip flags that the record's previous
  // vertex left behind. The size is stored less one, so a three-component vertex stores 2.
  v->vertexFlags = ctx->currentEdgeFlag | uint32_t(kSize - 1) << kVertexCoordsShift;
  // One store: a batch drawn right after its last vertex reads it whole.
  _mm_storeu_ps(v->objCoords, _mm_setr_ps(x, y, z, w));
  ctx->cacheAttributeProc(ctx, v);
}

// A full cache is drawn before the next vertex goes in; out of line, so
// that the entries' common path keeps nothing around a call.
template <int kSize>
__attribute__((noinline)) void storeAfterFlush(RenderingContext* ctx, GLfloat x, GLfloat y, GLfloat z, GLfloat w) {
  // The flush resets vertexCacheCount to the number of records it keeps, for example 2 for a
  // triangle strip and 0 for points. storeVertex reads the count afresh, so the new vertex follows
  // them.
  ctx->cacheFlushEntries[ctx->vertexCachePrimitive](ctx, kCacheFlushFull);
  storeVertex<kSize>(ctx, x, y, z, w);
}

template <int kSize>
__attribute__((always_inline)) inline void cacheVertex(GLfloat x, GLfloat y, GLfloat z, GLfloat w) {
  RenderingContext* ctx = __glGetCurrentContext();
  // Equality is enough, since the count grows by one at a time and a flush sets it back to 2 or
  // less.
  if (ctx->vertexCacheCount == kVertexCacheSize) [[unlikely]]
    return storeAfterFlush<kSize>(ctx, x, y, z, w);
  storeVertex<kSize>(ctx, x, y, z, w);
}
}  // namespace

extern "C" void __glBeginCached(GLenum mode) {
  RenderingContext* ctx = __glGetCurrentContext();
  // A refused begin returns before anything is reset, so a primitive already being collected keeps
  // its vertices.
  if (!__glEnterBegin(ctx, mode)) return;
  ctx->vertexCacheFlags = 0;
  // No set of size flags equals -1, so the first flush of this primitive chooses its transforms
  // anew.
  ctx->vertexCacheKey = -1;
  ctx->vertexCachePrimitive = mode;
  ctx->vertexCacheStep = 1;
  ctx->vertexCacheCount = 0;
  ctx->vertexCacheFlushState = 0;
  ctx->vertexCacheCarry = 0;
  ctx->arrayFlags |= kArrayFetchPerBatch;
  ctx->colorChanged = 0;
  ctx->cacheCarriedVertex = 0;
  ctx->cacheStippleContinues = 0;
  // mode is used as an index here and again in the flush tables, so it has to be one of the ten
  // primitive types by this point.
  ctx->beginProcs[mode](ctx);
}

extern "C" void __glEndCached() {
  RenderingContext* ctx = __glGetCurrentContext();
  if (ctx->beginState != 1) return __glSetError(GL_INVALID_OPERATION);
  // Draws what is left while the primitive's mode, count and carry state still stand; the resets
  // below must come after it.
  ctx->endProc(ctx);
  ctx->vertexCacheStep = 0;
  ctx->cacheCarriedVertex = 0;
  ctx->cacheStippleContinues = 0;
  ctx->currentPrimitive = ~0u;
  ctx->beginState = 0;
}

// Missing coordinates take the GL defaults, z = 0 and w = 1, so every cached record holds four
// values.
extern "C" void __glVertex2fvCached(const GLfloat* v) { cacheVertex<2>(v[0], v[1], 0.0f, 1.0f); }
extern "C" void __glVertex3fvCached(const GLfloat* v) { cacheVertex<3>(v[0], v[1], v[2], 1.0f); }
extern "C" void __glVertex4fvCached(const GLfloat* v) { cacheVertex<4>(v[0], v[1], v[2], v[3]); }
extern "C" void __glVertex3fCached(GLfloat x, GLfloat y, GLfloat z) { cacheVertex<3>(x, y, z, 1.0f); }

// The end reason makes the flush keep no records, where a full cache would carry some over to the
// next run.
void __glEndCachedPrimitive(RenderingContext* ctx) {
  ctx->cacheFlushEntries[ctx->vertexCachePrimitive](ctx, kCacheFlushEnd);
}

void __glInitVertexCache(RenderingContext* ctx) {
  const char* setting = std::getenv("__GL_VCACHE");
  // The cache is on unless the variable is set to 0 or to text that does not start with a number,
  // which atoi reads as 0.
  ctx->vertexCacheEnabled = setting ? uint8_t(std::atoi(setting)) : 1;
  if (ctx->vertexCacheEnabled) {
    for (ContextProc& p : ctx->beginProcs) p = __glEmptyProc;
    ctx->endProc = __glEndCachedPrimitive;
  }
  // One flush procedure for each primitive type from GL_POINTS to GL_POLYGON, in the order of
  // their values.
  for (int m = 0; m < 10; ++m) ctx->cacheFlushProcs[m] = VertexCacheFlushTable[m];
  ctx->vertexCacheCount = 0;
  ctx->vertexCacheStep = 0;
  ctx->vertexCacheKey = -1;
}

// Routes begin, end and the listed vertex entries to the cache, then picks the attribute copy for
// the present state. That choice follows lighting, vertex culling, texturing and render mode, so
// it has to be made again when one of them changes.
void __glChooseVertexCacheProcs(RenderingContext* ctx) {
  for (CacheFlushProc& p : ctx->cacheFlushEntries) p = __glFlushVertexCacheGeneric;
  // The core's own begin and end procedures may have been installed since
  // the reset.
  for (ContextProc& p : ctx->beginProcs) p = __glEmptyProc;
  ctx->endProc = __glEndCachedPrimitive;
  DispatchSlots& s = ctx->executeTable->slots;
  s.glBegin = __glBeginCached;
  s.glEnd = __glEndCached;
  s.glVertex2fv = __glVertex2fvCached;
  s.glVertex3f = __glVertex3fCached;
  s.glVertex3fv = __glVertex3fvCached;
  s.glVertex4fv = __glVertex4fvCached;
  ctx->completePendingVertices = __glCompleteCachedVertices;
  const uint32_t key = layoutKey(ctx);
  // Keys of texture unit 1 have no writer of their own.
  ctx->blockPlaybackProc = key < 8 ? kBlockWriters[key] : __glWriteBlockVerticesThroughEntries;
  ctx->cacheAttributeProc = VertexCacheCopyTable[ctx->visualConfig.visualFlags.rgba ? 1 : 0][key];
}

void __glCompleteCachedVertices(RenderingContext* ctx) {
  // Starts after the records completed earlier: with a state of 2 and a count of 5 it completes
  // records 2, 3 and 4. A flush sets the state to the number of records it keeps, so carried
  // vertices are not completed again from newer attributes.
  for (int32_t i = ctx->vertexCacheFlushState; i < ctx->vertexCacheCount; ++i)
    __glCompleteVertex(ctx, ctx->vertexCache + i, ctx->vertexNeeds[3]);
  ctx->vertexCacheFlushState = ctx->vertexCacheCount;
}
