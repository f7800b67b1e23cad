// The memory fills, the rectangle fills of the colour clear and the colour,
// device and accumulation clears, on synthetic drawables.
#include <cmath>
#include "raster_harness.h"

using namespace raster_test;

namespace {
using Fill = void (*)(RenderingContext*, uint8_t*, int32_t, int32_t, int32_t, uint32_t);

// Every element of the rectangle holds the value and every other byte of the
// block keeps its sentinel.
void checkFill(Fill fill, int elementBytes, uint32_t value, int offset, int width, int height, int skip) {
  SCOPED_TRACE(testing::Message() << "bytes " << elementBytes << " offset " << offset << " width " << width
                                  << " height " << height << " skip " << skip);
  // The block is aligned to 8, so offset alone sets the alignment of the destination. The largest
  // fill, three rows of 44 bytes with skips of 24, ends well inside it and leaves sentinels behind
  // it.
  alignas(8) uint8_t block[512];
  std::memset(block, 0xC3, sizeof block);
  // The eight bytes in front catch a fill that aligns its start downwards and writes too early.
  uint8_t* dst = block + 8 + offset;
  // The context is null, so a fill checked here must work from its arguments alone.
  fill(nullptr, dst, width, height, skip, value);
  // The skip is the number of bytes from the end of one row to the start of the next, not the full
  // row pitch.
  const int stride = width * elementBytes + skip;
  for (int i = 0; i < int(sizeof block); ++i) {
    const int rel = int(&block[i] - dst);
    // The sign test must come first. Division truncates toward zero, so a byte at rel = -3 would
    // give row 0 and a column below the width, and would count as inside.
    const bool inside = rel >= 0 && rel / stride < height && rel % stride < width * elementBytes;
    // Elements are stored low byte first: 0x12345678 must appear as 78, 56, 34, 12. With the
    // remainder taken per row, each row starts on a whole element.
    const uint8_t expected = inside ? uint8_t(value >> (8 * ((rel % stride) % elementBytes))) : 0xC3;
    ASSERT_EQ(block[i], expected) << "byte " << i;
  }
}

// The dithered clear pixel of (x, y): each channel plus (level − 7.5) / 16,
// rounded to nearest.
uint32_t ditheredPixel(const RasterHarness& h, const ColorBuffer* b, int x, int y) {
  // The table repeats every four pixels both ways and is indexed by buffer position, so the
  // pattern does not move with the rectangle being cleared.
  const float o = DitherOffsets4x4[(y & 3) * 4 + (x & 3)];
  uint32_t p = 0;
  for (int c = 0; c < 3; ++c) {
    // The offsets stay below one half in size, so whole values are unchanged and others reach one
    // of two neighbours. For example 0.3 × 31 = 9.3 becomes 8.83 to 9.77, which rounds to 9 or 10.
    const float v = h.ctx->clearColor[c] * h.ctx->frontBuffer.channelMax[c] + o;
    p |= uint32_t(std::nearbyint(v)) << b->channelShift[c];
  }
  return p;
}

struct FillRecord {
  int32_t x, y, w, h;
  uint32_t value;
};
// The fill hook is a plain function pointer, so its records go to a global. A test clears it
// before the clears it wants to count.
std::vector<FillRecord> fills;
// Only records and paints nothing, so a test using it checks arguments rather than pixels.
void recordFill(BufferDescription*, DrawableBuffers*, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t v) {
  fills.push_back({x, y, w, h, v});
}
}  // namespace

TEST(MemoryFills, FillExactlyTheRectangleFromAnyAlignment) {
  for (int offset = 0; offset < 8; offset += 1)
    for (int width = 1; width <= 11; ++width)
      for (int height = 1; height <= 3; ++height)
        for (int skip : {0, 1, 6}) {
          checkFill(__glFillBytes, 1, 0xA5, offset, width, height, skip);
          // Wider fills run only at offsets that are multiples of their element size. The skip is
          // scaled likewise, so every row keeps that alignment. A skip of a single element still
          // shifts rows against the wider stores.
          if (offset % 2 == 0) checkFill(__glFillWords16, 2, 0xBEEF, offset, width, height, skip * 2);
          if (offset % 4 == 0) checkFill(__glFillWords32, 4, 0x12345678u, offset, width, height, skip * 4);
        }
}

TEST(MemoryFills, PatternsThatAreNotPlainDoublesAreWrittenUnchanged) {
  // Two equal words side by side form a double: 0x7FF00001 gives a signalling NaN, 0x000FFFFF a
  // subnormal. A fill that moves pairs through floating-point registers could alter such bits.
  // Offset 4 starts off the 8-byte boundary and is also passed as the skip.
  for (uint32_t value : {0x7FF00001u, 0xFFF80000u, 0x000FFFFFu, 0u, 0x3F800000u})
    for (int offset : {0, 4})
      for (int width : {1, 2, 3, 9}) checkFill(__glFillWords32, 4, value, offset, width, 2, offset);
}

TEST(ColorClearFills, PlainFillsPackTheClearColourWithinTheRectangle) {
  struct Case {
    int format;
    float color[4];
    uint32_t pixel;
  };
  // Channels round to nearest. In format 5, 0.5 gives 15.5 → 16 and 31.5 → 32, which pack to
  // 0x8410. In format 10, 0.25 × 255 = 63.75 becomes 0x40. Formats 4 and 10 leave alpha out of the
  // pixel even though the clear colour has it.
  const Case cases[] = {
      {2, {1.0f, 0.5f, 0.0f, 0.0f}, 0xF0},          // 7, 3.5 → 4, 0
      {5, {0.5f, 0.5f, 0.5f, 0.0f}, 0x8410},
      {4, {1.0f, 0.0f, 1.0f, 1.0f}, 0x7C1F},
      {6, {1.0f, 0.0f, 1.0f, 1.0f}, 0xFC1F},        // alpha bit packed: the visual has it
      {10, {0.5f, 0.25f, 1.0f, 1.0f}, 0x008040FF},
      {13, {0.5f, 0.25f, 1.0f, 0.5f}, 0x808040FF},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.format);
    RasterHarness h(colorOnlySpec(k.format), 9, 5);
    ColorBuffer* b = h.ctx->backColorBuffer;
    std::memcpy(h.ctx->clearColor, k.color, sizeof k.color);
    // The dither bit is left out, and validateColor picks the fill from these flags. They must be
    // set before it runs.
    h.ctx->rasterModeFlags = RasterRgba;
    h.validateColor(b);
    EXPECT_EQ(b->clearRectProc, __glClearColorRect);
    // The corners are half-open, so columns 1 to 7 and rows 1 to 3 are filled. The untouched
    // border on every side shows any overrun.
    __glClearColorRect(b, h.wx(1), h.wy(1), h.wx(8), h.wy(4));
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 9; ++x) {
        const bool inside = x >= 1 && x < 8 && y >= 1 && y < 4;
        ASSERT_EQ(h.pixel(h.drawable()->back, x, y), inside ? k.pixel : 0u) << x << "," << y;
      }
  }
}

TEST(ColorClearFills, DitheredFillsGiveEachPixelItsEntryWhateverTheRowAlignment) {
  // 80 columns reach the 64-byte stores of both widths.
  for (int format : {2, 5})
    for (int width : {29, 80})
      for (int x0 = 0; x0 < 9; ++x0) {
        SCOPED_TRACE(testing::Message() << "format " << format << " width " << width << " from column " << x0);
        RasterHarness h(colorOnlySpec(format), width, 6);
        ColorBuffer* b = h.ctx->backColorBuffer;
        // None of these lands on a whole channel value, so neighbouring pixels differ and a
        // shifted pattern is noticed. In three bits, 0.3 × 7 = 2.1 becomes 2 or 3 depending on the
        // entry.
        h.ctx->clearColor[0] = 0.3f, h.ctx->clearColor[1] = 0.55f, h.ctx->clearColor[2] = 0.8f;
        h.ctx->rasterModeFlags = RasterRgba | RasterDither;
        h.validateColor(b);
        ASSERT_EQ(b->clearRectProc, format == 2 ? __glClearColorRectDithered8 : __glClearColorRectDithered16);
        // The start columns 0 to 8 run through every alignment within eight bytes, and the end
        // stays two columns short so that an overlong tail store is seen.
        b->clearRectProc(b, h.wx(x0), h.wy(1), h.wx(width - 2), h.wy(6));
        for (int y = 0; y < 6; ++y)
          for (int x = 0; x < width; ++x) {
            const bool inside = x >= x0 && x < width - 2 && y >= 1;
            // The expected entry depends on the absolute position: a fill from column 5 begins
            // with table column 1, not 0.
            ASSERT_EQ(h.pixel(h.drawable()->back, x, y), inside ? ditheredPixel(h, b, x, y) : 0u) << x << "," << y;
          }
      }
}

TEST(ColorClearFills, AMaskedClearStoresThroughTheWriteMask) {
  RasterHarness h(colorOnlySpec(5), 4, 2);
  ColorBuffer* b = h.ctx->backColorBuffer;
  // With green protected, the fill cannot simply store whole pixels. It has to combine the clear
  // colour with what is already in the buffer.
  h.ctx->colorWriteMask[1] = 0;
  for (float& c : h.ctx->clearColor) c = 1.0f;
  h.ctx->rasterModeFlags = RasterRgba | RasterDither | RasterBlend;
  h.validateColor(b);
  EXPECT_EQ(b->clearRectProc, __glClearColorRectGeneric);
  // One pixel starts with full green, the rest with none. After a white clear the first must read
  // 0xFFFF and the others 0xF81F, so green is kept from memory rather than set or zeroed.
  h.setPixel(h.drawable()->back, 0, 0, 0x07E0);
  __glClearColorRectGeneric(b, h.wx(0), h.wy(0), h.wx(4), h.wy(2));
  EXPECT_EQ(h.pixel(h.drawable()->back, 0, 0), 0xFFFFu);
  EXPECT_EQ(h.pixel(h.drawable()->back, 3, 1), 0xF81Fu);
  // The mode flags belong to the drawing state and must come back as they were, or the next
  // primitive would be drawn in another mode.
  EXPECT_EQ(h.ctx->rasterModeFlags, uint32_t(RasterRgba | RasterDither | RasterBlend));
}

// Front clears go rectangle by rectangle, each within the clip box; the
// others over the clip box. Both inside the drawable lock, the description's
// lock and the board's access counter.
TEST(ColorClear, FrontRectanglesAreClippedToTheClipBox) {
  RasterHarness h(colorOnlySpec(10), 12, 6);
  h.setClipRects({{0, 0, 4, 6}, {6, 0, 12, 3}});
  // Static, because the hooks below are lambdas without captures and can reach only objects of
  // static duration. It is reset at the end, before the harness it points into goes away.
  static std::vector<std::string>* calls = &h.calls;
  h.ctx->beginHardwareAccess = [](RenderingContext*) { calls->push_back("hardware begin"); };
  h.ctx->endHardwareAccess = [](RenderingContext*) { calls->push_back("hardware end"); };
  for (float& c : h.ctx->clearColor) c = 1.0f;
  h.ctx->drawBuffer = GL_FRONT;
  h.ctx->rasterModeFlags = RasterRgba | RasterFrontBuffer;
  ColorBuffer* front = h.ctx->frontColorBuffer;
  h.validateColor(front);
  // Scissored to columns 2..7, rows 1..4.
  h.ctx->clipBox[0] = h.wx(2), h.ctx->clipBox[1] = h.wy(1), h.ctx->clipBox[2] = h.wx(8), h.ctx->clipBox[3] = h.wy(5);
  front->clearProc(front);
  // Two rectangles are filled but each lock appears once, so the bracket encloses the whole loop
  // over the rectangles.
  EXPECT_EQ(h.calls, (std::vector<std::string>{"drawable lock", "front lock", "hardware begin", "hardware end",
                                               "front unlock", "drawable unlock"}));
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 12; ++x) {
      // Rectangle and scissor together leave columns 2 and 3 in rows 1 to 4, and columns 6 and 7
      // in rows 1 and 2: twelve white pixels.
      const bool visible = x < 4 || (x >= 6 && y < 3);
      const bool scissored = x >= 2 && x < 8 && y >= 1 && y < 5;
      ASSERT_EQ(h.pixel(h.drawable()->front, x, y), visible && scissored ? 0x00FFFFFFu : 0u) << x << "," << y;
    }
  calls = nullptr;
}

TEST(ColorClear, AFailedDescriptionLockClearsNothing) {
  RasterHarness h(colorOnlySpec(10), 4, 4);
  h.failingLocks = {"back"};
  for (float& c : h.ctx->clearColor) c = 1.0f;
  h.ctx->rasterModeFlags = RasterRgba;
  ColorBuffer* back = h.ctx->backColorBuffer;
  h.validateColor(back);
  back->clearProc(back);
  // The refused lock has no matching unlock, while the drawable lock taken before it is still
  // given back.
  EXPECT_EQ(h.calls, (std::vector<std::string>{"drawable lock", "back lock", "drawable unlock"}));
  EXPECT_EQ(h.pixel(h.drawable()->back, 1, 1), 0u);
}

// A description with a fill of its own takes a full-mask clear, undithered:
// the front buffer in drawable coordinates, the back buffer in buffer
// coordinates, whichever buffer drawing goes to.
TEST(ColorClear, TheDeviceFillTakesTheCoordinatesOfTheBufferItClears) {
  RasterHarness h(colorOnlySpec(5), 20, 10);
  DrawableBuffers* d = h.drawable();
  d->front.fillProc = d->back.fillProc = recordFill;
  // The origin is recorded on its own and also within the window offset. Both must agree, since
  // the two buffers convert the same clip box differently.
  h.ctx->drawableOriginX = 3, h.ctx->drawableOriginY = 2;
  h.ctx->windowOffsetX = h.ctx->windowBiasX + 3, h.ctx->windowOffsetY = h.ctx->windowBiasY + 2;
  h.ctx->clipBox[0] = h.ctx->windowOffsetX + 1, h.ctx->clipBox[1] = h.ctx->windowOffsetY;
  h.ctx->clipBox[2] = h.ctx->windowOffsetX + 11, h.ctx->clipBox[3] = h.ctx->windowOffsetY + 5;
  for (float& c : h.ctx->clearColor) c = 0.5f;
  h.ctx->drawBuffer = GL_FRONT_AND_BACK;
  h.ctx->drawToBoth = 1;
  h.ctx->drawColorBuffer = h.ctx->backColorBuffer;
  h.ctx->rasterModeFlags = RasterRgba | RasterDither | RasterFrontBuffer;
  ColorBuffer* front = h.ctx->frontColorBuffer;
  ColorBuffer* back = h.ctx->backColorBuffer;
  h.validateColor(front);
  h.validateColor(back);
  ASSERT_EQ(front->clearProc, __glClearColorBufferDevice);
  // A device clear passes the whole box to the description's fill, so no rectangle fill is
  // selected.
  EXPECT_EQ(front->clearRectProc, nullptr);
  fills.clear();
  front->clearProc(front);
  back->clearProc(back);
  ASSERT_EQ(fills.size(), 2u);
  EXPECT_EQ((std::vector<int>{fills[0].x, fills[0].y, fills[0].w, fills[0].h}), (std::vector<int>{1, 0, 10, 5}));
  // The clip box starts at (1, 0) in the window. The front fill gets that as it is, while the back
  // fill gets it with the origin added: 1 + 3 = 4 and 0 + 2 = 2.
  EXPECT_EQ((std::vector<int>{fills[1].x, fills[1].y, fills[1].w, fills[1].h}), (std::vector<int>{4, 2, 10, 5}));
  // The plain rounded value is expected although the dither flag is set, because one fill call can
  // carry only a single colour.
  EXPECT_EQ(fills[0].value, 0x8410u);
  EXPECT_EQ(fills[1].value, 0x8410u);

  // A fill that paints a fixed colour does not serve.
  d->back.fillIgnoresValue = 1;
  // The clear procedures are chosen during validation, so the changed description has no effect
  // until this call. The software path then honours the dither flag again.
  h.validateColor(back);
  EXPECT_EQ(back->clearProc, __glClearColorBuffer);
  EXPECT_EQ(back->clearRectProc, __glClearColorRectDithered16);
}

TEST(AccumClear, TheClearValueIsTruncatedIntoEveryElementOfTheClipBox) {
  VisualSpec spec = colorOnlySpec(5);
  spec.accum = true;
  RasterHarness h(spec, 6, 3);
  AccumBuffer* a = &h.ctx->accumBuffer;
  // The scale maps a channel's largest value to 32767, so 31 in a five-bit channel becomes full
  // scale. Without alpha bits in the format, alpha is scaled as if it had eight.
  EXPECT_FLOAT_EQ(a->accumScale[0], 32767.0f / 31.0f);
  EXPECT_FLOAT_EQ(a->accumScale[1], 32767.0f / 63.0f);
  EXPECT_FLOAT_EQ(a->accumScale[3], 32767.0f / 255.0f);
  const float clear[4] = {0.5f, 0.0f, -0.5f, 0.0f};   // 16383.5 and −16383.5 truncate toward 0
  std::memcpy(h.ctx->accumClearColor, clear, sizeof clear);
  // Only the columns are narrowed. The rows keep the full height, so the last row, read below,
  // must be cleared as well.
  h.ctx->clipBox[0] = h.wx(1), h.ctx->clipBox[2] = h.wx(5);
  a->clearProc(a);
  EXPECT_EQ(h.calls, (std::vector<std::string>{"drawable lock", "accum lock", "accum unlock", "drawable unlock"}));
  for (int x = 0; x < 6; ++x) {
    int16_t e[4];
    // An element is four signed 16-bit values, copied out so that the read needs no aligned
    // pointer.
    std::memcpy(e, h.element(h.drawable()->accum, x, 2), sizeof e);
    const bool inside = x >= 1 && x < 5;
    EXPECT_EQ((std::vector<int>{e[0], e[1], e[2], e[3]}),
              inside ? (std::vector<int>{16383, 0, -16383, 0}) : (std::vector<int>{0, 0, 0, 0}))
        << x;
  }
}
