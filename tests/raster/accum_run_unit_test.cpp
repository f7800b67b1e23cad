// The run store that returns accumulated values to a colour buffer, on a
// synthetic 5:6:5 drawable: values below 0 and above the channel maxima are
// limited before the store.
#include "raster_harness.h"

using namespace raster_test;

TEST(AccumRunStore, LimitsEachChannelToItsRange) {
  RasterHarness h(VisualSpec{}, 4, 1);
  ColorBuffer* b = h.ctx->backColorBuffer;
  h.ctx->rasterModeFlags = RasterRgba;
  h.validateColor(b);
  EXPECT_EQ(b->storeAccumRun, __glStoreAccumRun);
  // Per pixel R, G, B, A: negative, above full at v = 2, half, and mixed.
  const int16_t elements[4][4] = {{-1, -32768, -200, 0},
                                  {32767, 32767, 32767, 32767},
                                  {8192, 8192, 8192, 8192},
                                  {-32768, 32767, 0, 0}};
  __glStoreAccumRun(b, h.wx(0), h.wy(0), &elements[0][0], 2.0f, 4);
  BufferDescription& d = h.drawable()->back;
  EXPECT_EQ(h.pixel(d, 0, 0), 0x0000u);
  EXPECT_EQ(h.pixel(d, 1, 0), 0xFFFFu);   // each channel stops at its maximum, no carry
  // 8192 × 2 is half of 32767: 15.5 + 0.5 and 31.5 + 0.5.
  EXPECT_EQ(h.pixel(d, 2, 0), (16u << 11) | (32u << 5) | 16u);
  EXPECT_EQ(h.pixel(d, 3, 0), 0x07E0u);
}
