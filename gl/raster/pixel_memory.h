// Addressing and packing shared by the buffer procedures. Pixel (x, y) in
// biased window coordinates is element (x − windowBiasX, y − windowBiasY) of
// its buffer.
#pragma once
#include <emmintrin.h>
#include <bit>
#include <cstring>
#include "rendering_context.h"

inline uint8_t* __glElementAddress(const BufferDescription* d, const RenderingContext* ctx, int32_t x, int32_t y) {
  const ptrdiff_t element = ptrdiff_t(y - ctx->windowBiasY) * d->pitchElements + (x - ctx->windowBiasX);
  return d->bufferBase + element * d->bytesPerElement;
}

// 3-byte pixels (blue, green, red in byte order) lie in rows padded to words.
inline ptrdiff_t __glRowBytes24(const BufferDescription* d) { return (3 * ptrdiff_t(d->pitchElements) + 3) & ~ptrdiff_t(3); }
inline uint8_t* __glPixelAddress24(const BufferDescription* d, const RenderingContext* ctx, int32_t x, int32_t y) {
  return d->bufferBase + ptrdiff_t(y - ctx->windowBiasY) * __glRowBytes24(d) + 3 * ptrdiff_t(x - ctx->windowBiasX);
}

// The unsigned word of a 1-, 2- or 4-byte pixel.
template <int Bytes>
struct PixelWordOf;
template <>
struct PixelWordOf<1> {
  using Type = uint8_t;
};
template <>
struct PixelWordOf<2> {
  using Type = uint16_t;
};
template <>
struct PixelWordOf<4> {
  using Type = uint32_t;
};
template <int Bytes>
using PixelWord = typename PixelWordOf<Bytes>::Type;

template <class T>
inline T __glLoadElement(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <class T>
inline void __glStoreElement(uint8_t* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

// Round to nearest (ties to even) by adding 2^23: for values in [0, 2^23).
// `vectors` copies of the 16 bytes of v from p, unaligned, 64 bytes a step
// while they last; answers the address after them.
inline uint8_t* __glStoreVectors(uint8_t* p, size_t vectors, __m128i v) {
  auto* q = reinterpret_cast<__m128i*>(p);
  for (; vectors >= 4; vectors -= 4, q += 4) {
    _mm_storeu_si128(q, v);
    _mm_storeu_si128(q + 1, v);
    _mm_storeu_si128(q + 2, v);
    _mm_storeu_si128(q + 3, v);
  }
  for (; vectors; --vectors) _mm_storeu_si128(q++, v);
  return reinterpret_cast<uint8_t*>(q);
}

inline uint32_t __glRoundToNearest(float v) {
  const float sum = v + 8388608.0f;
  return std::bit_cast<uint32_t>(sum) & 0x7FFFFFu;
}

// Round to nearest (ties to even) of a value that may be slightly negative,
// by adding 1.5 × 2^23.
inline int32_t __glRoundSigned(float v) {
  const float sum = v + 12582912.0f;
  return int32_t(std::bit_cast<uint32_t>(sum) & 0x7FFFFFu) - 0x400000;
}

// The same held to [0, max]: a dither offset can take a channel at 0 below
// zero or one at its maximum above it.
inline uint32_t __glRoundToChannel(float v, uint32_t max) {
  const int32_t r = __glRoundSigned(v);
  return r <= 0 ? 0u : uint32_t(r) > max ? max : uint32_t(r);
}

// The 16 GL logic operations, by logicOp − GL_CLEAR.
inline uint32_t __glLogicOp(GLenum op, uint32_t s, uint32_t d) {
  switch (op - GL_CLEAR) {
    case 0: return 0;
    case 1: return s & d;
    case 2: return s & ~d;
    case 3: return s;
    case 4: return ~s & d;
    case 5: return d;
    case 6: return s ^ d;
    case 7: return s | d;
    case 8: return ~(s | d);
    case 9: return ~(s ^ d);
    case 10: return ~d;
    case 11: return s | ~d;
    case 12: return ~s;
    case 13: return ~s | d;
    case 14: return ~(s & d);
    case 15: return ~0u;
    default: return s;
  }
}
