// Rectangle fills of the colour clear, over [x0, x1) × [y0, y1) in biased
// window coordinates: the packed clear pixel, the 4×4 dithered patterns, the
// 3-byte layout, and the one-pixel store for masked writes.
#include "color_clear_value.h"
#include "frame_buffers.h"
#include "pixel_memory.h"

void __glClearColorUnits(const RenderingContext* ctx, GLfloat out[4]) {
  const ColorBuffer& front = ctx->frontBuffer;
  for (int c = 0; c < 3; ++c) out[c] = ctx->clearColor[c] * front.channelMax[c];
  out[3] = ctx->clearColor[3] * front.alphaMax;
}

uint32_t __glClearPixel(const ColorBuffer* b) {
  const RenderingContext* ctx = b->header.context;
  GLfloat c[4];
  __glClearColorUnits(ctx, c);
  const uint32_t* shift = b->channelShift;
  uint32_t p = uint32_t(int32_t(c[0] + 0.5f)) << shift[0] | uint32_t(int32_t(c[1] + 0.5f)) << shift[1] |
               uint32_t(int32_t(c[2] + 0.5f)) << shift[2];
  if (ctx->visualConfig.channelMasks[3]) p |= uint32_t(int32_t(c[3] + 0.5f)) << shift[3];
  return p;
}

namespace {
// The dithered clear pixels: row i, columns 0 to 6 (any four consecutive
// columns from x AND 3 read without wrapping).
struct DitherPattern {
  uint32_t pixel[4][7];
};

DitherPattern ditherPattern(const ColorBuffer* b) {
  GLfloat c[4];
  __glClearColorUnits(b->header.context, c);
  const uint32_t* shift = b->channelShift;
  DitherPattern t{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 7; ++j) {
      const float o = DitherOffsets4x4[i * 4 + (j & 3)];
      t.pixel[i][j] = uint32_t(__glRoundSigned(c[0] + o)) << shift[0] |
                      uint32_t(__glRoundSigned(c[1] + o)) << shift[1] |
                      uint32_t(__glRoundSigned(c[2] + o)) << shift[2];
    }
  return t;
}

// `count` copies of an 8-byte block from `a`.
void storeBlocks(uint8_t* a, int32_t count, uint64_t block) {
  a = __glStoreVectors(a, size_t(count) / 2, _mm_set1_epi64x(static_cast<int64_t>(block)));
  if (count & 1) __glStoreElement<uint64_t>(a, block);
}

template <class Word>
void ditheredFill(ColorBuffer* b, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  RenderingContext* ctx = b->header.context;
  const int32_t w = x1 - x0;
  if (w <= 0 || y1 <= y0) return;
  constexpr int32_t bytes = sizeof(Word);
  constexpr int32_t perBlock = 8 / bytes;
  const DitherPattern t = ditherPattern(b);
  for (int32_t y = y0; y < y1; ++y) {
    const uint32_t* row = t.pixel[y & 3];
    uint8_t* a = __glElementAddress(b->header.description, ctx, x0, y);
    const uintptr_t address = reinterpret_cast<uintptr_t>(a);
    int32_t head = bytes == 1 ? int32_t((8 - (address & 7)) & 7) : ((address & 3) ? 1 : 0);
    if (head > w) head = w;
    int32_t x = x0;
    auto putPixels = [&](int32_t count) {
      for (; count > 0; --count, ++x, a += bytes) __glStoreElement<Word>(a, Word(row[x & 3]));
    };
    putPixels(head);
    const int32_t blocks = (w - head) / perBlock;
    if (blocks > 0) {
      // The pixels of one block in address order; every block of the row
      // starts at the same column of the pattern.
      uint64_t block = 0;
      for (int32_t k = 0; k < perBlock; ++k) block |= uint64_t(row[(x + k) & 3]) << (8 * bytes * k);
      storeBlocks(a, blocks, block);
      a += 8 * blocks;
      x += blocks * perBlock;
    }
    putPixels(x1 - x);
  }
}
}  // namespace

void __glClearColorRect(ColorBuffer* b, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  RenderingContext* ctx = b->header.context;
  const int32_t w = x1 - x0, h = y1 - y0;
  if (w <= 0 || h <= 0) return;
  const BufferDescription* d = b->header.description;
  const int32_t bytes = d->bytesPerElement;
  __glMemoryFillFor(bytes)(ctx, __glElementAddress(d, ctx, x0, y0), w, h, (d->pitchElements - w) * bytes,
                       __glClearPixel(b));
}

void __glClearColorRectDithered8(ColorBuffer* b, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  ditheredFill<uint8_t>(b, x0, y0, x1, y1);
}

void __glClearColorRectDithered16(ColorBuffer* b, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  ditheredFill<uint16_t>(b, x0, y0, x1, y1);
}

// Rows of 3-byte pixels: the bytes up to a word boundary, then four pixels
// as three words, then the rest.
void __glClearColorRect24(ColorBuffer* b, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  RenderingContext* ctx = b->header.context;
  const int32_t w = x1 - x0;
  if (w <= 0 || y1 <= y0) return;
  GLfloat c[4];
  __glClearColorUnits(ctx, c);
  const uint8_t red = uint8_t(__glRoundToNearest(c[0]));
  const uint8_t green = uint8_t(__glRoundToNearest(c[1]));
  const uint8_t blue = uint8_t(__glRoundToNearest(c[2]));
  const uint32_t p = uint32_t(red) << 16 | uint32_t(green) << 8 | blue;
  const uint32_t words[3] = {p | p << 24, p >> 8 | p << 16, p >> 16 | p << 8};
  const BufferDescription* d = b->header.description;
  uint8_t* rowStart = __glPixelAddress24(d, ctx, x0, y0);
  for (int32_t y = y0; y < y1; ++y, rowStart += __glRowBytes24(d)) {
    uint8_t* a = rowStart;
    auto putPixels = [&a, blue, green, red](int32_t count) {
      for (; count > 0; --count, a += 3) a[0] = blue, a[1] = green, a[2] = red;
    };
    int32_t head = int32_t(reinterpret_cast<uintptr_t>(a) & 3);
    if (head > w) head = w;
    putPixels(head);
    const int32_t groups = (w - head) >> 2;
    for (int32_t g = 0; g < groups; ++g, a += 12)
      for (int k = 0; k < 3; ++k) __glStoreElement<uint32_t>(a + 4 * k, words[k]);
    putPixels((w - head) & 3);
  }
}

// Blending and the logic operation stay out of a clear; dithering, the write
// masks and the front clip test apply as in any store.
void __glClearColorRectGeneric(ColorBuffer* b, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  RenderingContext* ctx = b->header.context;
  const uint32_t saved = ctx->rasterModeFlags;
  ctx->rasterModeFlags &= ~uint32_t(RasterBlend | RasterLogicOp);
  Fragment f{};
  __glClearColorUnits(ctx, f.color);
  for (f.y = y0; f.y < y1; ++f.y)
    for (f.x = x0; f.x < x1; ++f.x) b->storePixel(b, &f);
  ctx->rasterModeFlags = saved;
}
