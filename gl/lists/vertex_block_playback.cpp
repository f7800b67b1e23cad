// Playing a list's vertex blocks: a block goes straight into the vertex
// cache through the writer of the cache's layout key, between the cache's
// own glBegin and glEnd, unless its box lies wholly outside one side of the
// view volume. Where no writer serves (the cache off, a texture unit 1 key,
// a block called inside glBegin/glEnd) the block is replayed as commands.
#include <cstring>
#include <initializer_list>
#include "gl/geometry/vertex_cache_procs.h"
#include "vertex_block.h"
#include "wgl_process.h"

namespace {
// The i-th element of a packed array with n floats per element.
const GLfloat* at(const GLfloat* array, int32_t i, int32_t n) { return array + n * i; }

// glColor3fv, glNormal3fv, glTexCoord2fv and glVertex3fv of vertex i
// through the table in use.
void sendVertex(RenderingContext* ctx, const VertexBlockHeader* h, int32_t i) {
  // The vertex goes last because glVertex3fv takes the attributes current at that moment.
  // Attributes the block lacks are not sent, so the vertex uses whatever is current in the
  // context.
  const DispatchSlots& s = ctx->dispatchTable.slots;
  const uint16_t layout = h->blockLayout;
  if (layout & kBlockColors) s.glColor3fv(at(h->blockColors, i, 3));
  if (layout & kBlockNormals) s.glNormal3fv(at(h->blockNormals, i, 3));
  if (layout & kBlockTexCoords) s.glTexCoord2fv(at(h->blockTexCoords, i, 2));
  s.glVertex3fv(at(h->blockPositions, i, 3));
}

void sendVertices(RenderingContext* ctx, const VertexBlockHeader* h) {
  for (int32_t i = 0; i < h->blockVertexCount; ++i) sendVertex(ctx, h, i);
}

// Such a block can be drawn as the fan it is stored as while the edge flag is on; only with the
// flag off must it go out as separate triangles.
bool drawnAsTriangles(const RenderingContext* ctx, const VertexBlockHeader* h) {
  return (h->blockLayout & kBlockFanOfTriangles) && !(ctx->currentEdgeFlag & kVertexEdgeFlag);
}

void replayBlock(RenderingContext* ctx, const VertexBlockHeader* h) {
  if (drawnAsTriangles(ctx, h)) {
    ctx->dispatchTable.slots.glBegin(GL_TRIANGLES);
    // Triangle t is made of fan vertices 0, t and t + 1. Five vertices give (0,1,2), (0,2,3) and
    // (0,3,4), so 9 vertices are sent for 5 stored.
    for (int32_t t = 1; t + 1 < h->blockVertexCount; ++t)
      for (int32_t i : {0, t, t + 1}) sendVertex(ctx, h, i);
  } else {
    ctx->dispatchTable.slots.glBegin(GLenum(h->blockMode));
    sendVertices(ctx, h);
  }
  ctx->dispatchTable.slots.glEnd();
}

// The block's last attributes become current, as the commands leave them.
void makeLastCurrent(RenderingContext* ctx, const VertexBlockHeader* h, uint16_t kinds) {
  const DispatchSlots& s = ctx->dispatchTable.slots;
  // Needs at least one vertex; a count of 0 would index before the arrays. kinds lets the caller
  // leave out attributes that are already current.
  const int32_t last = h->blockVertexCount - 1;
  const uint16_t layout = h->blockLayout & kinds;
  if (layout & kBlockColors) s.glColor3fv(at(h->blockColors, last, 3));
  if (layout & kBlockNormals) s.glNormal3fv(at(h->blockNormals, last, 3));
  if (layout & kBlockTexCoords) s.glTexCoord2fv(at(h->blockTexCoords, last, 2));
}

// Sets a bit for each side of the view volume the clip-space point lies outside of. A point
// exactly on a plane counts as inside: x = w sets no bit, while x = 3 with w = 2 sets only the
// right one.
uint32_t frustumCode(const GLfloat c[4]) {
  uint32_t code = 0;
  if (c[0] < -c[3]) code |= kVertexClipLeft;
  if (c[0] > c[3]) code |= kVertexClipRight;
  if (c[1] < -c[3]) code |= kVertexClipBottom;
  if (c[1] > c[3]) code |= kVertexClipTop;
  if (c[2] < -c[3]) code |= kVertexClipNear;
  if (c[2] > c[3]) code |= kVertexClipFar;
  return code;
}

// One writer per cache layout (what each cached vertex stores) and block
// layout (what the block brings): attributes are chosen once per block.
template <bool kNormal, bool kColor, bool kTex, uint16_t kLayout>
void writeVertices(RenderingContext* ctx, const VertexBlockHeader* h) {
  constexpr bool kBlockColor = kLayout & kBlockColors;
  constexpr bool kBlockNormal = kLayout & kBlockNormals;
  constexpr bool kBlockTex = kLayout & kBlockTexCoords;
  // Flush procedure, edge flag and coordinate flag are read once for the whole block, since a
  // block holds one primitive mode and no edge flags of its own.
  const CacheFlushProc flush = ctx->cacheFlushEntries[h->blockMode];
  const uint32_t flags = ctx->currentEdgeFlag | kVertexCoords3;
  ctx->vertexCacheFlags |= 2;
  for (int32_t i = 0; i < h->blockVertexCount; ++i) {
    // The record takes currentScaledColor, not the block's floats, so each colour is made current
    // and applied before its record is filled. This happens even when the cache stores no colours,
    // which leaves the last colour current as the commands would.
    if constexpr (kBlockColor) {
      const GLfloat* c = at(h->blockColors, i, 3);
      ctx->currentColor[0] = c[0];
      ctx->currentColor[1] = c[1];
      ctx->currentColor[2] = c[2];
      ctx->currentColor[3] = 1.0f;
      ctx->colorChanged = 1;
      ctx->colorApplyProc(ctx);
    }
    // Room is made before the slot is taken, so the count must be below kVertexCacheSize again
    // when the flush returns.
    if (ctx->vertexCacheCount == kVertexCacheSize) flush(ctx, kCacheFlushFull);
    VertexRecord* v = ctx->vertexCache + ctx->vertexCacheCount++;
    const GLfloat* p = at(h->blockPositions, i, 3);
    v->vertexFlags = flags;
    v->objCoords[0] = p[0];
    v->objCoords[1] = p[1];
    v->objCoords[2] = p[2];
    v->objCoords[3] = 1.0f;
    v->colorPtr = v->frontColor;
    // What the cache stores but the block lacks comes from the current state. What the block
    // brings but the cache does not store is left out of the record.
    if constexpr (kNormal)
      std::memcpy(v->normal, kBlockNormal ? at(h->blockNormals, i, 3) : ctx->currentNormal, sizeof v->normal);
    if constexpr (kColor) std::memcpy(v->frontColor, ctx->currentScaledColor, sizeof v->frontColor);
    if constexpr (kTex) {
      if constexpr (kBlockTex) {
        const GLfloat* t = at(h->blockTexCoords, i, 2);
        v->texCoords[0][0] = t[0];
        v->texCoords[0][1] = t[1];
        v->texCoords[0][2] = 0.0f;
        v->texCoords[0][3] = 1.0f;
      } else {
        std::memcpy(v->texCoords[0], ctx->currentTexCoord[0], sizeof v->texCoords[0]);
      }
      // A block carries coordinates for texture unit 0 only, so unit 1 is filled from the current
      // ones.
      std::memcpy(v->texCoords[1], ctx->currentTexCoord[1], sizeof v->texCoords[1]);
    }
  }
}

using LayoutWriter = void (*)(RenderingContext*, const VertexBlockHeader*);

// Picks the writer for the block's own layout; the template arguments fix the cache's. Table order
// must follow the layout bits: 1 normals, 2 colours, 4 texture coordinates, so layout 5 picks
// normals with texture coordinates. The mask drops kBlockFanOfTriangles, which has no bearing on
// the arrays present.
template <bool kNormal, bool kColor, bool kTex>
void writeBlock(RenderingContext* ctx, const void* header) {
  static constexpr LayoutWriter kByLayout[8] = {
      writeVertices<kNormal, kColor, kTex, 0>, writeVertices<kNormal, kColor, kTex, 1>,
      writeVertices<kNormal, kColor, kTex, 2>, writeVertices<kNormal, kColor, kTex, 3>,
      writeVertices<kNormal, kColor, kTex, 4>, writeVertices<kNormal, kColor, kTex, 5>,
      writeVertices<kNormal, kColor, kTex, 6>, writeVertices<kNormal, kColor, kTex, 7>};
  const auto* h = static_cast<const VertexBlockHeader*>(header);
  kByLayout[h->blockLayout & 7](ctx, h);
}
}  // namespace

// The number less 19 is a bit set of what the cache stores: 1 normals, 2 colours, 4 texture
// coordinates. 24 gives 5, normals and texture coordinates, which matches its template arguments.
void __glWriteBlockVertices20(RenderingContext* ctx, const void* h) { writeBlock<true, false, false>(ctx, h); }
void __glWriteBlockVertices21(RenderingContext* ctx, const void* h) { writeBlock<false, true, false>(ctx, h); }
void __glWriteBlockVertices22(RenderingContext* ctx, const void* h) { writeBlock<true, true, false>(ctx, h); }
void __glWriteBlockVertices23(RenderingContext* ctx, const void* h) { writeBlock<false, false, true>(ctx, h); }
void __glWriteBlockVertices24(RenderingContext* ctx, const void* h) { writeBlock<true, false, true>(ctx, h); }
void __glWriteBlockVertices25(RenderingContext* ctx, const void* h) { writeBlock<false, true, true>(ctx, h); }
void __glWriteBlockVertices26(RenderingContext* ctx, const void* h) { writeBlock<true, true, true>(ctx, h); }

void __glWriteBlockVerticesThroughEntries(RenderingContext* ctx, const void* header) {
  sendVertices(ctx, static_cast<const VertexBlockHeader*>(header));
}

// Draws nothing: true means that the block can be skipped. All eight box corners must lie outside
// one common side; as the box is convex, everything in it then does too. Corners outside different
// sides prove nothing, since the box may still cross the view.
bool __glPlayVertexBlockFast(RenderingContext* ctx, const VertexBlockHeader* h) {
  const TransformMatrix& m = ctx->modelviewTop->composite;
  const PointTransformProc transform = m.transformProcs[1];
  uint32_t codes = ~0u;
  for (int corner = 0; corner < 8; ++corner) {
    // The three bits of corner choose minimum or maximum per axis: corner 5 is maximum x, minimum
    // y, maximum z.
    const GLfloat p[3] = {(corner & 1) ? h->blockBoxMax[0] : h->blockBoxMin[0],
                          (corner & 2) ? h->blockBoxMax[1] : h->blockBoxMin[1],
                          (corner & 4) ? h->blockBoxMax[2] : h->blockBoxMin[2]};
    GLfloat clip[4];
    transform(clip, p, &m);
    // Only sides shared by all corners so far survive. Codes right and right|top leave right; left
    // and right leave 0, which ends the test early.
    codes &= frustumCode(clip);
    if (!codes) return false;
  }
  return true;
}

// Each path returns the address just past the header, where the next op begins, whether or not the
// block was drawn.
const void* __glPlayVertexBlock(const void* payload) {
  RenderingContext* ctx = __glGetCurrentContext();
  const auto* h = static_cast<const VertexBlockHeader*>(payload);
  const void* next = h + 1;
  if (ctx->beginState == 1 || !ctx->vertexCacheEnabled || drawnAsTriangles(ctx, h)) {
    replayBlock(ctx, h);
    return next;
  }
  if (ctx->arrayBatchCursor[1] && __glPlayVertexBlockFast(ctx, h)) {
    // A skipped block must still change the current state as if drawn. Colours are included
    // because no writer ran to set them.
    makeLastCurrent(ctx, h, kBlockColors | kBlockNormals | kBlockTexCoords);
    return next;
  }
  __glBeginCached(GLenum(h->blockMode));
  // The glBegin did not take effect, so there is no open primitive to add vertices to, and no
  // glEnd may follow.
  if (ctx->beginState != 1) return next;
  // Validation at that glBegin may have left the cache off.
  auto writer = ctx->vertexCacheEnabled && ctx->blockPlaybackProc ? ctx->blockPlaybackProc
                                                                  : __glWriteBlockVerticesThroughEntries;
  writer(ctx, h);
  ctx->dispatchTable.slots.glEnd();
  // The cache writers copy normals and texture coordinates into records without making them
  // current, so that is done here, after glEnd. Colours are left out because the writers already
  // made the last one current.
  makeLastCurrent(ctx, h, kBlockNormals | kBlockTexCoords);
  return next;
}

const void* __glSkipBlockHeader(const void* payload) { return static_cast<const VertexBlockHeader*>(payload) + 1; }

// Blocks are box-tested only after a batch drawn by the same list (an array
// draw, or a flush of cached vertices) left its vertices sharing a bit.
const void* __glPlayCacheColorPrefill(const void* payload) {
  // Running at the head of the list, this clears whatever an earlier batch left, so
  // __glPlayVertexBlock skips the box test until the mark is set again. The op's payload is 4
  // bytes long.
  __glGetCurrentContext()->arrayBatchCursor[1] = 0;
  return static_cast<const uint8_t*>(payload) + 4;
}
