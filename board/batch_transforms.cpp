// Fast batch transforms: composite matrix, 1/w, clip codes by bit-pattern
// magnitudes and window coordinates in one pass, with a summary of the
// batch's codes; the generic form through the per-size procedures; their
// choice; and the array batches of the fixed layout (three-float vertices,
// four-byte colours, two-float texture coordinates).
#include <cstring>
#include "gl/geometry/array_fetch.h"
#include "gl/geometry/array_path.h"

namespace {
uint32_t bitsOf(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

constexpr uint32_t kFrustumCodes = 0x3F0000u;

// One axis: outside the low side (bit low) when the coordinate is negative
// and larger in magnitude than w, the high side (low << 1) when positive; a
// negative w puts every coordinate within its magnitude outside both.
inline uint32_t axisCodes(uint32_t bits, uint32_t w, uint32_t wNegative, uint32_t low) {
  const uint32_t side = low << (1 - (bits >> 31));
  return (bits & 0x7FFFFFFFu) > w ? side : wNegative * (low | low << 1);
}

inline uint32_t batchCodes(const float* c) {
  const uint32_t wBits = bitsOf(c[3]);
  const uint32_t w = wBits & 0x7FFFFFFFu;
  // The eye itself (every clip coordinate zero) has no window position.
  if ((bitsOf(c[0]) | bitsOf(c[1]) | bitsOf(c[2]) | w) << 1 == 0) return kFrustumCodes;
  const uint32_t wNegative = wBits >> 31;
  return axisCodes(bitsOf(c[0]), w, wNegative, kVertexClipLeft) |
         axisCodes(bitsOf(c[1]), w, wNegative, kVertexClipBottom) |
         axisCodes(bitsOf(c[2]), w, wNegative, kVertexClipNear);
}

void project(const float* t, VertexRecord* v) {
  const float* c = v->clipCoords;
  v->winCoords[0] = (c[0] * t[kViewXScale]) * v->invW + t[kViewXOffset];
  v->winCoords[1] = (c[1] * t[kViewYScale]) * v->invW + t[kViewYOffset];
  v->winCoords[2] = (c[2] * t[kViewZScale]) * v->invW + t[kViewZOffset];
}

void textureTransform(RenderingContext* ctx, VertexRecord* v, int unit) {
  const TransformMatrix* m = &ctx->textureMatrixTop->matrix;
  if (m->matrixType != kMatrixIdentity) {
    float in[4];
    std::memcpy(in, v->texCoords[unit], sizeof in);
    m->transformProcs[2](v->texCoords[unit], in, m);
  }
}

enum class Units { None, Single, Both };

constexpr uint32_t kMarked = kVertexCulled | kVertexClipCodes;

// Transforms records first .. first + count - 1 of arrayBuffer.
template <Units kUnits>
void fastTransform(RenderingContext* ctx, int32_t first, int32_t count) {
  // Local copies: the stores into the records would otherwise make every
  // vertex load the matrix, the viewport and the batch mode again.
  float m[16];
  std::memcpy(m, ctx->modelviewTop->composite.m, sizeof m);
  float viewport[kViewZOffset + 1];
  std::memcpy(viewport, ctx->viewportTransform, sizeof viewport);
  const uint32_t batchMode = ctx->arrayBatchMode;
  VertexRecord* records = ctx->arrayBuffer + first;
  uint32_t any = 0, all = kVertexClipCodes;
  for (int32_t k = 0; k < count; ++k) {
    VertexRecord* v = records + k;
    if ((v->vertexFlags | batchMode) & kMarked) {
      all = 0;
      continue;
    }
    const float x = v->objCoords[0], y = v->objCoords[1], z = v->objCoords[2];
    float* c = v->clipCoords;
    c[0] = x * m[0] + y * m[4] + z * m[8] + m[12];
    c[1] = x * m[1] + y * m[5] + z * m[9] + m[13];
    c[2] = x * m[2] + y * m[6] + z * m[10] + m[14];
    c[3] = x * m[3] + y * m[7] + z * m[11] + m[15];
    const uint32_t wMagnitude = bitsOf(c[3]) & 0x7FFFFFFFu;
    v->invW = wMagnitude == 0x3F800000u ? c[3] : wMagnitude == 0 ? 0.0f : 1.0f / c[3];
    const uint32_t codes = batchCodes(c);
    v->vertexFlags |= codes | batchMode | kVertexWindowDone;
    any |= codes;
    all &= codes;
  }
  const uint32_t summary = any & kVertexOutsideMask;
  const bool rejected = summary && all;
  for (int32_t k = 0; k < count && !rejected; ++k) {
    VertexRecord* v = records + k;
    if (!(v->vertexFlags & kMarked)) project(viewport, v);
  }
  if constexpr (kUnits != Units::None) {
    if (!rejected) {
      for (int32_t k = 0; k < count; ++k) {
        VertexRecord* v = records + k;
        if constexpr (kUnits == Units::Both) {
          textureTransform(ctx, v, 0);
          textureTransform(ctx, v, 1);
        } else {
          textureTransform(ctx, v, ctx->singleTextureUnit & 1);
        }
        v->vertexFlags |= kVertexTexGenDone;
      }
    }
  }
  ctx->boardBatchClipCodes = summary == 0 ? 0 : rejected ? summary | 0x1 : summary;
}

void finishTransform(RenderingContext* ctx) {
  ctx->arrayFlags &= ~uint32_t(kArrayFetchPerBatch);
  ctx->boardTransformKey = -5;
}

// The fixed layout's fetch: position, texture coordinates, colour bytes.
template <bool kTwoUnits>
void fetchFixedLayout(RenderingContext* ctx, int32_t destination, int32_t first, int32_t count) {
  const TexCoordArrayPair& t = ctx->texCoordArrays;
  for (int32_t k = 0; k < count; ++k) {
    VertexRecord* v = ctx->arrayBuffer + destination + k;
    const int32_t e = first + k;
    const auto* p = static_cast<const float*>(
        __glArrayAddress(ctx->vertexArray.pointer, ctx->vertexArray.effectiveStride, e));
    v->objCoords[0] = p[0], v->objCoords[1] = p[1], v->objCoords[2] = p[2], v->objCoords[3] = 1.0f;
    for (int u = 0; u < (kTwoUnits ? 2 : 1); ++u) {
      const auto* s = static_cast<const float*>(__glArrayAddress(t.pointer[u], t.effectiveStride[u], e));
      float* d = v->texCoords[u];
      d[0] = s[0], d[1] = s[1], d[2] = 0.0f, d[3] = 1.0f;
    }
    // Colours go to buffer units as every other colour fetch does.
    __glFetchColor<GLubyte, 4>(ctx, __glArrayAddress(ctx->colorArray.pointer, ctx->colorArray.effectiveStride, e),
                               v, 0);
    v->colorPtr = v->frontColor;
    v->vertexFlags = 0;
  }
}

template <bool kTwoUnits>
void boardArrayBatch(RenderingContext* ctx, int32_t destination, int32_t first, int32_t count) {
  fetchFixedLayout<kTwoUnits>(ctx, destination, first, count);
  fastTransform<kTwoUnits ? Units::Both : Units::Single>(ctx, destination, count);
  ctx->arrayBatchCursor[0] = ctx->arrayBatchCursor[1] = ctx->boardBatchClipCodes;
}
}  // namespace

void __glBoardTransformBatchProcA(RenderingContext* ctx, int32_t destination, int32_t, int32_t count) {
  fastTransform<Units::None>(ctx, destination, count);
  finishTransform(ctx);
}

void __glBoardTransformBatchProcB(RenderingContext* ctx, int32_t destination, int32_t, int32_t count) {
  fastTransform<Units::Single>(ctx, destination, count);
  finishTransform(ctx);
}

void __glBoardTransformBatchProcC(RenderingContext* ctx, int32_t destination, int32_t, int32_t count) {
  fastTransform<Units::Both>(ctx, destination, count);
  finishTransform(ctx);
}

void __glBoardTransformBatchGeneric(RenderingContext* ctx, int32_t destination, int32_t first, int32_t count) {
  __glXformVertexRun(ctx, destination, first, count);
  ctx->boardBatchClipCodes = ctx->arrayBatchCursor[0] & kVertexOutsideMask;
  finishTransform(ctx);
}

void __glChooseBatchTransform(RenderingContext* ctx, ArrayBatchProc* out) {
  ArrayBatchProc p;
  // The fast forms neither generate texture coordinates, clip against user
  // planes nor test the cull position.
  if (ctx->clipPlaneEnables || (ctx->textureEnables[0] & 0x3C) || (ctx->arrayFlags & kArrayCullVertex))
    p = __glBoardTransformBatchGeneric;
  else if (ctx->bothTexturesActive) p = __glBoardTransformBatchProcC;
  else if (ctx->anyTextureActive) p = __glBoardTransformBatchProcB;
  else p = __glBoardTransformBatchProcA;
  ctx->arrayBatchProc = p;
  if (out) *out = p;
}

void __glChooseGenericBatchTransform(RenderingContext* ctx, ArrayBatchProc* out) {
  ctx->arrayBatchProc = __glBoardTransformBatchGeneric;
  if (out) *out = __glBoardTransformBatchGeneric;
}

void __glBoardArrayBatchA(RenderingContext* ctx, int32_t destination, int32_t first, int32_t count) {
  boardArrayBatch<false>(ctx, destination, first, count);
}

void __glBoardArrayBatchB(RenderingContext* ctx, int32_t destination, int32_t first, int32_t count) {
  boardArrayBatch<true>(ctx, destination, first, count);
}
