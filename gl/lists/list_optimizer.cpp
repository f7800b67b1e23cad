// The list optimizer, run by glEndList on the finished op chain: material
// runs merged, glBegin/glEnd runs of plain float attributes packed into
// vertex blocks, and triangle blocks cut into fans.
#include <cmath>
#include <initializer_list>
#include <cstring>
#include "list_block.h"
#include "list_executors.h"
#include "vertex_block.h"

void __glOptimizeList(RenderingContext* ctx) {
  __glMergeMaterialOps(ctx);
  __glPackVertexBlock(ctx);
  __glRewriteTriangleBlocks(ctx);
}

void __glFreeVertexBlockOp(RenderingContext* ctx, void* header) {
  auto* h = static_cast<VertexBlockHeader*>(header);
  for (GLfloat* array : {h->blockColors, h->blockNormals, h->blockTexCoords, h->blockPositions})
    if (array) ctx->listFreeMemory(ctx, array);
}

bool __glAllocBlockArrays(RenderingContext* ctx, VertexBlockHeader* h, uint16_t layout, int32_t count) {
  std::memset(h, 0, sizeof *h);
  h->blockLayout = layout;
  auto array = [&](GLfloat** out, uint16_t kind, int32_t floats, int32_t* counted) {
    if (kind && !(layout & kind)) return true;
    *out = static_cast<GLfloat*>(ctx->listAllocMemory(ctx, sizeof(GLfloat) * size_t(floats) * size_t(count)));
    if (counted) *counted = count;
    return *out != nullptr;
  };
  h->blockVertexCount = count;
  if (array(&h->blockPositions, 0, 3, nullptr) && array(&h->blockColors, kBlockColors, 3, &h->blockColorCount) &&
      array(&h->blockNormals, kBlockNormals, 3, &h->blockNormalCount) &&
      array(&h->blockTexCoords, kBlockTexCoords, 2, &h->blockTexCoordCount))
    return true;
  __glFreeVertexBlockOp(ctx, h);
  std::memset(h, 0, sizeof *h);
  return false;
}

ListOp* __glNewVertexBlockOp(RenderingContext* ctx, VertexBlockHeader* h) {
  ListOp* op = __glAllocListOp(ctx, sizeof *h);
  if (!op) {
    __glFreeVertexBlockOp(ctx, h);
    return nullptr;
  }
  op->listOpcode = kOpVertexBlock;
  op->payloadHasDoubles = 1;   // the header holds pointers: 8-aligned when packed
  op->opFreeProc = __glFreeVertexBlockOp;
  std::memcpy(op->payload, h, sizeof *h);
  return op;
}

void __glGrowBlockBox(VertexBlockHeader* h, const GLfloat* p, bool first) {
  for (int c = 0; c < 3; ++c) {
    if (first || p[c] < h->blockBoxMin[c]) h->blockBoxMin[c] = p[c];
    if (first || p[c] > h->blockBoxMax[c]) h->blockBoxMax[c] = p[c];
  }
  h->blockBoxMin[3] = h->blockBoxMax[3] = 1.0f;
}

namespace {
struct BlockCounts {
  int32_t vertices, colors, normals, texCoords;
  uint16_t layout;
  bool attributeAfterLastVertex;
};

void resetBlockCounts(BlockCounts* c) { *c = {}; }

// Counts a packable op; false for any other.
bool countBlockAttribute(const ListOp* op, BlockCounts* c) {
  auto attribute = [c](int32_t* count, uint16_t kind) {
    ++*count;
    c->layout |= kind;
    c->attributeAfterLastVertex = true;
  };
  switch (op->listOpcode) {
    case kOpColor3f: attribute(&c->colors, kBlockColors); return true;
    case kOpNormal3f: attribute(&c->normals, kBlockNormals); return true;
    case kOpTexCoord2f: attribute(&c->texCoords, kBlockTexCoords); return true;
    case kOpVertex3f:
      ++c->vertices;
      c->attributeAfterLastVertex = false;
      return true;
    default: return false;
  }
}

// A run packs when glEnd ends it, it has a vertex, every attribute kind it
// has comes once per vertex, each before the first vertex, and none follows
// the last vertex (the unpacked commands would leave those current).
bool qualifies(const ListOp* stop, const BlockCounts& c, uint16_t layoutAtFirstVertex) {
  if (!stop || stop->listOpcode != kOpEnd || c.vertices == 0 || c.attributeAfterLastVertex) return false;
  if (layoutAtFirstVertex != c.layout) return false;
  return (!(c.layout & kBlockColors) || c.colors == c.vertices) &&
         (!(c.layout & kBlockNormals) || c.normals == c.vertices) &&
         (!(c.layout & kBlockTexCoords) || c.texCoords == c.vertices);
}

// Q, P the last two stored vertices, V the new one: P goes when V lies on
// the line QP (within the tolerance on the slopes) and P lies strictly
// between Q and V, so the strip covers the same segment.
bool replacesLast(const GLfloat* q, const GLfloat* p, const GLfloat* v) {
  constexpr float kTolerance = 1e-5f;
  const GLfloat a[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
  const GLfloat b[3] = {q[0] - v[0], q[1] - v[1], q[2] - v[2]};
  bool collinear;
  if (a[0] != 0.0f && b[0] != 0.0f)
    collinear = std::fabs(a[1] / a[0] - b[1] / b[0]) < kTolerance && std::fabs(a[2] / a[0] - b[2] / b[0]) < kTolerance;
  else if (a[0] == 0.0f && b[0] == 0.0f)
    collinear = (a[2] == 0.0f && b[2] == 0.0f) ||
                (a[2] != 0.0f && b[2] != 0.0f && std::fabs(a[1] / a[2] - b[1] / b[2]) < kTolerance);
  else
    collinear = false;
  if (!collinear) return false;
  // (P − Q) · (V − P) > 0: travel goes on past P in the same direction.
  float along = 0.0f;
  for (int c = 0; c < 3; ++c) along += (p[c] - q[c]) * (v[c] - p[c]);
  return along > 0.0f;
}

// The block of the run from `begin` (a Begin op) to its glEnd; null when
// memory runs out.
ListOp* buildBlock(RenderingContext* ctx, const ListOp* begin, const ListOp* end, const BlockCounts& counts) {
  VertexBlockHeader h;
  if (!__glAllocBlockArrays(ctx, &h, counts.layout, counts.vertices)) return nullptr;
  h.blockMode = int16_t(__glBeginOpcodeToMode(begin->listOpcode));
  const bool dropCollinear = h.blockMode == GL_LINE_STRIP && counts.layout == 0;
  GLfloat color[3] = {}, normal[3] = {}, texCoord[2] = {};
  int32_t stored = 0, seen = 0;
  for (const ListOp* op = begin->opNext; op != end; op = op->opNext) {
    switch (op->listOpcode) {
      case kOpColor3f: std::memcpy(color, op->payload, sizeof color); continue;
      case kOpNormal3f: std::memcpy(normal, op->payload, sizeof normal); continue;
      case kOpTexCoord2f: std::memcpy(texCoord, op->payload, sizeof texCoord); continue;
      default: break;
    }
    GLfloat v[3];
    std::memcpy(v, op->payload, sizeof v);
    __glGrowBlockBox(&h, v, seen++ == 0);
    if (dropCollinear && stored >= 2 &&
        replacesLast(h.blockPositions + 3 * (stored - 2), h.blockPositions + 3 * (stored - 1), v))
      --stored;
    std::memcpy(h.blockPositions + 3 * stored, v, sizeof v);
    if (h.blockColors) std::memcpy(h.blockColors + 3 * stored, color, sizeof color);
    if (h.blockNormals) std::memcpy(h.blockNormals + 3 * stored, normal, sizeof normal);
    if (h.blockTexCoords) std::memcpy(h.blockTexCoords + 2 * stored, texCoord, sizeof texCoord);
    ++stored;
  }
  h.blockVertexCount = stored;
  if (h.blockColors) h.blockColorCount = stored;
  if (h.blockNormals) h.blockNormalCount = stored;
  if (h.blockTexCoords) h.blockTexCoordCount = stored;
  return __glNewVertexBlockOp(ctx, &h);
}

bool isBeginOp(const ListOp* op) { return op->listOpcode >= 1000 && op->listOpcode <= 1009; }

bool enablesLighting(const ListOp* op) {
  if (op->listOpcode != kOpEnable) return false;
  GLenum cap;
  std::memcpy(&cap, op->payload, sizeof cap);
  return cap == GL_LIGHTING;
}

void putCacheColorOp(RenderingContext* ctx, bool lightingEnabled) {
  ListOp* op = __glAllocListOp(ctx, 4);
  if (!op) return;
  op->listOpcode = kOpCacheColor;
  const uint32_t flag = !(ctx->listContentFlags & (kListHasColors | kListHasMaterials)) && !lightingEnabled;
  std::memcpy(op->payload, &flag, 4);
  op->opNext = ctx->listOpHead;
  ctx->listOpHead = op;
  if (!ctx->listOpTail) ctx->listOpTail = op;
}
}  // namespace

void __glPackVertexBlock(RenderingContext* ctx) {
  if (!ctx->visualConfig.visualFlags.rgba || !(ctx->listContentFlags & (kListHasVertices | kListHasBegin))) return;
  bool lightingEnabled = false;
  ListOp** link = &ctx->listOpHead;
  while (ListOp* op = *link) {
    if (enablesLighting(op)) lightingEnabled = true;
    if (!isBeginOp(op)) {
      link = &op->opNext;
      continue;
    }
    BlockCounts counts;
    resetBlockCounts(&counts);
    uint16_t layoutAtFirstVertex = 0;
    ListOp** stopLink = &op->opNext;
    while (*stopLink && countBlockAttribute(*stopLink, &counts)) {
      if (counts.vertices == 1 && (*stopLink)->listOpcode == kOpVertex3f) layoutAtFirstVertex = counts.layout;
      stopLink = &(*stopLink)->opNext;
    }
    ListOp* stop = *stopLink;
    if (!stop) break;   // the list ends inside the run
    if (!qualifies(stop, counts, layoutAtFirstVertex)) {
      link = stopLink;
      continue;
    }
    ListOp* block = buildBlock(ctx, op, stop, counts);
    if (!block) return;   // the list stays as it is, without the cache-colour op
    block->opNext = stop->opNext;
    *link = block;
    if (ctx->listOpTail == stop) ctx->listOpTail = block;
    ctx->listContentFlags |= kListHasBlocks;
    if (GLenum(__glBlockHeader(block)->blockMode) == GL_TRIANGLES) ctx->listContentFlags |= kListHasTriangleBlocks;
    link = &block->opNext;
  }
  putCacheColorOp(ctx, lightingEnabled);
}
