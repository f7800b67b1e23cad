// The fast and generic stores: exact pixels per format and state, the
// dithered stores that must not darken representable colours, and the dither
// pointer they write back.
#include "spanlet_harness.h"

namespace {

using namespace spanlet_test;

SpanletProc fastStore(int format, uint32_t index) { return __glPickStoreSpanlet(format, index); }
SpanletProc genericStore(int format) { return __glPickGenericStoreSpanlet(format); }

// The state under which the generic store does what fast store `index` does.
void stateForIndex(RenderingContext* ctx, uint32_t index) {
  ctx->rasterModeFlags = RasterRgba;
  if (index & StoreIndexDither) ctx->rasterModeFlags |= RasterDither;
  const uint32_t op = index & StoreIndexOpMask;
  if ((index & StoreIndexBlend) == StoreIndexBlend) {
    ctx->rasterModeFlags |= RasterBlend;
    const GLenum src[] = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA_SATURATE};
    const GLenum dst[] = {GL_ZERO, GL_ONE, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    ctx->blendSrc = src[op >> 2];
    ctx->blendDst = dst[op & 3];
  } else if (op != kStoreIndexCopy) {
    ctx->rasterModeFlags |= RasterLogicOp;
    ctx->logicOp = GL_CLEAR + op;
  }
}

struct PixelCase {
  const char* what;
  int format;
  uint32_t index;   // fast store index
  uint8_t color[4];
  uint32_t before, after;
};

// Each case also through the generic store of the format with the matching
// state: with dithering off both give identical pixels.
TEST(StoreSpanlets, PixelsOfTheFastStoresAndTheGenericStore) {
  const PixelCase cases[] = {
      {"XOR of white over 0x1234", 5, 0x06, {255, 255, 255, 255}, 0x1234, 0xEDCB},
      {"source-alpha blend over blue", 10, 0x63, {200, 100, 50, 51}, 0x000000FF, 0x002714D5},
      {"opaque source-alpha blend stores the fragment", 5, 0x63, {255, 0, 255, 255}, 0x1234, 0xF81F},
      {"transparent source-alpha blend keeps the pixel", 5, 0x63, {255, 0, 255, 0}, 0x1234, 0x1234},
      {"additive white over white stays white", 5, 0x61, {255, 255, 255, 255}, 0xFFFF, 0xFFFF},
      {"(GL_SRC_ALPHA, GL_ZERO)", 5, 0x60, {200, 200, 200, 51}, 0xFFFF, 0x2124},
      {"(GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA)", 4, 0x66, {248, 0, 0, 0}, 0x001F, 0x7C00},
      {"saturate: destination alpha is 1, nothing changes", 5, 0x69, {255, 255, 255, 255}, 0x1234, 0x1234},
      {"saturate writes bits 24-31 as 0", 10, 0x69, {255, 255, 255, 255}, 0xAB123456, 0x00123456},
      {"COPY on 3:3:2", 2, 0x03, {128, 128, 128, 0}, 0x00, 0x92},
      {"COPY on 5:5:5 writes bit 15 as 0", 4, 0x03, {255, 255, 255, 0}, 0xFFFF, 0x7FFF},
      {"INVERT complements bit 15 too", 4, 0x0A, {0, 0, 0, 0}, 0x1234, 0xEDCB},
      {"CLEAR", 4, 0x00, {255, 255, 255, 0}, 0xFFFF, 0x0000},
      {"SET", 5, 0x0F, {0, 0, 0, 0}, 0x1234, 0xFFFF},
      {"NOOP", 10, 0x05, {1, 2, 3, 0}, 0x11223344, 0x11223344},
      {"AND_REVERSE", 2, 0x02, {255, 255, 255, 0}, 0x0F, 0xF0},
      {"OR_INVERTED on XRGB", 10, 0x0D, {0xFF, 0x00, 0xFF, 0}, 0x00000000, 0xFF00FF00},
      {"EQUIV", 5, 0x09, {0, 0, 0, 0}, 0x00FF, 0xFF00},
      {"alpha test with COPY takes the COPY member", 5, 0x43, {255, 255, 255, 0}, 0, 0xFFFF},
  };
  for (const PixelCase& c : cases) {
    for (bool generic : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.what << (generic ? " (generic)" : ""));
      SpanletHarness h(c.format);
      stateForIndex(h.ctx, c.index);
      h.back.fill(c.before);
      h.setAllColorBytes(c.color[0], c.color[1], c.color[2], c.color[3]);
      h.aim(8, 1, +1);
      h.run(generic ? genericStore(c.format) : fastStore(c.format, c.index), bit(0) | bit(5));
      EXPECT_EQ(h.back.get(8, 1), c.after);
      EXPECT_EQ(h.back.get(13, 1), c.after);
      EXPECT_EQ(h.back.get(9, 1), c.before);
      EXPECT_EQ(h.back.get(7, 1), c.before);
    }
  }
}

// The generic store's own cases: every blend factor, limits, write masks.
struct GenericCase {
  const char* what;
  int format;
  uint32_t flags;
  GLenum src, dst;
  uint32_t writeMask;
  uint8_t color[4];
  uint32_t before, after;
};

TEST(StoreSpanlets, GenericStoreBlendsAndMasks) {
  const uint32_t all = 0xFFFFFFFFu;
  const GenericCase cases[] = {
      {"(GL_ONE, GL_ONE) saturates at the channel top",
       5, RasterBlend, GL_ONE, GL_ONE, all, {200, 0, 0, 0}, 0xF800, 0xF800},
      {"(GL_ONE, GL_ONE) without carry between channels",
       5, RasterBlend, GL_ONE, GL_ONE, all, {202, 203, 202, 0}, 0xCE59, 0xFFFF},
      {"(GL_DST_COLOR, GL_ZERO) of white over red",
       4, RasterBlend, GL_DST_COLOR, GL_ZERO, all, {255, 255, 255, 255}, 0x7C00, 0x7C00},
      {"(GL_ZERO, GL_SRC_COLOR)",
       10, RasterBlend, GL_ZERO, GL_SRC_COLOR, all, {128, 255, 0, 0}, 0x00FFFFFF, 0x0080FF00},
      {"(GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_SRC_COLOR)",
       10, RasterBlend, GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_SRC_COLOR, all, {255, 0, 255, 0}, 0x0000FF00, 0x00FFFFFF},
      {"GL_DST_ALPHA is one, 1 - GL_DST_ALPHA zero",
       10, RasterBlend, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, all, {10, 20, 30, 0}, 0x00FFFFFF, 0x000A141E},
      {"GL_SRC_ALPHA_SATURATE is zero",
       10, RasterBlend, GL_SRC_ALPHA_SATURATE, GL_ONE, all, {10, 20, 30, 255}, 0x00010203, 0x00010203},
      {"24-bit blend",
       7, RasterBlend, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, all, {200, 100, 50, 51}, 0x0000FF, 0x2714D5},
      {"glColorMask(1, 0, 0, 0): black over white",
       5, RasterMaskedWrite, GL_ONE, GL_ZERO, 0xF800, {0, 0, 0, 0}, 0xFFFF, 0x07FF},
      {"24-bit mask keeps the masked bytes",
       7, RasterMaskedWrite, GL_ONE, GL_ZERO, 0x00FF00, {0x11, 0x22, 0x33, 0}, 0xAABBCC, 0xAA22CC},
  };
  for (const GenericCase& c : cases) {
    SCOPED_TRACE(c.what);
    SpanletHarness h(c.format);
    h.ctx->rasterModeFlags = RasterRgba | c.flags;
    h.ctx->blendSrc = c.src;
    h.ctx->blendDst = c.dst;
    h.ctx->backBuffer.pixelWriteMask &= c.writeMask;
    h.ctx->backBuffer.pixelKeepMask = ~c.writeMask & (c.format == 7 ? 0xFFFFFF : c.format == 10 ? all : 0xFFFF);
    h.back.fill(c.before);
    h.setAllColorBytes(c.color[0], c.color[1], c.color[2], c.color[3]);
    h.aim(40, 6, -1);
    h.run(genericStore(c.format), bit(3));
    EXPECT_EQ(h.back.get(37, 6), c.after);
    EXPECT_EQ(h.back.get(40, 6), c.before);
  }
}

// Drawing 0.8 grey twice with (GL_ONE, GL_ONE) on 5:6:5: the colour stage
// makes the bytes, the generic store adds; the second draw saturates.
TEST(StoreSpanlets, AdditiveGreyTwiceSaturates) {
  SpanletHarness h(5);
  h.ctx->rasterModeFlags = RasterRgba | RasterBlend;
  h.ctx->blendSrc = h.ctx->blendDst = GL_ONE;
  h.ctx->afterColorStage = genericStore(5);
  const double bias = 0.5;
  h.setColor(0, 0.8 * 31 + bias);
  h.setColor(1, 0.8 * 63 + bias);
  h.setColor(2, 0.8 * 31 + bias);
  h.aim(0, 0, +1);
  h.run(__glPickColorSpanlet(5, 0x00), ~0u);
  EXPECT_EQ(h.back.get(0, 0), (25u << 11) | (50u << 5) | 25u);
  h.run(__glPickColorSpanlet(5, 0x00), ~0u);
  for (int x = 0; x < 32; ++x) EXPECT_EQ(h.back.get(x, 0), 0xFFFFu) << x;
}

// The colour bytes a dithered fill gives white: 2^b - 1 + 1/32 per channel.
void setDitheredWhite(SpanletHarness& h, int format) {
  const double top = format == 2 ? 7.0 : 31.0;
  h.setColor(0, top + 1.0 / 32);
  h.setColor(1, (format == 5 ? 63.0 : format == 2 ? 7.0 : 31.0) + 1.0 / 32);
  h.setColor(2, (format == 2 ? 3.0 : 31.0) + 1.0 / 32);
  h.setColor(3, 255.5);
}

// Dithering must not darken a colour the buffer holds exactly: white stays
// white at every threshold whatever separate store follows the colour stage
// (alpha test with GL_ALWAYS, GL_COPY logic op, an opaque blend, a partial
// colour mask, the generic store).
TEST(StoreSpanlets, DitheredWhiteStaysWhiteAtEveryThreshold) {
  struct Store {
    const char* what;
    uint32_t index;   // fast store, or ~0u for the generic store
    uint32_t flags;
  };
  const Store stores[] = {
      {"alpha test + GL_COPY", 0x53, 0},
      {"GL_COPY logic op", 0x13, RasterLogicOp},
      {"GL_OR logic op", 0x17, RasterLogicOp},
      {"opaque source-alpha blend", 0x73, RasterBlend},
      {"additive blend", 0x71, RasterBlend},
      {"generic store", ~0u, 0},
      {"generic store, partial mask", ~0u, RasterMaskedWrite},
  };
  for (int format : {2, 4, 5}) {
    const uint32_t white = format == 2 ? 0xFF : format == 4 ? 0x7FFF : 0xFFFF;
    for (const Store& s : stores) {
      SCOPED_TRACE(testing::Message() << s.what << " on format " << format);
      SpanletHarness h(format);
      if (s.index != ~0u) stateForIndex(h.ctx, s.index);
      h.ctx->rasterModeFlags |= RasterDither | s.flags;
      h.ctx->logicOp = s.index == 0x17 ? GL_OR : GL_COPY;
      h.ctx->blendSrc = GL_SRC_ALPHA;
      h.ctx->blendDst = s.index == 0x71 ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA;
      h.ctx->afterColorStage = s.index == ~0u ? genericStore(format) : fastStore(format, s.index);
      if (s.flags & RasterMaskedWrite) {
        // Red written, the rest kept from a white pixel.
        h.back.fill(white);
        h.ctx->backBuffer.pixelWriteMask = format == 2 ? 0xE0 : format == 4 ? 0x7C00 : 0xF800;
        h.ctx->backBuffer.pixelKeepMask = white & ~h.ctx->backBuffer.pixelWriteMask;
      }
      for (int y = 0; y < 4; ++y) {
        setDitheredWhite(h, format);
        h.aim(1, y, +1);
        h.run(__glPickColorSpanlet(format, 0x01), ~0u);
        for (int x = 1; x < 5; ++x) EXPECT_EQ(h.back.get(x, y), white) << x << "," << y;
      }
    }
  }
}

// Mid grey on 5:6:5 dithered: every dithering path stores 0x8410 where the
// threshold is 8 or more and 0x7BEF below, the colour-and-store stage, the
// fast store and the generic store alike, in both directions.
TEST(StoreSpanlets, DitheredGreyFollowsTheThresholdOnEveryPath) {
  for (int path = 0; path < 3; ++path)
    for (int step : {+1, -1}) {
      SCOPED_TRACE(testing::Message() << "path " << path << " step " << step);
      SpanletHarness h(5);
      h.ctx->rasterModeFlags = RasterRgba | RasterDither;
      for (int y = 0; y < 4; ++y) {
        h.setColor(0, 15.5 + 1.0 / 32);
        h.setColor(1, 31.5 + 1.0 / 32);
        h.setColor(2, 15.5 + 1.0 / 32);
        h.aim(step > 0 ? 4 : 35, y, step);
        if (path == 0) {
          h.run(__glPickColorStoreSpanlet(5, 0x01), ~0u);
        } else {
          h.ctx->afterColorStage = path == 1 ? fastStore(5, 0x13) : genericStore(5);
          h.run(__glPickColorSpanlet(5, 0x00), ~0u);
        }
        for (int x = 4; x < 36; ++x) {
          const uint32_t level = DitherMatrix4x4[(y & 3) * kDitherRowWords + (x & 3)] >> 12;
          EXPECT_EQ(h.back.get(x, y), level >= 8 ? 0x8410u : 0x7BEFu) << x << "," << y;
        }
      }
    }
}

TEST(StoreSpanlets, DitherThresholdOnFullBytes) {
  // A byte of 255 with threshold 15 stores 31 on 5:6:5, fast and generic.
  for (bool generic : {false, true}) {
    SpanletHarness h(5);
    h.ctx->rasterModeFlags = RasterRgba | RasterDither;
    h.setAllColorBytes(255, 255, 255, 255);
    h.aim(0, 3, +1);   // row 3, column 0: threshold 15
    ASSERT_EQ(*h.rec.ditherPtr, 15u << 12);
    h.run(generic ? genericStore(5) : fastStore(5, 0x13), bit(0));
    EXPECT_EQ(h.back.get(0, 3), 0xFFFFu);
  }
}

// Dithered stores write the dither position back, one word past the last
// visited position; the others leave it; an empty mask leaves it.
TEST(StoreSpanlets, DitherPointerAfterTheStore) {
  struct Case {
    uint32_t mask;
    int advance;
  };
  const Case cases[] = {{0xF0000000u, 4}, {0x00000001u, 32}, {0x80000000u, 1}, {0x00010000u, 16}, {0, 0}};
  for (const Case& c : cases) {
    SpanletHarness h(5);
    h.ctx->rasterModeFlags = RasterRgba | RasterDither;
    for (SpanletProc store : {fastStore(5, 0x13), fastStore(5, 0x73), genericStore(5), fastStore(5, 0x03),
                              __glPickColorStoreSpanlet(5, 0x03), __glPickColorStoreSpanlet(5, 0x02)}) {
      h.aim(40, 1, -1);
      const uint32_t* start = h.rec.ditherPtr;
      const bool dithers = store != fastStore(5, 0x03) && store != __glPickColorStoreSpanlet(5, 0x02);
      h.run(store, c.mask);
      EXPECT_EQ(h.rec.ditherPtr - start, dithers ? c.advance : 0) << std::hex << c.mask;
    }
  }
}

// The colour-index generic store: the 16.16 index, dithered, logic op, mask.
TEST(StoreSpanlets, ColorIndexGenericStore) {
  SpanletHarness h(1);
  auto setIndex = [&](int i, double v) {
    uint32_t w = static_cast<uint32_t>(static_cast<int64_t>(v * 65536));
    std::memcpy(h.rec.colorBuf[i], &w, 4);
  };
  for (int i = 0; i < 32; ++i) setIndex(i, 2.5);
  h.ctx->rasterModeFlags = RasterDither;
  h.aim(0, 0, +1);
  h.run(genericStore(1), ~0u);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(h.back.get(x, 0), (DitherMatrix4x4[x] >> 12) >= 8 ? 3u : 2u) << x;

  h.back.fill(0xFF);
  h.ctx->rasterModeFlags = RasterLogicOp;
  h.ctx->logicOp = GL_XOR;
  setIndex(0, 5.75);
  h.run(genericStore(1), bit(0));
  EXPECT_EQ(h.back.get(0, 0), 0xFAu);

  h.ctx->rasterModeFlags = RasterMaskedWrite;
  h.ctx->backBuffer.pixelWriteMask = 0x0F;
  h.ctx->backBuffer.pixelKeepMask = 0xF0;
  setIndex(1, 0x12);
  h.back.fill(0xAB);
  h.run(genericStore(1), bit(1));
  EXPECT_EQ(h.back.get(1, 0), 0xA2u);
}

// CLEAR, NOOP, INVERT and SET of one-byte pixels serve 3:3:2 and colour index.
TEST(StoreSpanlets, WholeByteOperations) {
  const std::pair<uint32_t, uint32_t> ops[] = {{0x00, 0x00}, {0x05, 0x5A}, {0x0A, 0xA5}, {0x0F, 0xFF}};
  for (int format : {1, 2})
    for (auto [index, after] : ops)
      for (uint32_t dither : {0u, 0x10u}) {
        SpanletHarness h(format);
        h.back.fill(0x5A);
        h.aim(40, 2, -1);
        h.run(fastStore(format, index | dither), bit(31));
        EXPECT_EQ(h.back.get(9, 2), after) << std::hex << index;
        EXPECT_EQ(h.back.get(10, 2), 0x5Au);
      }
}

}  // namespace

namespace {

// The blend stores read P(x, a) from row a of the product table: every row
// holds the byte product of the square-table formula for every byte.
TEST(StoreSpanlets, ProductRowsHoldTheByteProduct) {
  for (int a = 0; a < 256; ++a)
    for (int x = 0; x < 256; ++x) {
      ASSERT_EQ(productRow(a)[x], mulByte(a, x)) << a << " " << x;
      ASSERT_EQ(productRow(a)[x], mulByte(x, a)) << a << " " << x;
    }
}

}  // namespace
