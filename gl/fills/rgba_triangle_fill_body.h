// The routine of the specialised RGBA triangle fills, instantiated per key by
// the rgba_triangle_fills_*.cpp files. A member sets up exactly the planes of
// its key, walks the scanlines from the long edge and hands every span, in
// chunks of up to 32 pixels, to the spanlet chain at firstSpanlet; it reads
// and writes no pixel itself.
#pragma once
#include <algorithm>
#include <cstddef>
#include "gl/raster/frame_buffers.h"
#include "buffer_cursor.h"
#include "plane_setup.h"
#include "rgba_triangle_fill.h"
#include "gl/spanlets/spanlet_tables.h"
#include "gl/spanlets/unrolled.h"
#include "triangle_setup_inline.h"
#include "vertex_record.h"

namespace rgba_fill {

// A colour in the units of the draw buffer's channels: red, green, blue, alpha.
struct ChannelColor {
  float c[4];
};

inline ChannelColor channelColorOf(const RenderingContext* ctx, const GLfloat* color) {
  return {{color[0] * ctx->colorScale[ConstRed], color[1] * ctx->colorScale[ConstGreen],
           color[2] * ctx->colorScale[ConstBlue], color[3] * ctx->colorScale[ConstAlpha]}};
}

// The scales of red, green, blue and alpha in that order, and a colour in
// channel units from them.
inline __m128 channelScalesOf(const RenderingContext* ctx) {
  const __m128 scale = _mm_loadu_ps(ctx->colorScale);   // red, blue, green, alpha
  return _mm_shuffle_ps(scale, scale, _MM_SHUFFLE(ConstAlpha, ConstBlue, ConstGreen, ConstRed));
}

inline __m128 channelColorOf(const GLfloat* color, __m128 scales) { return _mm_mul_ps(_mm_loadu_ps(color), scales); }

inline const GLfloat* flatColorOf(const RenderingContext* ctx, const FillTriangle& tri) {
  const VertexRecord* provoking = ctx->provokingVertex;
  return provoking && provoking->colorPtr ? provoking->colorPtr : tri.first->colorPtr;
}

// The flat colour packed in the draw buffer's layout, each channel held to
// its range.
inline uint32_t packFlatPixel(const ColorBuffer* buffer, const Interpolant16* color) {
  uint32_t pixel = 0;
  for (int i = 0; i < 3; ++i) {
    int32_t v = static_cast<int32_t>(color[i].value) >> 16;
    uint32_t channel = v < 0 ? 0u : static_cast<uint32_t>(v);
    if (channel > buffer->channelMaxInt[i]) channel = buffer->channelMaxInt[i];
    pixel |= channel << buffer->channelShift[i];
  }
  return pixel;
}

inline void describeLevelZero(SpanletRecord& rec, const RenderingContext* ctx) {
  const TextureObject* texture = ctx->currentTexture[0];
  const TextureLevel* level = texture && texture->levels ? texture->levels[0] : nullptr;
  if (!level) {
    rec.texBase = nullptr;
    rec.texWidth = rec.texWidthLog2 = rec.texHeight = rec.texHeightLog2 = 0;
    return;
  }
  rec.texBase = level->texels;
  rec.texWidth = level->levelSize[0];
  rec.texWidthLog2 = level->log2Width;
  rec.texHeight = level->levelSize[1];
  rec.texHeightLog2 = level->log2Height;
}

// s and t of unit 0 divided by q, so that a vertex with q other than 1 is
// textured where it points; the reciprocal of a q of 0 counts as 0.
struct TexturePoint {
  float s, t;
};

inline TexturePoint affineTexturePoint(const VertexRecord* v) {
  float s = v->texCoords[0][0], t = v->texCoords[0][1], q = v->texCoords[0][3];
  if (q == 1.0f) return {s, t};
  if (q == 0.0f) return {0.0f, 0.0f};
  return {s / q, t / q};
}

using spanlet::forEachChannel;

template <uint32_t Key>
struct Planes {
  static constexpr bool kDither = (Key & FillKeyDither) != 0;
  static constexpr bool kSmooth = (Key & FillKeySmooth) != 0;
  static constexpr bool kTexture = (Key & FillKeyTexture) != 0;
  static constexpr bool kPerspective = kTexture && (Key & FillKeyPerspective) != 0;
  static constexpr bool kAffine = kTexture && !kPerspective;
  static constexpr bool kDepth = (Key & FillKeyDepth) != 0;
  static constexpr bool kStencil = (Key & FillKeyStencil) != 0;
  static constexpr bool kAlpha = (Key & FillKeyAlpha) != 0;
  static constexpr bool kInterpolates = kSmooth || kTexture || kDepth;
  static constexpr int kChannels = kAlpha ? 4 : 3;
  static constexpr double kColorBias = kDither ? 0.03125 : 0.5;
  // The depth plane set up in one vector with red, green and blue.
  static constexpr bool kDepthWithColours = kDepth && kSmooth && kChannels == 3;

  [[gnu::always_inline]] static void forEachCursor(SpanletRecord& rec, auto&& op) {
    op(rec.destPtr);
    if constexpr (kStencil) op(rec.stencilPtr);
    if constexpr (kDepth) op(rec.depthPtr);
  }

  // The texture coordinate planes, stepped along spans and scanlines.
  [[gnu::always_inline]] static void forEachTexturePlane(SpanletRecord& rec, auto&& op) {
    if constexpr (kAffine) {
      op(rec.texS);
      op(rec.texT);
    }
    if constexpr (kPerspective) {
      op(rec.texSQ);
      op(rec.texTQ);
      op(rec.texQ);
    }
  }

  // The stepped planes the set-up leaves for finishSetUp to finish and for
  // the walk to start: all but the colour planes (and the depth plane set up
  // with them), which come out of their vector set-up finished and started.
  [[gnu::always_inline]] static void forEachPlaneToFinish(SpanletRecord& rec, auto&& op) {
    if constexpr (kDepth && !kDepthWithColours) op(rec.spanZ);
    forEachTexturePlane(rec, op);
  }

  // The planes stepped along spans and scanlines; flat colours stay put.
  [[gnu::always_inline]] static void forEachSteppedPlane(SpanletRecord& rec, auto&& op) {
    if constexpr (kDepth) op(rec.spanZ);
    if constexpr (kSmooth)
      forEachChannel<kChannels>([&](int i) { op(rec.colorIter[i]); });
    forEachTexturePlane(rec, op);
  }
};

// The colour, stencil and depth addresses of the first span, in that order.
template <class P>
void setUpCursors(SpanletRecord& rec, RenderingContext* ctx, const FillTriangle& tri) {
  setUpCursor(rec.destPtr, ctx->drawColorBuffer->header.description, tri.yTop, tri.longEdge);
  if constexpr (P::kStencil) setUpCursor(rec.stencilPtr, ctx->stencilBuffer.header.description, tri.yTop, tri.longEdge);
  if constexpr (P::kDepth) setUpCursor(rec.depthPtr, ctx->depthBuffer.header.description, tri.yTop, tri.longEdge);
}

// The colour and depth words where the first rows' spans start, asked for
// ahead of the plane set-up so that their cache misses overlap it. Only a
// hint: an address outside the buffers is never read.
template <class P>
[[gnu::always_inline]] inline void prefetchRows(const SpanletRecord& rec, const RenderingContext* ctx,
                                                const FillTriangle& tri) {
  uintptr_t color = uintptr_t(rec.destPtr.rowPtr), depth = uintptr_t(rec.depthPtr.rowPtr);
  const uintptr_t colorPitch = uintptr_t(intptr_t(ctx->drawColorBuffer->header.description->pitchBytes));
  const uintptr_t depthPitch = uintptr_t(intptr_t(ctx->depthBuffer.header.description->pitchBytes));
  for (int32_t rows = std::min(tri.endY - tri.yTop, 8); rows > 0; --rows) {
    __builtin_prefetch(reinterpret_cast<const void*>(color), 1);
    if constexpr (P::kDepth) __builtin_prefetch(reinterpret_cast<const void*>(depth), 1);
    color += colorPitch;
    depth += depthPitch;
  }
}

// After the planes: steps along the span's direction, chunk steps, the
// dither table (right to left the swapped one, so that every pixel gets the
// threshold of its own column) and the words every stage reads.
template <class P>
void finishSetUp(SpanletRecord& rec, RenderingContext* ctx, const FillTriangle& tri) {
  bool rightToLeft = tri.pixelStep < 0;
  P::forEachCursor(rec, [rightToLeft](PixelCursor& c) { finishCursor(c, rightToLeft); });
  P::forEachPlaneToFinish(rec, [rightToLeft](auto& p) { finishPlane(p, rightToLeft); });
  if constexpr (P::kDither)
    rec.ditherTable = rightToLeft ? DitherMatrix4x4Swapped.data() : DitherMatrix4x4.data();
  rec.pixelStep = tri.pixelStep;
  rec.spanContext = ctx;
}

// The depth plane in depth-buffer units, shared by the RGBA and colour-index fills.
inline void setUpScaledDepthPlane(SpanletRecord& rec, const RenderingContext* ctx, const FillTriangle& tri,
                                  const PlaneTerms& terms) {
  const float scale = ctx->depthScale;
  setUpDepthPlane(rec.spanZ, terms, tri.top->winCoords[2] * scale, tri.mid->winCoords[2] * scale,
                  tri.bottom->winCoords[2] * scale);
}

// s and t stepped in 16.16 texels across an affine-textured triangle.
inline void setUpAffineTexturePlanes(SpanletRecord& rec, const FillTriangle& tri, const PlaneTerms& terms) {
  const TexturePoint top = affineTexturePoint(tri.top);
  const TexturePoint mid = affineTexturePoint(tri.mid);
  const TexturePoint bottom = affineTexturePoint(tri.bottom);
  setUpFixed16Plane(rec.texS, terms, top.s, mid.s, bottom.s, 0.0);
  setUpFixed16Plane(rec.texT, terms, top.t, mid.t, bottom.t, 0.0);
}

// All ones for spans right to left, else zero.
inline __m128i rightToLeftMask(const FillTriangle& tri) { return _mm_set1_epi32(tri.pixelStep >> 1); }

// Inlined into the member's drawTriangle, as is the walk.
template <uint32_t Key>
[[gnu::always_inline]] inline void setUpPlanes(SpanletRecord& rec, RenderingContext* ctx, const FillTriangle& tri) {
  using P = Planes<Key>;
  const ColorBuffer* colorBuffer = ctx->drawColorBuffer;
  setUpCursors<P>(rec, ctx, tri);
  prefetchRows<P>(rec, ctx, tri);

  if constexpr (!P::kSmooth) {
    ChannelColor flat = channelColorOf(ctx, flatColorOf(ctx, tri));
    forEachChannel<P::kChannels>(
        [&](int i) { rec.colorIter[i].value = toFixed16(static_cast<double>(flat.c[i]) + P::kColorBias); });
    if constexpr (!P::kDither) rec.flatPixel = packFlatPixel(colorBuffer, rec.colorIter);
  }
  if constexpr (P::kInterpolates) {
    PlaneTerms terms = planeTermsOf(tri);
    if constexpr (P::kDepthWithColours) {
      // Depth in lane 0, red, green and blue in lanes 1 to 3: the record
      // holds colorIter right after spanZ.
      static_assert(offsetof(SpanletRecord, colorIter) == offsetof(SpanletRecord, spanZ) + sizeof(Interpolant16));
      const __m128 scale = channelScalesOf(ctx);
      const float depthScale = ctx->depthScale;
      auto lanesOf = [&](const VertexRecord* v) {
        const __m128 colour = channelColorOf(v->colorPtr, scale);
        return _mm_move_ss(_mm_shuffle_ps(colour, colour, _MM_SHUFFLE(2, 1, 0, 0)),
                           _mm_set_ss(v->winCoords[2] * depthScale));
      };
      setUpFixed16Planes<4, true>(&rec.spanZ, terms, lanesOf(tri.top), lanesOf(tri.mid), lanesOf(tri.bottom),
                                  P::kColorBias, rightToLeftMask(tri));
    } else {
      if constexpr (P::kDepth) setUpScaledDepthPlane(rec, ctx, tri, terms);
      if constexpr (P::kSmooth) {
        const __m128 scale = channelScalesOf(ctx);
        setUpFixed16Planes<P::kChannels>(rec.colorIter, terms, channelColorOf(tri.top->colorPtr, scale),
                                         channelColorOf(tri.mid->colorPtr, scale),
                                         channelColorOf(tri.bottom->colorPtr, scale), P::kColorBias,
                                         rightToLeftMask(tri));
      }
    }
    if constexpr (P::kTexture) describeLevelZero(rec, ctx);
    if constexpr (P::kAffine) setUpAffineTexturePlanes(rec, tri, terms);
    if constexpr (P::kPerspective) {
      const VertexRecord* v[3] = {tri.top, tri.mid, tri.bottom};
      float s[3], t[3], q[3];
      for (int i = 0; i < 3; ++i) {
        s[i] = v[i]->texCoords[0][0] * v[i]->invW;
        t[i] = v[i]->texCoords[0][1] * v[i]->invW;
        q[i] = v[i]->texCoords[0][3] * v[i]->invW;
      }
      setUpFloatPlane(rec.texSQ, terms, s[0], s[1], s[2]);
      setUpFloatPlane(rec.texTQ, terms, t[0], t[1], t[2]);
      setUpFloatPlane(rec.texQ, terms, q[0], q[1], q[2]);
    }
  }

  finishSetUp<P>(rec, ctx, tri);
}

// Every cursor and stepped plane of P.
template <class P>
[[gnu::always_inline]] inline void forEachStepped(SpanletRecord& rec, auto&& op) {
  P::forEachCursor(rec, op);
  P::forEachSteppedPlane(rec, op);
}

// A span of more than 32 pixels, chunk by chunk; its addresses and values
// end where they started.
template <class P>
[[gnu::noinline]] void walkChunks(SpanletRecord& rec, int32_t n, int32_t y, SpanletProc firstSpanlet) {
  uint32_t chunks = 0;
  for (;;) {
    firstSpanlet(n >= 32 ? 0xffffffffu : LeftMaskTable[n], &rec);
    n -= 32;
    if (n <= 0) break;
    ++chunks;
    rec.spanX += 32;
    forEachStepped<P>(rec, [](auto& p) { nextChunk(p); });
    if constexpr (P::kDither) rec.ditherPtr = ditherEntry(rec.ditherTable, rec.spanX, y);
  }
  forEachStepped<P>(rec, [chunks](auto& p) { rewindChunks(p, chunks); });
}

// The column and fraction of an edge on the current scanline, as WalkEdges
// has them; its steps stay in the FillTriangle.
struct EdgeCursor {
  uint32_t x;
  uint32_t frac;

  // Down one scanline along edge i; answers the carry of the fraction.
  uint32_t advance(const WalkEdges& w, int i) {
    const uint32_t carry = __builtin_add_overflow(frac, w.fracStep[i], &frac);
    x += w.base[i] + carry;
    return carry;
  }
};

// The scanlines from y to end with the short edge `shortEdge` (1 or 2);
// every span starts at the long edge, which goes on to the next half.
template <class P>
[[gnu::always_inline]] inline void walkHalf(SpanletRecord& rec, int32_t y, int32_t end, EdgeCursor& longEdge,
                                            const WalkEdges& w, int shortEdge, SpanletProc firstSpanlet) {
  EdgeCursor shortCursor{w.x[shortEdge], w.frac[shortEdge]};
  for (; y < end; ++y) {
    rec.spanY = y;
    if (int32_t n = static_cast<int32_t>(shortCursor.x - longEdge.x); n > 0) {
      rec.spanX = static_cast<int32_t>(longEdge.x);
      forEachStepped<P>(rec, [](auto& p) { startRowSpan(p); });
      if constexpr (P::kDither) rec.ditherPtr = ditherEntry(rec.ditherTable, rec.spanX, y);
      if (n <= 32)
        firstSpanlet(LeftMaskTable[n], &rec);
      else
        walkChunks<P>(rec, n, y, firstSpanlet);
    }
    const uint32_t carry = longEdge.advance(w, 0) ^ w.longCarryFlip;
    forEachStepped<P>(rec, [carry](auto& p) { advanceRow(p, carry); });
    shortCursor.advance(w, shortEdge);
  }
}

// Scanlines of the top half, then of the bottom half, in the span direction
// (columns negated for right-to-left spans). P names the cursors and stepped
// planes (the colour-index fills have their own).
template <uint32_t Key, class P = Planes<Key>>
[[gnu::always_inline]] inline void walkSpans(SpanletRecord& rec, const FillTriangle& tri, SpanletProc firstSpanlet) {
  P::forEachCursor(rec, [](auto& p) { startWalk(p); });
  P::forEachPlaneToFinish(rec, [](auto& p) { startWalk(p); });
  // The edges' steps in a copy whose address is handed to an empty asm: the
  // compiler must then take the spanlet calls to reach it and reads the steps
  // as operands where they lie, keeping its registers for the cursors.
  EdgeCursor longEdge{tri.walk.x[0], tri.walk.frac[0]};
  WalkEdges steps = tri.walk;
  asm volatile("" : : "r"(&steps) : "memory");
  walkHalf<P>(rec, tri.yTop, tri.yMid, longEdge, steps, 1, firstSpanlet);
  walkHalf<P>(rec, tri.yMid, tri.endY, longEdge, steps, 2, firstSpanlet);
}

// P and SetUp: the planes and their set-up (the colour-index fills have their own).
template <uint32_t Key, class P = Planes<Key>, auto SetUp = &setUpPlanes<Key>>
[[gnu::always_inline]] inline void drawTriangle(RenderingContext* ctx, const FillTriangle& tri) {
  if (__glOpenBufferAccess(ctx)) {
    if (SpanletProc firstSpanlet = ctx->firstSpanlet) {
      SpanletRecord rec;
      SetUp(rec, ctx, tri);
      walkSpans<Key, P>(rec, tri, firstSpanlet);
    }
  }
  __glCloseBufferAccess(ctx);
}

}  // namespace rgba_fill

template <uint32_t Key>
void __glFillTriangleRgba(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c) {
  __glFillTriangleInlined<&rgba_fill::drawTriangle<Key>>(ctx, a, b, c);
}

#define INSTANTIATE_RGBA_TRIANGLE_FILL(key) \
  template void __glFillTriangleRgba<key>(RenderingContext*, VertexRecord*, VertexRecord*, VertexRecord*);

// The twelve keys with a member of one group of sixteen (low digits 8 to B
// have none), each handed to M.
#define FOR_EACH_FILL_KEY_OF_GROUP(M, group) \
  M(group + 0x0) M(group + 0x1) M(group + 0x2) M(group + 0x3) M(group + 0x4) M(group + 0x5) M(group + 0x6) \
  M(group + 0x7) M(group + 0xC) M(group + 0xD) M(group + 0xE) M(group + 0xF)

#define INSTANTIATE_RGBA_TRIANGLE_FILL_GROUP(group) FOR_EACH_FILL_KEY_OF_GROUP(INSTANTIATE_RGBA_TRIANGLE_FILL, group)
