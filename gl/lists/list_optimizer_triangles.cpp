// Triangle blocks cut into fans: wherever three or more consecutive
// triangles share their first vertex and each starts on the edge the one
// before it ended, they become one GL_TRIANGLE_FAN block. A fan keeps every
// triangle's vertex order, so its last vertex (the flat-shading one) stays
// that of the triangle; strips would not, and none are made. The triangles
// between fans stay GL_TRIANGLES blocks of their own.
#include <cstring>
#include <initializer_list>
#include "vertex_block.h"

namespace {
// Bitwise: vertices that compare equal transform, light and clip alike.
bool sameBlockVertex(const VertexBlockHeader* h, int32_t i, int32_t j) {
  auto same = [i, j](const GLfloat* array, int32_t n) {
    return !array || std::memcmp(array + n * i, array + n * j, sizeof(GLfloat) * size_t(n)) == 0;
  };
  return same(h->blockPositions, 3) && same(h->blockColors, 3) && same(h->blockNormals, 3) &&
         same(h->blockTexCoords, 2);
}

// The vertex after the fan starting at p (p when none starts there); the fan's
// index list in `indexes` and its length in *count.
int32_t findFan(const VertexBlockHeader* h, int32_t p, int32_t* indexes, int32_t* count) {
  const int32_t n = h->blockVertexCount;
  if (n - p < 9) return p;
  if (!sameBlockVertex(h, p, p + 3) || !sameBlockVertex(h, p + 2, p + 4) || !sameBlockVertex(h, p, p + 6) ||
      !sameBlockVertex(h, p + 5, p + 7))
    return p;
  int32_t k = 0;
  for (int32_t v : {p, p + 1, p + 2, p + 5, p + 8}) indexes[k++] = v;
  int32_t q = p + 9;
  while (n - q >= 3 && sameBlockVertex(h, q, p) && sameBlockVertex(h, q + 1, indexes[k - 1])) {
    indexes[k++] = q + 2;
    q += 3;
  }
  *count = k;
  return q;
}

struct NewBlocks {
  ListOp* head = nullptr;
  ListOp* tail = nullptr;
  bool failed = false;
  void append(ListOp* op) {
    if (!op) {
      failed = true;
      return;
    }
    if (tail) tail->opNext = op;
    else head = op;
    tail = op;
  }
  void discard(RenderingContext* ctx) {
    for (ListOp* op = head; op; op = op->opNext) __glFreeVertexBlockOp(ctx, op->payload);
  }
};

void appendRange(RenderingContext* ctx, NewBlocks* out, const VertexBlockHeader* h, int32_t first, int32_t end,
                 int32_t* scratch) {
  for (int32_t i = first; i < end; ++i) scratch[i - first] = i;
  out->append(__glBuildVertexBlockOpIndexed(ctx, GL_TRIANGLES, h, scratch, end - first));
}

// The blocks that replace `h`; empty when no fan was found or memory ran out
// (then nothing of them is left).
NewBlocks cutIntoFans(RenderingContext* ctx, const VertexBlockHeader* h, int32_t* scratch) {
  NewBlocks out;
  const int32_t n = h->blockVertexCount;
  int32_t pending = 0, p = 0;
  bool found = false;
  while (n - p >= 3 && !out.failed) {
    int32_t count = 0;
    const int32_t after = findFan(h, p, scratch, &count);
    if (after == p) {
      p += 3;
      continue;
    }
    found = true;
    // The fan's indexes sit in the scratch list: build it before the range
    // overwrites them, and put the range first.
    ListOp* fan = __glBuildVertexBlockOpIndexed(ctx, GL_TRIANGLE_FAN, h, scratch, count);
    if (fan) __glBlockHeader(fan)->blockLayout |= kBlockFanOfTriangles;
    if (pending < p) appendRange(ctx, &out, h, pending, p, scratch);
    if (out.failed && fan) __glFreeVertexBlockOp(ctx, fan->payload);
    if (out.failed) break;
    out.append(fan);
    pending = p = after;
  }
  if (found && pending < p && !out.failed) appendRange(ctx, &out, h, pending, n, scratch);
  if (!found || out.failed) {
    out.discard(ctx);
    out = {};
  }
  return out;
}
}  // namespace

ListOp* __glBuildVertexBlockOpIndexed(RenderingContext* ctx, GLenum mode, const VertexBlockHeader* from,
                                      const int32_t* indexes, int32_t count) {
  VertexBlockHeader h;
  if (!__glAllocBlockArrays(ctx, &h, from->blockLayout, count)) return nullptr;
  h.blockMode = int16_t(mode);
  auto copy = [&](GLfloat* to, const GLfloat* source, int32_t n) {
    if (!to) return;
    for (int32_t i = 0; i < count; ++i) std::memcpy(to + n * i, source + n * indexes[i], sizeof(GLfloat) * size_t(n));
  };
  copy(h.blockPositions, from->blockPositions, 3);
  copy(h.blockColors, from->blockColors, 3);
  copy(h.blockNormals, from->blockNormals, 3);
  copy(h.blockTexCoords, from->blockTexCoords, 2);
  for (int32_t i = 0; i < count; ++i) __glGrowBlockBox(&h, h.blockPositions + 3 * i, i == 0);
  return __glNewVertexBlockOp(ctx, &h);
}

void __glRewriteTriangleBlocks(RenderingContext* ctx) {
  if (!(ctx->listContentFlags & kListHasTriangleBlocks)) return;
  ListOp** link = &ctx->listOpHead;
  while (ListOp* op = *link) {
    const VertexBlockHeader* h = __glBlockHeader(op);
    if (op->listOpcode != kOpVertexBlock || GLenum(h->blockMode) != GL_TRIANGLES || h->blockVertexCount < 9) {
      link = &op->opNext;
      continue;
    }
    auto* scratch = static_cast<int32_t*>(ctx->listAllocMemory(ctx, sizeof(int32_t) * size_t(h->blockVertexCount)));
    if (!scratch) return;
    NewBlocks blocks = cutIntoFans(ctx, h, scratch);
    ctx->listFreeMemory(ctx, scratch);
    if (!blocks.head) {
      link = &op->opNext;
      continue;
    }
    blocks.tail->opNext = op->opNext;
    *link = blocks.head;
    if (ctx->listOpTail == op) ctx->listOpTail = blocks.tail;
    __glFreeVertexBlockOp(ctx, op->payload);
    link = &blocks.tail->opNext;
  }
}
