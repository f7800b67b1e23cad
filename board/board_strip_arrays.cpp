// GL_TRIANGLE_STRIP from arrays and the vertex cache behind the smooth
// emitters: an unclipped batch as chip strips, cut where culling or the
// colour of a two-sided face needs it; a batch that needs clipping triangle
// by triangle.
#include <cmath>
#include <utility>
#include "board/batch_walk.h"
#include "board/board_batches.h"
#include "board/chip_vertex.h"
#include "board/command_buffer.h"
#include "raster_mode_flags.h"

namespace {
// The value __glBoardPickPrimitiveProcs leaves in culledFace when no single face is culled.
constexpr uint8_t kNoFaceCulled = 2;

template <bool kTexture>
constexpr uint32_t kStripForm = kTexture ? kFormTexture : 0;

// What a vertex must have completed before it is written: the needs common to both colour sets
// plus those of one set, 0 for front and 1 for back, limited to what the transform key asks for.
uint32_t colorSetNeeds(const RenderingContext* ctx, int set) {
  return (ctx->vertexNeeds[0] | ctx->vertexNeeds[1 + set]) & uint32_t(ctx->boardTransformKey);
}

// Strip order: odd triangles swap their first two vertices.
template <class Rec>
std::pair<VertexRecord*, VertexRecord*> leadingPair(Rec rec, int32_t i) {
  // Triangle 2 is (0, 1, 2) and triangle 3 is (2, 1, 3), so both keep the same winding.
  return (i & 1) ? std::pair{rec(i - 1), rec(i - 2)} : std::pair{rec(i - 2), rec(i - 1)};
}

// The fallback for batches that cannot go out as chip strips. Each triangle is drawn, clipped or
// dropped on its own.
template <class Rec>
void drawTriangles(RenderingContext* ctx, Rec rec, int32_t n, bool setEdges) {
  for (int32_t i = 2; i < n; ++i) {
    auto [a, b] = leadingPair(rec, i);
    VertexRecord* c = rec(i);
    if (setEdges) c->vertexFlags |= kVertexEdgeFlag;
    ctx->lineStippleReset = 0;
    // A strip triangle takes its flat colour from its last vertex.
    ctx->provokingVertex = c;
    // No outside code at all draws directly. A code shared by all three vertices puts the triangle
    // wholly beyond one plane, and it is dropped. Anything else, such as one vertex left and
    // another right, goes to __glArrayTriangle.
    const uint32_t any = (a->vertexFlags | b->vertexFlags | c->vertexFlags) & kVertexOutsideMask;
    if (!any) ctx->drawTriangleProc(ctx, a, b, c);
    else if (!(a->vertexFlags & b->vertexFlags & c->vertexFlags & kVertexOutsideMask)) __glArrayTriangle(ctx, a, b, c);
  }
}

template <bool kTexture>
uint32_t* writeVertex(const RenderingContext* ctx, uint32_t* out, const VertexRecord* v, const float* color) {
  writeChipVertex<kStripForm<kTexture>>(ctx, out, v, __glPackChipColor(color), 0.0f);
  return out + chipVertexWords(kStripForm<kTexture>);
}

// With no culling and one colour set, all n vertices form a single strip. The reservation is
// exact, so nothing is given back.
template <bool kTexture, class Rec>
void drawOneStrip(RenderingContext* ctx, Rec rec, int32_t n) {
  const uint32_t needs = colorSetNeeds(ctx, 0);
  uint32_t* out = __glReservePolygonCommandSpace(ctx, uint32_t(n) * chipVertexWords(kStripForm<kTexture>));
  for (int32_t i = 0; i < n; ++i) {
    VertexRecord* v = rec(i);
    // Completion comes before the write, which copies the record's values into the command buffer.
    __glCompleteVertex(ctx, v, needs);
    out = writeVertex<kTexture>(ctx, out, v, v->colorPtr);
  }
}

// The cross product (b - a) x (c - a): its sign bit picks faceMap entry 0,
// so that a zero value reads entry 1.
int32_t stripFace(const RenderingContext* ctx, const VertexRecord* a, const VertexRecord* b, const VertexRecord* c) {
  const float* pa = a->winCoords;
  const float* pb = b->winCoords;
  const float* pc = c->winCoords;
  // For a = (0,0), b = (1,0), c = (0,1) this gives 1, which is positive and reads entry 1.
  const float s = (pb[1] - pc[1]) * (pa[0] - pc[0]) - (pa[1] - pc[1]) * (pb[0] - pc[0]);
  return ctx->faceMap[std::signbit(s) ? 0 : 1];
}

// A strip opened at an odd triangle would go on in the wrong alternation:
// it carries that triangle alone.
template <bool kTexture, class Rec>
void drawCutStrips(RenderingContext* ctx, Rec rec, int32_t n) {
  // Walks the triangles with one strip open at a time, ending it at a culled triangle or a change
  // of colour set. `set` starts at -1 so that the first visible triangle always chooses its set.
  constexpr uint32_t kWords = chipVertexWords(kStripForm<kTexture>);
  const bool twoSided = ctx->rasterModeFlags & RasterTwoSided;
  bool restart = true;
  int set = -1;
  uint32_t needs = colorSetNeeds(ctx, 0);
  ChipCursor cursor(ctx, nullptr, 0);
  // Reads `needs` and `set` by reference, so both must be up to date before a vertex is written.
  auto write = [&](VertexRecord* v) {
    __glCompleteVertex(ctx, v, needs);
    cursor.at = writeVertex<kTexture>(ctx, cursor.at, v, set ? v->backColor : v->frontColor);
  };
  for (int32_t i = 2; i < n; ++i) {
    auto [a, b] = leadingPair(rec, i);
    VertexRecord* c = rec(i);
    const int32_t face = stripFace(ctx, a, b, c);
    // The culled triangle's last vertex is not written, so the open strip cannot continue past it.
    if (face == ctx->culledFace) {
      restart = true;
      continue;
    }
    const int faceSet = twoSided && face == 1 ? 1 : 0;
    // One-sided drawing passes here once, from -1 to 0, without a cut. Two-sided drawing cuts,
    // because the two shared vertices must be written again in the other face's colour.
    if (faceSet != set) {
      set = faceSet;
      if (twoSided) {
        needs = colorSetNeeds(ctx, set);
        restart = true;
      }
    }
    if (restart) {
      // Room for n vertices always suffices: a strip opened at triangle i writes at most n - i +
      // 2, and i is at least 2.
      const uint32_t words = uint32_t(n) * kWords;
      cursor = ChipCursor(ctx, __glReservePolygonCommandSpace(ctx, words), words);
      write(a);
      write(b);
    }
    write(c);
    // Done after each triangle, since any of them may turn out to be the strip's last.
    cursor.giveBackRest(ctx);
    // If triangle 2 is culled, triangle 3 opens a strip with 2, 1, 3 and leaves restart set.
    // Triangle 4 then opens another with 2, 3, 4 and clears it, so triangle 5 adds only vertex 5.
    if (!(i & 1)) restart = false;
  }
}

template <bool kTexture>
void drawStripArrays(RenderingContext* ctx, int32_t first, int32_t count, const uint32_t* indices) {
  if (count < 3) return;
  // Two vertices are carried from batch to batch, because the next batch's first triangle needs
  // them.
  __glWalkCarriedBatches<2>(ctx, GL_TRIANGLE_STRIP, first, count, indices, [ctx](auto rec, int32_t n, bool indexed) {
    // The tests run from the most general fallback to the fastest form. Indexed batches go
    // triangle by triangle, clipped or not, and without setting edge flags.
    if (indexed) return drawTriangles(ctx, rec, n, false);
    if (batchOutsideCodes(rec, n)) return drawTriangles(ctx, rec, n, true);
    if (ctx->culledFace == kNoFaceCulled && !(ctx->rasterModeFlags & RasterTwoSided))
      return drawOneStrip<kTexture>(ctx, rec, n);
    drawCutStrips<kTexture>(ctx, rec, n);
  });
}
}  // namespace

// Validation picks this for the __glEmitTriangleSmooth emitter and the textured one below for
// __glEmitTriangleSmoothTex, so the vertex layout written matches the block chosen with that
// emitter.
void __glBoardDrawArraysTriangleStrip(RenderingContext* ctx, int32_t first, int32_t count, const uint32_t* indices) {
  drawStripArrays<false>(ctx, first, count, indices);
}

void __glBoardDrawArraysTriangleStripTex(RenderingContext* ctx, int32_t first, int32_t count,
                                         const uint32_t* indices) {
  drawStripArrays<true>(ctx, first, count, indices);
}
