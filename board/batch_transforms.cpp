// Fast batch transforms: composite matrix, 1/w, clip codes by bit-pattern
// magnitudes and window coordinates in one pass, with a summary of the
// batch's codes; the generic form through the per-size procedures; their
// choice; and the array batches of the fixed layout (three-float vertices,
// four-byte colours, two-float texture coordinates).
#include <emmintrin.h>
#include <cstddef>
#include <cstring>
#include "board/empty_procs.h"
#include "gl/geometry/array_fetch.h"
#include "gl/geometry/array_path.h"

namespace {
uint32_t bitsOf(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

constexpr uint32_t kFrustumCodes = 0x3F0000u;

// Bit i of a three-bit lane mask to the low side's code of axis i (x, y, z).
constexpr uint32_t kLowSideCodes[8] = {
    0,
    kVertexClipLeft,
    kVertexClipBottom,
    kVertexClipLeft | kVertexClipBottom,
    kVertexClipNear,
    kVertexClipLeft | kVertexClipNear,
    kVertexClipBottom | kVertexClipNear,
    kVertexClipLeft | kVertexClipBottom | kVertexClipNear,
};

// Lanes x, y and z of a clip vector beyond w in magnitude (as patterns),
// and the magnitude of w.
struct Beyond {
  __m128i lanes;
  uint32_t wMagnitude;
};
inline Beyond beyondW(__m128i bits) {
  const __m128i magnitude = _mm_and_si128(bits, _mm_set1_epi32(0x7FFFFFFF));
  const __m128i w = _mm_shuffle_epi32(magnitude, 0xFF);
  return {_mm_cmpgt_epi32(magnitude, w), uint32_t(_mm_cvtsi128_si32(w))};
}

// No coordinate beyond w and w not negative: most vertices.
inline bool insideVolume(__m128i bits, __m128i beyond) {
  const __m128i wSign = _mm_and_si128(bits, _mm_setr_epi32(0, 0, 0, int32_t(0x80000000u)));
  return _mm_movemask_ps(_mm_castsi128_ps(_mm_or_si128(beyond, wSign))) == 0;
}

// Per axis: outside the low side when the coordinate is negative and beyond
// w, the high side when positive; a negative w puts every coordinate within
// its magnitude outside both.
inline uint32_t outsideCodes(__m128i bits, __m128i beyond) {
  const __m128i negative = _mm_srai_epi32(bits, 31);
  const __m128i wNegative = _mm_shuffle_epi32(negative, 0xFF);
  const __m128i low = _mm_or_si128(_mm_and_si128(beyond, negative), _mm_andnot_si128(beyond, wNegative));
  const __m128i high = _mm_xor_si128(low, beyond);
  const uint32_t lowMask = uint32_t(_mm_movemask_ps(_mm_castsi128_ps(low))) & 7;
  const uint32_t highMask = uint32_t(_mm_movemask_ps(_mm_castsi128_ps(high))) & 7;
  return kLowSideCodes[lowMask] | kLowSideCodes[highMask] << 1;
}

// The window coordinates and 1/w are one four-float block of the record.
static_assert(offsetof(VertexRecord, invW) == offsetof(VertexRecord, winCoords) + 3 * sizeof(float));
inline float* windowBlock(VertexRecord* v) {
  return reinterpret_cast<float*>(reinterpret_cast<char*>(v) + offsetof(VertexRecord, winCoords));
}

// The eye itself (every clip coordinate zero) has no window position and is
// outside every plane.
inline bool isEye(const float* c) { return ((bitsOf(c[0]) | bitsOf(c[1]) | bitsOf(c[2]) | bitsOf(c[3])) << 1) == 0; }

void textureTransform(RenderingContext* ctx, VertexRecord* v, int unit) {
  const TransformMatrix* m = &ctx->textureMatrixTop->matrix;
  if (m->matrixType != kMatrixIdentity) {
    float in[4];
    std::memcpy(in, v->texCoords[unit], sizeof in);
    m->transformProcs[2](v->texCoords[unit], in, m);
  }
}

enum class Units { None, Single, Both };

// Codes of every vertex outside the volume and those they share: a batch is
// rejected when every vertex is outside one plane.
struct OutsideCodes {
  uint32_t any = 0, shared = kVertexClipCodes;
  int32_t count = 0;
};

// A vertex other than one at w = +1 inside the volume: its 1/w, and its
// window coordinates when inside (true) or its clip codes. Out of line, so
// that the common vertex runs straight through the batch loop.
[[gnu::noinline]] bool placeOther(VertexRecord* v, __m128 c, uint32_t marks, __m128 scale, __m128 offset,
                                  OutsideCodes* outside) {
  const __m128i bits = _mm_castps_si128(c);
  const Beyond beyond = beyondW(bits);
  bool inside = insideVolume(bits, beyond.lanes);
  // 1/w is w itself for w = ±1; the eye (w zero) is not inside.
  __m128 invW = _mm_shuffle_ps(c, c, 0xFF);
  if (beyond.wMagnitude != 0x3F800000u) {
    if (beyond.wMagnitude != 0) {
      invW = _mm_div_ps(_mm_set1_ps(1.0f), invW);
    } else {
      invW = _mm_setzero_ps();
      inside = false;
    }
  }
  if (inside) {
    // Window coordinates; the fourth lane's store is overwritten by 1/w.
    v->vertexFlags = marks;
    _mm_storeu_ps(windowBlock(v), _mm_add_ps(_mm_mul_ps(_mm_mul_ps(c, scale), invW), offset));
    _mm_store_ss(&v->invW, invW);
    return true;
  }
  // The others have none (a rejected batch has none inside).
  const uint32_t codes = isEye(v->clipCoords) ? kFrustumCodes : outsideCodes(bits, beyond.lanes);
  v->vertexFlags = marks | codes;
  outside->any |= codes;
  outside->shared &= codes;
  ++outside->count;
  _mm_store_ss(&v->invW, invW);
  return false;
}

constexpr uint32_t kMarked = kVertexCulled | kVertexClipCodes;

// Transforms records first .. first + count - 1 of arrayBuffer and marks
// them with kDone besides their window coordinates.
template <Units kUnits, uint32_t kDone = kVertexWindowDone>
void fastTransform(RenderingContext* ctx, int32_t first, int32_t count) {
  // Local copies: the stores into the records would otherwise make every
  // vertex load the matrix, the viewport and the batch mode again.
  const float* m = ctx->modelviewTop->composite.m;
  const __m128 column0 = _mm_loadu_ps(m), column1 = _mm_loadu_ps(m + 4), column2 = _mm_loadu_ps(m + 8),
               column3 = _mm_loadu_ps(m + 12);
  // The viewport's scales and offsets, x and y then z in pairs, as (x, y,
  // z, 0) each.
  static_assert(kViewXOffset == 1 && kViewYScale == 2 && kViewZScale == 4 && kViewZOffset == 5);
  const float* t = ctx->viewportTransform;
  const __m128 xy = _mm_loadu_ps(t);
  const __m128 z = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(t + kViewZScale));
  const __m128 scale = _mm_shuffle_ps(xy, z, _MM_SHUFFLE(2, 0, 2, 0));
  const __m128 offset = _mm_shuffle_ps(xy, z, _MM_SHUFFLE(2, 1, 3, 1));
  const __m128 lowestInside = _mm_setr_ps(-1.0f, -1.0f, -1.0f, 1.0f), ones = _mm_set1_ps(1.0f);
  const uint32_t batchMode = ctx->arrayBatchMode;
  const uint32_t doneMode = batchMode | kDone;
  VertexRecord* records = ctx->arrayBuffer + first;
  OutsideCodes outside;
  // The window positions' box as the highest x, y, -x and -y; a vertex not
  // placed inside spoils it. A position of no number takes no part, as it
  // lies outside no border.
  const __m128 noBox = _mm_set1_ps(__builtin_inff());
  const __m128 negateHighs = _mm_setr_ps(0.0f, 0.0f, -0.0f, -0.0f);
  __m128 box = _mm_set1_ps(-__builtin_inff());
  const auto widen = [negateHighs](__m128 within, __m128 window) {
    return _mm_max_ps(_mm_xor_ps(_mm_movelh_ps(window, window), negateHighs), within);
  };
  // A batch mode with marked bits leaves every record as it is.
  const int32_t transformed = (batchMode & kMarked) ? 0 : count;
  if (transformed < count) box = noBox;
  for (int32_t k = 0; k < transformed; ++k) {
    VertexRecord* v = records + k;
    const uint32_t flags = v->vertexFlags;
    if (flags & kMarked) {
      box = noBox;
      continue;
    }
    // x m0 + y m4 + z m8 + m12 and so on, in that order, lane by lane.
    const __m128i o = _mm_castps_si128(_mm_loadu_ps(v->objCoords));
    __m128 c = _mm_mul_ps(_mm_castsi128_ps(_mm_shuffle_epi32(o, 0x00)), column0);
    c = _mm_add_ps(c, _mm_mul_ps(_mm_castsi128_ps(_mm_shuffle_epi32(o, 0x55)), column1));
    c = _mm_add_ps(c, _mm_mul_ps(_mm_castsi128_ps(_mm_shuffle_epi32(o, 0xAA)), column2));
    c = _mm_add_ps(c, column3);
    _mm_storeu_ps(v->clipCoords, c);
    // Most vertices: w = +1 and no coordinate beyond it. 1/w is w itself and
    // the product by it changes nothing. -1 <= x, y, z <= 1 = w: the only w
    // both at most and at least 1 is +1, and a NaN is neither.
    if (_mm_movemask_ps(_mm_and_ps(_mm_cmple_ps(lowestInside, c), _mm_cmple_ps(c, ones))) == 0xF) [[likely]] {
      v->vertexFlags = flags | doneMode;
      const __m128 window = _mm_add_ps(_mm_mul_ps(c, scale), offset);
      _mm_storeu_ps(windowBlock(v), window);
      v->invW = 1.0f;
      box = widen(box, window);
      continue;
    }
    const bool placed = placeOther(v, c, flags | doneMode, scale, offset, &outside);
    box = placed ? widen(box, _mm_loadu_ps(windowBlock(v))) : noBox;
  }
  const __m128 negateLows = _mm_setr_ps(-0.0f, -0.0f, 0.0f, 0.0f);
  _mm_storeu_ps(ctx->boardBatchWindowBox, _mm_xor_ps(_mm_shuffle_ps(box, box, 0x4E), negateLows));
  const uint32_t all = outside.count == count ? outside.shared : 0;
  const uint32_t summary = outside.any & kVertexOutsideMask;
  const bool rejected = summary && all;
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

// Without lighting or vertex fog a face's colours are the vertex's own: its
// lit colours are done with its window coordinates.
constexpr uint32_t kUnlitDone = kVertexWindowDone | kVertexFrontLit | kVertexBackLit;

template <Units kUnits>
void transformUnlit(RenderingContext* ctx, int32_t destination, int32_t, int32_t count) {
  fastTransform<kUnits, kUnlitDone>(ctx, destination, count);
  finishTransform(ctx);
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
  else if (ctx->lightVertexProc != __glNoOp1<int32_t, VertexRecord*>)
    p = ctx->bothTexturesActive ? __glBoardTransformBatchProcC
        : ctx->anyTextureActive ? __glBoardTransformBatchProcB
                                : __glBoardTransformBatchProcA;
  else
    p = ctx->bothTexturesActive ? transformUnlit<Units::Both>
        : ctx->anyTextureActive ? transformUnlit<Units::Single>
                                : transformUnlit<Units::None>;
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
