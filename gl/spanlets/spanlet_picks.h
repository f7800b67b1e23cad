// The pick tables of the generated spanlet families and the lookups the
// fast-path picker reads them through. Every family is one template over its
// key; each table entry is the member of the key's reduced form, so keys that
// store alike share one member, and an entry without a member is null.
#pragma once
#include <array>
#include <cstdint>
#include "empty_procs.h"
#include "spanlet_record.h"
#include "spanlet_stages.h"

// Pixel-format numbers of the colour buffers (ColorBuffer::pixelFormat).
enum PixelFormatNumber : int32_t {
  PixelFormatNone = 0,
  PixelFormatCi8 = 1,
  PixelFormatRgb332 = 2,
  PixelFormatRgb555 = 4,
  PixelFormatRgb565 = 5,
  PixelFormatArgb1555 = 6,
  PixelFormatRgb888 = 7,
  PixelFormatXrgb8888 = 10,
  PixelFormatArgb8888 = 13,
};
constexpr int32_t kPixelFormatCount = 15;

constexpr int pixelBytesOf(int32_t format) {
  switch (format) {
    case PixelFormatCi8:
    case PixelFormatRgb332: return 1;
    case PixelFormatRgb555:
    case PixelFormatRgb565:
    case PixelFormatArgb1555: return 2;
    case PixelFormatRgb888: return 3;
    case PixelFormatXrgb8888:
    case PixelFormatArgb8888: return 4;
    default: return 0;
  }
}

// StoreSpanletIndex: bits 0-3 the logic operation minus GL_CLEAR (GL_COPY's 3
// without logic operation and blending) or the blend pair code.
enum StoreSpanletIndexBits : uint32_t {
  StoreIndexOpMask = 0x0F,
  StoreIndexDither = 0x10,
  StoreIndexAlpha = 0x40,   // alpha test or blending
  StoreIndexBlend = 0x60,   // blending (with the alpha bit)
};
constexpr uint32_t kStoreIndexCopy = 3;

// Blend pair code = source code + destination code.
enum BlendPairCodes : uint32_t {
  BlendSrcSrcAlpha = 0,
  BlendSrcOneMinusSrcAlpha = 4,
  BlendSrcSaturate = 8,
  BlendDstZero = 0,
  BlendDstOne = 1,
  BlendDstSrcAlpha = 2,
  BlendDstOneMinusSrcAlpha = 3,
};
// The pairs with a store of their own: 0, 1, 3, 6 and 9.
constexpr bool isFastBlendPair(uint32_t pair) {
  return pair == 0 || pair == 1 || pair == 3 || pair == 6 || pair == 9;
}

// ColorSpanletIndex. Bit 0x01: a colour stage writes the fragment alpha; a
// colour-and-store stage dithers.
enum ColorSpanletIndexBits : uint32_t {
  ColorIndexAlpha = 0x01,
  ColorIndexDither = 0x01,
  ColorIndexSmooth = 0x02,
  ColorIndexTextureMask = 0x3C,
};

// DepthTestSpanletIndex: bits 0-2 the depth function minus GL_NEVER.
enum DepthTestSpanletIndexBits : uint32_t {
  DepthIndexFuncMask = 0x07,
  DepthIndexWide = 0x08,      // 32-bit depth words
  DepthIndexWrite = 0x10,
  DepthIndexStencil = 0x20,
};

constexpr uint32_t kStoreIndexCount = 128;
constexpr uint32_t kStoreIndexCountCi8 = 32;
constexpr uint32_t kColorIndexCount = 64;
constexpr uint32_t kColorIndexCountCi8 = 16;
constexpr uint32_t kDepthTestIndexCount = 64;

// One format's array of a table indexed by pixel-format number; a format
// without an array has no entries.
struct SpanletPickArray {
  const SpanletProc* entries;
  uint32_t count;
};
using SpanletPicksByFormat = std::array<SpanletPickArray, kPixelFormatCount>;

extern const SpanletPicksByFormat StoreSpanletPicks;
extern const std::array<SpanletProc, kPixelFormatCount> GenericStoreSpanletPicks;
extern const SpanletPicksByFormat ColorSpanletPicks;        // formats 7 and 10 share one array
extern const SpanletPicksByFormat ColorStoreSpanletPicks;
extern const std::array<SpanletProc, kDepthTestIndexCount> DepthTestSpanletPicks;

// The lookups answer null for a format or index outside its table and for an
// entry without a member; the picker declines then.
SpanletProc __glPickStoreSpanlet(int32_t pixelFormat, uint32_t index);
SpanletProc __glPickGenericStoreSpanlet(int32_t pixelFormat);
SpanletProc __glPickColorSpanlet(int32_t pixelFormat, uint32_t index);
SpanletProc __glPickColorStoreSpanlet(int32_t pixelFormat, uint32_t index);
SpanletProc __glPickDepthTestSpanlet(uint32_t index);
