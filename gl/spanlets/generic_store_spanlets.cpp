// The generic stores, one per pixel format: the final stage for what no fast
// store covers (any blend factor pair, partial write masks, the 24-bit
// format, both colour buffers, __GL_GENERIC_STORE). They read the state at
// every call and handle every combination themselves.
#include <cstring>
#include "logic_ops.h"
#include "pixel_layouts.h"
#include "spanlet_tables.h"
#include "spanlet_walk.h"

namespace {

using namespace spanlet;

// x weighted by factor f (a byte, 255 standing for 1).
inline uint32_t weighted(uint32_t x, uint32_t f) { return mulByte(x, f); }

// The source term of one channel: s the source byte, a its alpha, dst the
// destination byte. The destination alpha is 1 on this path.
inline uint32_t sourceTerm(GLenum factor, uint32_t s, uint32_t a, uint32_t dst) {
  switch (factor) {
    case GL_ONE:
    case GL_DST_ALPHA: return s;
    case GL_SRC_ALPHA: return weighted(s, a);
    case GL_ONE_MINUS_SRC_ALPHA: return weighted(s, 255 - a);
    case GL_DST_COLOR: return weighted(s, dst);
    case GL_ONE_MINUS_DST_COLOR: return weighted(s, 255 - dst);
    default: return 0;   // GL_ZERO, GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE
  }
}

inline uint32_t destinationTerm(GLenum factor, uint32_t s, uint32_t a, uint32_t dst) {
  switch (factor) {
    case GL_ONE:
    case GL_DST_ALPHA: return dst;
    case GL_SRC_COLOR: return weighted(dst, s);
    case GL_ONE_MINUS_SRC_COLOR: return weighted(dst, 255 - s);
    case GL_SRC_ALPHA: return weighted(dst, a);
    case GL_ONE_MINUS_SRC_ALPHA: return weighted(dst, 255 - a);
    default: return 0;   // GL_ZERO, GL_ONE_MINUS_DST_ALPHA
  }
}

// The state a generic store follows, read once per call.
struct StoreState {
  bool dither, logicOp, blend, masked;
  GLenum blendSrc, blendDst;
  uint32_t op;
  uint32_t writeMask, keepMask;
};

StoreState storeStateOf(const RenderingContext* ctx) {
  const uint32_t f = ctx->rasterModeFlags;
  const ColorBuffer* buffer = ctx->drawColorBuffer;
  return {(f & RasterDither) != 0, (f & RasterLogicOp) != 0, (f & RasterBlend) != 0, (f & RasterMaskedWrite) != 0,
          ctx->blendSrc, ctx->blendDst, ctx->logicOp - GL_CLEAR, buffer->pixelWriteMask, buffer->pixelKeepMask};
}

// Logic operation and partial write mask on a packed source pixel.
template <int Bytes>
inline void writePixel(uint8_t* dest, uint32_t source, const StoreState& s) {
  if (!s.logicOp && !s.masked) {
    storePixel<Bytes>(dest, source);
    return;
  }
  const uint32_t d = loadPixel<Bytes>(dest);
  uint32_t v = s.logicOp ? applyLogicOp(s.op, source, d) : source;
  if (s.masked) v = (d & s.keepMask) | (v & s.writeMask);
  storePixel<Bytes>(dest, v);
}

// Formats 2, 4, 5, 7 and 10. Only formats of one or two bytes dither.
template <int32_t Format>
void genericStoreRgb(uint32_t mask, SpanletRecord* record) {
  using L = Rgb<Format>;
  constexpr bool kCanDither = L::kBytes <= 2;
  const StoreState state = storeStateOf(record->spanContext);
  const bool dither = kCanDither && state.dither;
  uint8_t* dest = record->destPtr.ptr;
  const intptr_t step = intptr_t(record->pixelStep) * L::kBytes;
  const uint8_t(*color)[4] = record->colorBuf;
  const uint32_t* ditherWord = record->ditherPtr;
  int visited = walkChunk(
      mask,
      [&](bool covered) {
        if (!covered) return;
        uint32_t byte[3] = {(*color)[0], (*color)[1], (*color)[2]};
        if (state.blend) {
          uint32_t dst[3];
          L::expand(loadPixel<L::kBytes>(dest), dst);
          const uint32_t a = (*color)[3];
          for (int c = 0; c < 3; ++c) {
            uint32_t v = sourceTerm(state.blendSrc, byte[c], a, dst[c]) +
                         destinationTerm(state.blendDst, byte[c], a, dst[c]);
            byte[c] = v > L::topByte(c) ? L::topByte(c) : v;
          }
        }
        if (dither)
          for (int c = 0; c < 3; ++c) byte[c] = L::ditherByte(c, byte[c], *ditherWord);
        writePixel<L::kBytes>(dest, L::pack(byte), state);
      },
      [&] {
        dest = offsetBy(dest, step);
        ++color;
        if (dither) ++ditherWord;
      });
  if (dither) record->ditherPtr += visited;
}

}  // namespace

void __glGenericStoreSpanletCi8(uint32_t mask, SpanletRecord* record) {
  const StoreState state = storeStateOf(record->spanContext);
  uint8_t* dest = record->destPtr.ptr;
  const intptr_t step = record->pixelStep;
  const uint8_t(*entry)[4] = record->colorBuf;
  const uint32_t* ditherWord = record->ditherPtr;
  int visited = walkChunk(
      mask,
      [&](bool covered) {
        if (!covered) return;
        uint32_t v;
        std::memcpy(&v, *entry, 4);
        if (state.dither) v += *ditherWord;
        writePixel<1>(dest, static_cast<uint32_t>(static_cast<int32_t>(v) >> 16) & 0xFF, state);
      },
      [&] {
        dest = offsetBy(dest, step);
        ++entry;
        if (state.dither) ++ditherWord;
      });
  if (state.dither) record->ditherPtr += visited;
}

void __glGenericStoreSpanletRgb332(uint32_t mask, SpanletRecord* record) {
  genericStoreRgb<PixelFormatRgb332>(mask, record);
}
void __glGenericStoreSpanletRgb555(uint32_t mask, SpanletRecord* record) {
  genericStoreRgb<PixelFormatRgb555>(mask, record);
}
void __glGenericStoreSpanletRgb565(uint32_t mask, SpanletRecord* record) {
  genericStoreRgb<PixelFormatRgb565>(mask, record);
}
void __glGenericStoreSpanletRgb888(uint32_t mask, SpanletRecord* record) {
  genericStoreRgb<PixelFormatRgb888>(mask, record);
}
void __glGenericStoreSpanletXrgb8888(uint32_t mask, SpanletRecord* record) {
  genericStoreRgb<PixelFormatXrgb8888>(mask, record);
}

constexpr std::array<SpanletProc, kPixelFormatCount> GenericStoreSpanletPicks = [] {
  std::array<SpanletProc, kPixelFormatCount> picks{};
  picks[PixelFormatCi8] = __glGenericStoreSpanletCi8;
  picks[PixelFormatRgb332] = __glGenericStoreSpanletRgb332;
  picks[PixelFormatRgb555] = __glGenericStoreSpanletRgb555;
  picks[PixelFormatRgb565] = __glGenericStoreSpanletRgb565;
  picks[PixelFormatRgb888] = __glGenericStoreSpanletRgb888;
  picks[PixelFormatXrgb8888] = __glGenericStoreSpanletXrgb8888;
  return picks;
}();
